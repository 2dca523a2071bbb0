// Start-up: the command-line letters, the display and sound decision, and the
// built-in defaults loaded before the settings file.
#pragma once

#include <string>
#include <string_view>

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
