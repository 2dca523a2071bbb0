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

namespace {

constexpr std::string_view kThinkError = "takes a whole number of seconds from 1 to 3600";

std::string TakeHelp(Arguments& a, std::string_view) {
  a.help = true;
  return {};
}

std::string TakeThink(Arguments& a, std::string_view value) {
  const std::optional<int> seconds = ParseThinkLimit(value);
  if (!seconds) return "--think=SECONDS " + std::string(kThinkError);
  a.thinkLimit = *seconds;
  return {};
}

}  // namespace

const std::vector<LongOption>& LongOptions() {
  static const std::vector<LongOption> options = {
      {"--help", false, TakeHelp},
      {"-h", false, TakeHelp},
      {"--think", true, TakeThink},
  };
  return options;
}

Arguments ReadArguments(const std::vector<std::string_view>& words,
                        std::optional<std::string_view> thinkEnvironment) {
  Arguments a;
  for (const std::string_view word : words) {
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
    if (!option->takesValue && equals != std::string_view::npos) {
      a.error = "option '" + std::string(name) + "' takes no value; see korvaldo --help";
      return a;
    }
    a.error = option->take(
        a, equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1));
    if (!a.error.empty()) return a;
  }
  // The environment's limit, when the command line gave none (and asked for
  // no help, which needs no limit).
  if (a.thinkLimit == 0 && !a.help && thinkEnvironment) {
    if (const std::optional<int> seconds = ParseThinkLimit(*thinkEnvironment)) {
      a.thinkLimit = *seconds;
    } else {
      a.error = "KORVALDO_THINK " + std::string(kThinkError);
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
