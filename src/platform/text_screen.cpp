// The text-screen model.
#include "platform/text_screen.h"

#include <algorithm>

namespace korvaldo::platform {

namespace {
int ClampRow(int row) {
  return std::clamp(row, 1, kScreenRows);
}
int ClampCol(int col) {
  return std::clamp(col, 1, kScreenCols);
}
}  // namespace

TextScreen::TextScreen() {
  Clear();
}

const Cell& TextScreen::cell(int row, int col) const {
  // Cells lie row by row: (2, 1) is index 80 and (25, 80) is 1999. Clamping keeps the index inside
  // the array, so a position off the screen means the nearest edge cell.
  return cells_[static_cast<std::size_t>((ClampRow(row) - 1) * kScreenCols + ClampCol(col) - 1)];
}

Cell& TextScreen::cell(int row, int col) {
  return cells_[static_cast<std::size_t>((ClampRow(row) - 1) * kScreenCols + ClampCol(col) - 1)];
}

void TextScreen::Clear() {
  cells_.fill(Cell{' ', CurrentAttribute()});
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void TextScreen::Locate(int row, int col) {
  row_ = ClampRow(row);
  col_ = ClampCol(col);
}

void TextScreen::SetColour(int foreground, int background) {
  SetForeground(foreground);
  SetBackground(background);
}

void TextScreen::SetForeground(int foreground) {
  // Bit 4 is kept because MakeAttribute() turns it into blink: 20 on background 0 gives 4 + 128 =
  // 132. Larger values wrap, so 32 becomes 0.
  fg_ = foreground & 31;
}
void TextScreen::SetBackground(int background) {
  bg_ = background & 7;
}

void TextScreen::PutChar(std::uint8_t ch) {
  cell(row_, col_) = Cell{ch, CurrentAttribute()};
  ++generation_;
  if (++col_ > kScreenCols) {
    col_ = 1;
    // On the last row only the column wraps, so text running past (25, 80) goes on at (25, 1) and
    // overwrites that row.
    if (row_ < kScreenRows) ++row_;
  }
}

void TextScreen::Print(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void TextScreen::Repeat(std::uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) PutChar(ch);
}

void TextScreen::SetCell(int row, int col, Cell c) {
  cell(row, col) = c;
  ++generation_;
}

ScreenArea TextScreen::Snapshot(int top, int left, int bottom, int right) const {
  ScreenArea area;
  area.top = std::max(top, 1);
  area.left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  // The sizes are still 0 here, so restoring this copy writes nothing. Reversed bounds end here
  // too.
  if (bottom < area.top || right < area.left) return area;
  area.rows = bottom - area.top + 1;
  area.cols = right - area.left + 1;
  area.cells.reserve(static_cast<std::size_t>(area.rows * area.cols));
  for (int r = area.top; r <= bottom; ++r) {
    for (int c = area.left; c <= right; ++c) area.cells.push_back(cell(r, c));
  }
  return area;
}

void TextScreen::Restore(const ScreenArea& area, int top, int left) {
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c) {
      const int row = top + r, col = left + c;
      // SetCell() clamps, so without this test the cells off the screen would pile up on its edge.
      if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) continue;
      SetCell(row, col, area.At(r, c));
    }
  }
}

std::string_view TextScreen::RowText(int row) const {
  // The view points into one buffer shared by all rows, so the next RowText() call overwrites it;
  // copy the text to compare two rows.
  for (int c = 1; c <= kScreenCols; ++c)
    rowText_[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
  return {rowText_.data(), rowText_.size()};
}

}  // namespace korvaldo::platform
