// The command line, the display decision and the defaults.
#include "match/startup.h"

namespace korvaldo::match {

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine c;
  for (char ch : text) {
    switch (ch) {
      case 'C':
      case 'c':
        c.colour = true;
        break;
      case 'M':
      case 'm':
        c.mono = true;
        break;
      case 'S':
      case 's':
        c.silent = true;
        break;
      case 'D':
      case 'd':
        c.noMouse = true;
        break;
      default:
        break;
    }
  }
  return c;
}

namespace {

// A whole number from lo to hi written in at most `digits` digits: no sign,
// no blanks, no fraction (anything longer is out of range anyway).
std::optional<int> WholeNumber(std::string_view text, std::size_t digits, int lo, int hi) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// A game's place in the log: 1 to 999999999.
std::optional<int> ParseGameNumber(std::string_view text) {
  return WholeNumber(text, 9, 1, 999'999'999);
}

}  // namespace

std::optional<int> ParseThinkLimit(std::string_view text) {
  return WholeNumber(text, 4, 1, kMaxThinkLimit);
}

Arguments ReadArguments(const std::vector<std::string_view>& words,
                        std::optional<std::string_view> thinkEnvironment) {
  constexpr std::string_view kOptionName = "--think";
  Arguments a;
  bool given = false;
  std::optional<int> replayGame;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "--replay") {
      a.replay = ReplayRequest{};
      if (i + 1 < words.size() && !words[i + 1].empty() && words[i + 1][0] != '-') {
        a.replay->logFile = std::string(words[++i]);
      }
      continue;
    }
    if (word == "--game") {
      replayGame = i + 1 < words.size() ? ParseGameNumber(words[++i]) : std::nullopt;
      if (!replayGame) a.error = "--game N takes the place of a game in the log, from 1";
      continue;
    }
    if (word.substr(0, kOptionName.size()) == kOptionName) {
      given = true;
      const std::optional<int> seconds = word.substr(0, kThinkOption.size()) == kThinkOption
                                             ? ParseThinkLimit(word.substr(kThinkOption.size()))
                                             : std::nullopt;
      if (seconds) {
        a.thinkLimit = *seconds;
      } else {
        a.error = "--think=SECONDS takes a whole number of seconds from 1 to 3600";
      }
      continue;
    }
    if (!a.commandLine.empty()) a.commandLine += ' ';
    a.commandLine += word;
  }
  if (replayGame && a.error.empty()) {
    if (a.replay) {
      a.replay->game = *replayGame;
    } else {
      a.error = "--game N goes with --replay";
    }
  }
  if (!given && thinkEnvironment) {
    if (const std::optional<int> seconds = ParseThinkLimit(*thinkEnvironment)) {
      a.thinkLimit = *seconds;
    } else {
      a.error = "KORVALDO_THINK takes a whole number of seconds from 1 to 3600";
    }
  }
  return a;
}

DisplayChoice DetectDisplay(const CommandLine& commandLine, bool monochromeAdapter) {
  DisplayChoice d;
  d.colourOn = !monochromeAdapter;
  if (commandLine.mono) d.colourOn = false;
  if (commandLine.colour) d.colourOn = true;
  d.soundOn = !commandLine.silent;
  return d;
}

void SetDefaults(rules::Settings& s, rules::BoardShape& shape, rules::GameState& game,
                 rules::Rng& rng) {
  s.playerKind[1] = 1;
  s.playerKind[2] = 2;
  s.level = 0;
  s.moveDelay = 1.0f;
  s.whiteColour = s.palette.white;
  s.blackColour = s.palette.red;
  s.tieColour = s.palette.green;
  s.lightSquareColour = s.palette.cyan;
  s.bgColour = s.colourOn ? 1 : 0;
  s.borderColour = s.colourOn ? 1 : 0;
  s.fillChar = 32;
  shape.flipRows = false;
  game.firstSide = rng.RandomInt(2);
}

}  // namespace korvaldo::match
