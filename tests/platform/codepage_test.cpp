// The code-page table: the glyphs the game relies on, no control code ever
// reaching the terminal, the ASCII stand-ins, and reading characters back.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace korvaldo::platform {
namespace {

TEST(CodePage, GlyphsOfTheCharactersTheGameDraws) {
  struct Pin {
    std::uint8_t ch;
    char32_t glyph;
    char ascii;
  };
  const Pin pins[] = {
      {1, U'\u263A', 'O'},   {2, U'\u263B', '@'},   {4, U'\u2666', '*'},   {16, U'\u25BA', '>'},
      {17, U'\u25C4', '<'},  {177, U'\u2592', '#'}, {179, U'\u2502', '|'}, {196, U'\u2500', '-'},
      {219, U'\u2588', '#'}, {240, U'\u2261', '='}, {0, U' ', ' '},        {'A', U'A', 'A'},
      {127, U'\u2302', '^'}, {128, U'\u00C7', 'C'}, {255, U'\u00A0', ' '},
  };
  for (const Pin& p : pins) {
    EXPECT_EQ(GlyphOf(p.ch), p.glyph) << int{p.ch};
    EXPECT_EQ(AsciiOf(p.ch), p.ascii) << int{p.ch};
  }
}

TEST(CodePage, NoCharacterReachesTheTerminalAsAControlCode) {
  std::set<char32_t> glyphs;
  for (int ch = 0; ch < 256; ++ch) {
    const char32_t g = GlyphOf(static_cast<std::uint8_t>(ch));
    EXPECT_TRUE(g >= 0x20 && !(g >= 0x7F && g <= 0x9F)) << ch;
    const char a = AsciiOf(static_cast<std::uint8_t>(ch));
    EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << ch;
    if (ch >= 32 && ch < 127) {
      EXPECT_EQ(g, static_cast<char32_t>(ch));
      EXPECT_EQ(a, ch);
    }
    if (ch != 0) glyphs.insert(g);  // 0 is a blank like 32
  }
  EXPECT_EQ(glyphs.size(), 255u) << "two characters share a glyph";
}

TEST(CodePage, TypedCharactersReadBackAsTheirCode) {
  for (int ch = 128; ch < 256; ++ch) {
    EXPECT_EQ(CodePageOf(GlyphOf(static_cast<std::uint8_t>(ch))), ch);
  }
  EXPECT_EQ(CodePageOf(U'\u00E9'), 130);
  EXPECT_FALSE(CodePageOf(U'A').has_value());
  EXPECT_FALSE(CodePageOf(U'\u263A').has_value());  // a face would read as Ctrl-A
  EXPECT_FALSE(CodePageOf(U'\u20AC').has_value());
}

}  // namespace
}  // namespace korvaldo::platform
