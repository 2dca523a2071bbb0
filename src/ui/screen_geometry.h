// Where the board stands on the text screen: the first screen line of each
// display row and the first screen column of each display column (a square
// is three lines by five columns), and the lines of the board's edges.
#pragma once

#include "rules/board.h"

namespace korvaldo::ui {

// First of the three screen lines of a display row (0 for an unknown row count).
constexpr int ScreenRowOf(const rules::BoardShape& s, int displayRow) {
  const int t = s.rows == 6 ? 4 : s.rows == 5 ? 6 : s.rows == 4 ? 8 : 0;
  if (t == 0) return 0;
  return 3 * (displayRow - 1) + t;
}
// First of the five screen columns of a display column.
constexpr int ScreenColOf(int displayCol) {
  return 5 * (displayCol - 1) + 29;
}
struct EdgeRows {
  int top;     // last line of the top board row
  int bottom;  // first line of the bottom board row
};
constexpr EdgeRows BoardEdgeRows(const rules::BoardShape& s) {
  return {ScreenRowOf(s, 1) + 2, ScreenRowOf(s, s.rows - 1) + 3};
}

}  // namespace korvaldo::ui
