/*
 * Checks how board rows and columns map to text-screen positions, and how flipping mirrors the
 * rows.
 */
#include "ui/screen_geometry.h"

#include <gtest/gtest.h>

namespace korvaldo::ui {
namespace {

TEST(Board, ScreenGeometry) {
  struct Case {
    int rows, firstLine, lastLine;
  };
  for (const Case c : {Case{6, 4, 21}, Case{5, 6, 20}, Case{4, 8, 19}}) {
    rules::BoardShape s{c.rows, 8, false, false};
    EXPECT_EQ(ScreenRowOf(s, 1), c.firstLine) << c.rows;
    // Squares are three lines tall, hence + 2: with 6 rows, row 6 starts at 19 and ends at 21.
    EXPECT_EQ(ScreenRowOf(s, c.rows) + 2, c.lastLine) << c.rows;
  }
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(ScreenColOf(col), 29 + 5 * (col - 1));
  rules::BoardShape flipped{6, 8, false, true};
  EXPECT_EQ(rules::DisplayRowOf(flipped, 1), 6);
  EXPECT_EQ(rules::DisplayRowOf(flipped, 6), 1);
  EXPECT_EQ(BoardEdgeRows(flipped).top, 6);
  EXPECT_EQ(BoardEdgeRows(flipped).bottom, 19);
}

}  // namespace
}  // namespace korvaldo::ui
