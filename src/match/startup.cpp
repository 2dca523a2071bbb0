// The command line, the display decision and the defaults.
#include "match/startup.h"

namespace korvaldo::match {

// Turns the program's words and the display type into start-up choices. ReadArguments matches each
// word against the option table, whose take functions fill one Arguments object; words that are no
// option are joined into the text meant for the letter scan. The scan's flags and the adapter then
// decide colour and sound. A refusal comes back as text in the error field, with the other fields
// possibly half filled, so error has to be looked at first. SetDefaults reads colourOn and the
// palette from the settings, so both must be in place before it is called.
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
  // The length check also keeps n from overflowing: nine digits reach 999999999 at most, which
  // fits a 32-bit int. Leading zeros use up digits, so with a limit of four "0005" is 5 but
  // "00005" is refused.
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

namespace {

// The refusal of a thinking-time limit, naming the value as given.
std::string ThinkError(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + std::string(value) +
         "\" is not a number of seconds: it takes a whole number from 1 to 3600";
}

std::string TakeHelp(Arguments& a, std::string_view) {
  a.help = true;
  return {};
}

std::string TakeThink(Arguments& a, std::string_view value) {
  const std::optional<int> seconds = ParseThinkLimit(value);
  if (!seconds) return ThinkError("--think", value);
  a.thinkLimit = *seconds;
  return {};
}

std::string TakeReplay(Arguments& a, std::string_view logFile) {
  // A second --replay starts from a fresh request and drops the log name of the first. The game
  // number is kept apart in replayGame, so it is not lost here.
  a.replay = ReplayRequest{};
  if (!logFile.empty()) a.replay->logFile = std::string(logFile);
  return {};
}

// The computer tries its moves in the listing's order, as the search did
// before it ordered them: the same moves, many more positions scored.
std::string TakeLiteralSearch(Arguments& a, std::string_view) {
  a.literalSearch = true;
  return {};
}

// The board without the row and column numbers in its edge squares.
std::string TakePlainBoard(Arguments& a, std::string_view) {
  a.plainBoard = true;
  return {};
}

std::string TakeGame(Arguments& a, std::string_view value) {
  const std::optional<int> game = ParseGameNumber(value);
  if (!game) return "--game N takes the place of a game in the log, from 1";
  a.replayGame = *game;
  return {};
}

}  // namespace

const std::vector<LongOption>& LongOptions() {
  static const std::vector<LongOption> options = {
      {"--help", OptionValue::None, TakeHelp},
      {"-h", OptionValue::None, TakeHelp},
      {"--think", OptionValue::AfterEquals, TakeThink},
      {"--replay", OptionValue::OptionalNextWord, TakeReplay},
      {"--game", OptionValue::NextWord, TakeGame},
      {"--literal-search", OptionValue::None, TakeLiteralSearch},
      {"--plain-board", OptionValue::None, TakePlainBoard},
  };
  return options;
}

Arguments ReadArguments(const std::vector<std::string_view>& words,
                        std::optional<std::string_view> thinkEnvironment) {
  Arguments a;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const LongOption* option = nullptr;
    for (const LongOption& o : LongOptions()) {
      if (o.name == name) option = &o;
    }
    if (option == nullptr) {
      if (word.substr(0, 2) == "--" || equals != std::string_view::npos) {
        a.error = "unknown option '" + std::string(word) + "'; see korvaldo --help";
        return a;
      }
      if (!a.commandLine.empty()) a.commandLine += ' ';
      a.commandLine += word;
      continue;
    }
    if (option->value != OptionValue::AfterEquals && equals != std::string_view::npos) {
      a.error = "option '" + std::string(name) + "' takes no value; see korvaldo --help";
      return a;
    }
    std::string_view value;
    if (option->value == OptionValue::AfterEquals && equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size() &&
               (option->value == OptionValue::NextWord ||
                (option->value == OptionValue::OptionalNextWord &&
                 words[i + 1].substr(0, 1) != "-" && !words[i + 1].empty()))) {
      value = words[++i];
    }
    a.error = option->take(a, value);
    if (!a.error.empty()) return a;
  }
  // --game goes with --replay, given before it or after.
  if (a.replayGame != 0) {
    if (!a.replay) {
      a.error = "--game N goes with --replay";
      return a;
    }
    a.replay->game = a.replayGame;
  }
  // The environment's limit, when the command line gave none (and asked for
  // no help, which needs no limit).
  if (a.thinkLimit == 0 && !a.help && thinkEnvironment) {
    if (const std::optional<int> seconds = ParseThinkLimit(*thinkEnvironment)) {
      a.thinkLimit = *seconds;
    } else {
      a.error = ThinkError("KORVALDO_THINK", *thinkEnvironment);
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

void SetDefaults(ui::Settings& s, rules::BoardShape& shape, rules::GameState& game,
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
