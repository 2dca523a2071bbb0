// How attribute bytes look on a terminal under each colour scheme, and the
// mouse pointer over a cell.
#include "platform/cell_style.h"

#include <gtest/gtest.h>

#include <set>

namespace korvaldo::platform {
namespace {

TEST(CellStyle, PcColoursSwapRedAndBlueForTheTerminal) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), expected[pc]) << pc;
}

// Every foreground and background has its own pair, and the pair stands for them.
TEST(CellStyle, ColourSchemesGiveEachCombinationItsPair) {
  for (const ColourScheme scheme : {ColourScheme::Colours8, ColourScheme::Colours16}) {
    const int foregrounds = scheme == ColourScheme::Colours16 ? 16 : 8;
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        const CellStyle s = StyleOf(MakeAttribute(fg, bg), scheme);
        EXPECT_GE(s.pair, 0);
        EXPECT_LE(s.pair, PairCount(scheme));
        pairs.insert(s.pair);
        if (s.pair != 0) {
          const PairColours c = ColoursOfPair(scheme, s.pair);
          EXPECT_EQ(c.foreground, fg);
          EXPECT_EQ(c.background, bg);
        }
      }
    }
    EXPECT_EQ(pairs.size(), static_cast<std::size_t>(foregrounds * 8));
  }
  // With 8 colours, white on black is the terminal's default pair.
  EXPECT_EQ(StyleOf(MakeAttribute(7, 0), ColourScheme::Colours8).pair, 0);
  EXPECT_NE(StyleOf(MakeAttribute(7, 0), ColourScheme::Colours16).pair, 0);
}

TEST(CellStyle, BrightAndBlinking) {
  const CellStyle eight = StyleOf(MakeAttribute(14 + 16, 1), ColourScheme::Colours8);
  EXPECT_EQ(eight.pair, StyleOf(MakeAttribute(6, 1), ColourScheme::Colours8).pair);
  EXPECT_TRUE(eight.bold);
  EXPECT_TRUE(eight.blink);
  const CellStyle sixteen = StyleOf(MakeAttribute(14, 1), ColourScheme::Colours16);
  EXPECT_FALSE(sixteen.bold);  // 16 colours show bright as a colour, not as bold
  EXPECT_FALSE(sixteen.blink);
}

TEST(CellStyle, MonochromeFollowsTheMonochromeAdapter) {
  struct Case {
    std::uint8_t attr;
    CellStyle style;
  };
  const Case cases[] = {
      {0x07, {}},                                 // normal
      {0x17, {}},                                 // a background other than white: normal
      {0x0F, {.bold = true}},                     // bright
      {0x01, {.underline = true}},                // foreground 1 is underlined
      {0x09, {.bold = true, .underline = true}},  // bright underlined
      {0x70, {.reverse = true}},                  // black on white is reverse video
      {0x78, {.bold = true, .reverse = true}},    // ... bright
      {0x00, {.hidden = true}},                   // black on black shows nothing
      {0x88, {.hidden = true}},                   // even bright and blinking
      {0x87, {.blink = true}},                    // blink
      {0x71, {.underline = true}},                // underline wins over a white background
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleOf(c.attr, ColourScheme::Mono), c.style) << int{c.attr};
}

TEST(CellStyle, PointerIsADiamondInColour15OnTheCellsBackground) {
  EXPECT_EQ(PointerCell({'A', MakeAttribute(14 + 16, 1)}), (Cell{4, MakeAttribute(15, 1)}));
  EXPECT_EQ(PointerCell({' ', MakeAttribute(0, 7)}), (Cell{4, MakeAttribute(15, 7)}));
}

}  // namespace
}  // namespace korvaldo::platform
