// Start-up: the command-line letters, the display and sound decision, and the
// built-in defaults loaded before the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "rules/game_state.h"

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
// command line (a word the letter scan never sees) or KORVALDO_THINK=SECONDS
// in the environment, a whole number of seconds from 1 to 3600. The command
// line wins.
inline constexpr std::string_view kThinkOption = "--think=";
inline constexpr int kMaxThinkLimit = 3600;
// "--literal-search": the computer tries its moves in the listing's order,
// as the search did before it ordered them (the same moves, many more
// positions scored).
inline constexpr std::string_view kLiteralSearchOption = "--literal-search";
// The seconds of a limit's text; nothing when it is not a whole number from 1
// to 3600 (no sign, no blanks, no fraction).
[[nodiscard]] std::optional<int> ParseThinkLimit(std::string_view text);

// The program's arguments, sorted: the text of the letter scan (every word
// but the thinking-time and literal-search options, joined by blanks), the
// limit in seconds (0: none) and whether the literal search was asked for;
// error names a limit that is not a number of seconds from 1 to
// 3600, and is empty otherwise.
struct Arguments {
  std::string commandLine;
  int thinkLimit = 0;
  bool literalSearch = false;
  std::string error;
};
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
void SetDefaults(rules::Settings& settings, rules::BoardShape& shape, rules::GameState& game,
                 rules::Rng& rng);

}  // namespace korvaldo::match
