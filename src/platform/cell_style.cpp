// Colour pairs and attributes of a cell under each colour scheme.
//
// Colours16 uses pairs 1..128, one per foreground 0..15 and background 0..7,
// so the default pair stays free for the monochrome look. Colours8 has only 64
// pairs including the default one (white on black), so white on black takes
// the default pair and the other 63 combinations take 1..63.
#include "platform/cell_style.h"

namespace korvaldo::platform {

int PairCount(ColourScheme scheme) {
  switch (scheme) {
    case ColourScheme::Mono:
      return 0;
    case ColourScheme::Colours8:
      return 63;
    case ColourScheme::Colours16:
      return 128;
  }
  return 0;
}

PairColours ColoursOfPair(ColourScheme scheme, int pair) {
  switch (scheme) {
    case ColourScheme::Mono:
      break;
    case ColourScheme::Colours8:
      return {(pair % 8) ^ 7, (pair / 8) & 7};
    case ColourScheme::Colours16:
      return {(pair - 1) % 16, ((pair - 1) / 16) & 7};
  }
  return {};
}

CellStyle StyleOf(std::uint8_t attr, ColourScheme scheme) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 128) != 0;
  switch (scheme) {
    case ColourScheme::Colours16:
      s.pair = 1 + bg * 16 + fg;
      break;
    case ColourScheme::Colours8:
      s.pair = bg * 8 + ((fg & 7) ^ 7);
      s.bold = (fg & 8) != 0;
      break;
    case ColourScheme::Mono: {
      // The monochrome adapter: black on black shows nothing, black on white is
      // reverse video, foreground 1 is underlined, bit 3 is bright.
      const int low = fg & 7;
      if (low == 0 && bg == 0) return CellStyle{.hidden = true};
      s.reverse = low == 0 && bg == 7;
      s.underline = low == 1;
      s.bold = (fg & 8) != 0;
      break;
    }
  }
  return s;
}

}  // namespace korvaldo::platform
