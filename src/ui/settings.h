// The settings the whole game reads: the user's (players, level, pace,
// colours) and the run's (display, sound, mouse, diagnostics), with the
// colour constants of the display. Plain structs, owned by the program object.
#pragma once

#include <array>
#include <cstddef>

namespace korvaldo::ui {

// The colour constants: on a monochrome display every colour but black, blue
// and the bright offset reads 7.
struct Palette {
  int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, white = 7;
  int bright = 8, yellow = 14;
};
constexpr Palette PaletteFor(bool colourOn) {
  if (colourOn) return Palette{};
  return Palette{0, 1, 7, 7, 7, 7, 7, 7, 8, 15};
}

// The user's settings and the display settings.
struct Settings {
  bool colourOn = true;
  bool soundOn = true;
  bool mouseDisabled = false;
  std::array<int, 3> playerKind{0, 1, 2};  // [side]: 1 human, 2 computer
  int level = 0;
  int maxLevel = 9;
  float moveDelay = 1.0f;      // seconds, 0.1..9.9
  int thinkLimit = 0;          // seconds the computer may think per move, 1..3600; 0: no limit
  bool literalSearch = false;  // the computer searches in the listing's order (--literal-search)
  bool plainBoard = false;     // the board without its row and column numbers (--plain-board)
  int diagLevel = 0;           // 0..2
  Palette palette{};
  int bgColour = 1;
  int borderColour = 1;
  int whiteColour = 7;
  int blackColour = 4;
  int tieColour = 2;
  int lightSquareColour = 3;
  int fillChar = 32;
};

constexpr bool IsComputer(const Settings& s, int side) {
  return s.playerKind[static_cast<std::size_t>(side)] == 2;
}
constexpr bool BothComputer(const Settings& s) {
  return IsComputer(s, 1) && IsComputer(s, 2);
}

}  // namespace korvaldo::ui
