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

std::optional<int> ParseThinkLimit(std::string_view text) {
  // Four digits at most: anything longer is out of range anyway.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int seconds = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    seconds = seconds * 10 + (ch - '0');
  }
  if (seconds < 1 || seconds > kMaxThinkLimit) return std::nullopt;
  return seconds;
}

Arguments ReadArguments(const std::vector<std::string_view>& words,
                        std::optional<std::string_view> thinkEnvironment) {
  constexpr std::string_view kOptionName = "--think";
  Arguments a;
  bool given = false;
  for (const std::string_view word : words) {
    if (word == kLiteralSearchOption) {
      a.literalSearch = true;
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
