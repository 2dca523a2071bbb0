// How a text-screen cell looks on a terminal: the colour pair and the
// attributes for its attribute byte under each colour scheme, and the mouse
// pointer drawn over a cell. Pure, so the terminal's look is tested without one.
#pragma once

#include <cstdint>

#include "platform/text_screen.h"

namespace korvaldo::platform {

enum class ColourScheme {
  Mono,       // no colour pairs: the monochrome adapter's rules on the default pair
  Colours8,   // 8 colours; bright foregrounds as bold
  Colours16,  // 16 foreground colours
};

struct CellStyle {
  int pair = 0;  // colour pair; 0 is the terminal's default pair
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // drawn as a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The terminal's colour number of a PC colour 0..15 (bits 0 and 2 swap:
// PC 1 is blue, the terminal's 1 is red).
[[nodiscard]] constexpr int TerminalColour(int pc) {
  return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

// Colour pairs a scheme uses: 1..PairCount(); and the PC foreground and
// background each pair stands for.
[[nodiscard]] int PairCount(ColourScheme scheme);
struct PairColours {
  int foreground = 7;
  int background = 0;
};
[[nodiscard]] PairColours ColoursOfPair(ColourScheme scheme, int pair);

[[nodiscard]] CellStyle StyleOf(std::uint8_t attr, ColourScheme scheme);

// The cell as the mouse pointer shows it: character 4 in colour 15 on the
// cell's own background, without blinking.
[[nodiscard]] constexpr Cell PointerCell(Cell under) {
  return Cell{4, static_cast<std::uint8_t>((under.attr & 0x70) | 0x0F)};
}

}  // namespace korvaldo::platform
