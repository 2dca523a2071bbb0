// The text that "korvaldo --help" prints: how to start the game, the
// command-line letters, the keys, the environment and the files.
#pragma once

#include <string>

namespace korvaldo::screens {

// Plain 7-bit text, lines of at most 80 columns, ending in a newline.
[[nodiscard]] std::string HelpText();

}  // namespace korvaldo::screens
