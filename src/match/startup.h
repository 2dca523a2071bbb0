// Start-up: the command-line letters, the display and sound decision, and the
// built-in defaults loaded before the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "rules/game_state.h"
#include "ui/settings.h"

namespace korvaldo::match {

// The letters of the command line: each counts when it occurs anywhere in the
// text, alone or inside a word, in either case.
struct CommandLine {
  bool colour = false;   // "C": a colour display, even with "M"
  bool mono = false;     // "M": a monochrome display
  bool silent = false;   // "S": no sound
  bool noMouse = false;  // "D": the mouse is never started
};
[[nodiscard]] CommandLine ParseCommandLine(std::string_view text);

// The thinking-time limit of the computer, per move: "--think=SECONDS" on the
// command line or KORVALDO_THINK=SECONDS in the environment, a whole number
// of seconds from 1 to 3600. The command line wins.
inline constexpr int kMaxThinkLimit = 3600;
// The seconds of a limit's text; nothing when it is not a whole number from 1
// to 3600 (no sign, no blanks, no fraction).
[[nodiscard]] std::optional<int> ParseThinkLimit(std::string_view text);

// "--replay [LOGFILE] [--game N]": watch a recorded game. The word after
// --replay is its log file unless it begins with "-"; N counts the log's
// games from 1, and 0 means its last one.
inline constexpr const char* kDefaultReplayLog = "KORVALDO.LOG";
struct ReplayRequest {
  std::string logFile = kDefaultReplayLog;
  int game = 0;
};

// The program's arguments, sorted: the text of the letter scan (every word
// that is not an option or an option's value, joined by blanks), whether the
// help was asked for, the thinking-time limit in seconds (0: none) and the
// replay asked for, and whether the literal search was asked for; error says why the arguments were
// refused, and is empty otherwise. plainBoard: the board without its numbers.
struct Arguments {
  std::string commandLine;
  bool help = false;
  int thinkLimit = 0;
  std::optional<ReplayRequest> replay;
  int replayGame = 0;  // --game N as given, which goes into replay
  bool literalSearch = false;
  bool plainBoard = false;
  std::string error;
};

// How an option is given its value: not at all ("--help"), after an "=" in
// the same word ("--think=5"), as the next word ("--game 3"), or as the next
// word when there is one that does not begin with "-" ("--replay old.log").
enum class OptionValue { None, AfterEquals, NextWord, OptionalNextWord };

// One of the game's long options. A word that starts with "--", or that
// holds an "=", must be one of these; every other word is scanned for the
// letters. take stores the option into the arguments and gives an error
// text, or an empty one when all is well; value is empty when none was
// given (an option that needs one refuses that).
struct LongOption {
  std::string_view name;
  OptionValue value;
  std::string (*take)(Arguments& arguments, std::string_view value);
};
[[nodiscard]] const std::vector<LongOption>& LongOptions();

// Sorts the words of the command line. The first word refused ends the
// reading: an unknown option, a value given to an option that takes none or
// missing from one that needs it, a value out of range; --game without
// --replay is refused too. The environment's limit counts only when the
// command line gives none.
[[nodiscard]] Arguments ReadArguments(const std::vector<std::string_view>& words,
                                      std::optional<std::string_view> thinkEnvironment);

// Colour follows the display (a monochrome adapter, or a terminal without
// colours, or NO_COLOR, gives no colour), then "M" turns it off and "C" on.
struct DisplayChoice {
  bool colourOn = true;
  bool soundOn = true;
};
[[nodiscard]] DisplayChoice DetectDisplay(const CommandLine& commandLine, bool monochromeAdapter);

// The built-in defaults: WHITE human, BLACK computer, level 0 (raised to 1 at
// its first display), a delay of 1 second, the colours of the display, the
// normal orientation, and a random side to open the first game (the match
// flips it before every game).
void SetDefaults(ui::Settings& settings, rules::BoardShape& shape, rules::GameState& game,
                 rules::Rng& rng);

}  // namespace korvaldo::match
