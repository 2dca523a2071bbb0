/*
 * Exercises the text screen through its public calls: each test builds a TextScreen, moves the
 * cursor, writes, and reads single cells back by 1-based row and column. Locate and SetColour set
 * state that later writes and Clear depend on, so the order of calls matters. The snapshot test
 * keeps a full copy of the screen as its reference and compares cell by cell after a clear and a
 * restore.
 */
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
  // Foreground 31 is 16 + 15: the 16 becomes bit 7 and 15 stays in the low nibble, while
  // background 1 fills 0x10.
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
  // '!' takes the last cell; '?' then wraps to column 1 of the same row, because there is no row
  // 26.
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

// A snapshot holds the part of its rectangle on the screen and puts it back
// where it was taken, leaving the cursor and the colours alone; put back
// elsewhere, what would fall off the screen is skipped.
TEST(TextScreen, ASnapshotPutsItsCellsBackAndNothingElse) {
  struct Case {
    int top, left, bottom, right;
    int rows, cols;
  };
  // Expected sizes are after clipping: rows 24 to 27 and columns 79 to 83 keep only 24-25 and
  // 79-80, so 2 x 2. A rectangle starting at row 26 keeps nothing and reports 0 for both sizes.
  for (const Case& c : {Case{11, 35, 13, 45, 3, 11}, Case{24, 79, 27, 83, 2, 2},
                        Case{-1, -1, 1, 2, 1, 2}, Case{26, 1, 30, 5, 0, 0}}) {
    TextScreen s;
    for (int r = 1; r <= kScreenRows; ++r) {
      s.Locate(r, 1);
      s.SetColour(r % 16, r % 8);
      // The character varies by column and the colours by row, so a cell restored one place off
      // would not match.
      for (int col = 1; col <= kScreenCols; ++col) s.PutChar(static_cast<std::uint8_t>(33 + col));
    }
    TextScreen before = s;
    const ScreenArea area = s.Snapshot(c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(area.rows, c.rows) << c.top << "," << c.left;
    EXPECT_EQ(area.cols, c.cols) << c.top << "," << c.left;
    s.SetColour(1, 2);
    s.Clear();
    s.Locate(5, 6);
    s.Restore(area);
    EXPECT_EQ(s.CursorRow(), 5);
    EXPECT_EQ(s.CursorCol(), 6);
    EXPECT_EQ(s.CurrentAttribute(), MakeAttribute(1, 2));
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int col = 1; col <= kScreenCols; ++col) {
        const bool inside = r >= c.top && r <= c.bottom && col >= c.left && col <= c.right;
        const Cell blank{' ', MakeAttribute(1, 2)};
        EXPECT_EQ(s.CellAt(r, col), inside ? before.CellAt(r, col) : blank)
            << c.top << "," << c.left << ": " << r << "," << col;
      }
    }
  }
  // Put back at the bottom-right corner, only the copy's top-left cell fits.
  TextScreen s;
  s.Locate(1, 1);
  s.Print("ab");
  const ScreenArea area = s.Snapshot(1, 1, 2, 2);
  // 'b' would land in column 81 and the second row in row 26; both are skipped, not wrapped or
  // clamped.
  s.Restore(area, 25, 80);
  EXPECT_EQ(s.CharAt(25, 80), 'a');
  EXPECT_EQ(s.CharAt(25, 79), ' ');
}

}  // namespace
}  // namespace korvaldo::platform
