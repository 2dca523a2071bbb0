#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace korvaldo::platform {
namespace {

TEST(TextScreen, PrintWritesInCurrentColoursAndAdvances) {
  TextScreen s;
  s.SetColour(14, 1);
  s.Locate(3, 10);
  s.Print("AB");
  EXPECT_EQ(s.CharAt(3, 10), 'A');
  EXPECT_EQ(s.CharAt(3, 11), 'B');
  EXPECT_EQ(s.AttrAt(3, 10), MakeAttribute(14, 1));
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 12);
}

TEST(TextScreen, BlinkingForegroundSetsBitSeven) {
  EXPECT_EQ(MakeAttribute(31, 1), 0x80 | 0x10 | 15);
  EXPECT_EQ(MakeAttribute(16, 7), 0x80 | 0x70);
}

TEST(TextScreen, WrapsAfterColumn80AndNeverScrolls) {
  TextScreen s;
  s.Locate(5, 79);
  s.Print("XYZ");
  EXPECT_EQ(s.CharAt(5, 79), 'X');
  EXPECT_EQ(s.CharAt(5, 80), 'Y');
  EXPECT_EQ(s.CharAt(6, 1), 'Z');
  EXPECT_EQ(s.CursorRow(), 6);
  EXPECT_EQ(s.CursorCol(), 2);

  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 80);
  s.Print("!?");
  EXPECT_EQ(s.CharAt(25, 80), '!');
  EXPECT_EQ(s.CharAt(25, 1), '?');
  EXPECT_EQ(s.CharAt(1, 1), 't') << "the screen must not scroll";
}

TEST(TextScreen, ClearFillsWithCurrentColoursAndHomesCursor) {
  TextScreen s;
  s.SetColour(7, 1);
  s.Locate(10, 10);
  s.Print("x");
  s.Clear();
  EXPECT_EQ(s.CharAt(10, 10), ' ');
  EXPECT_EQ(s.AttrAt(25, 80), MakeAttribute(7, 1));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
}

TEST(TextScreen, OutOfRangeCoordinatesAreClamped) {
  TextScreen s;
  s.Locate(0, 99);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 80);
  EXPECT_EQ(s.CharAt(-3, 200), s.CharAt(1, 80));
}

}  // namespace
}  // namespace korvaldo::platform
