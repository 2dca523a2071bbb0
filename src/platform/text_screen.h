// The 80 x 25 text screen the whole game draws on: cells of a code-page
// character and an attribute byte, a cursor (shown or not), the current
// colours, the border colour and the colour-output switch. The terminal renders this model; tests
// read it back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvaldo::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// An attribute byte: foreground in bits 0..3, background in bits 4..6, blink in bit 7.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                   ((foreground & 16) ? 128 : 0));
}

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A copy of a rectangle of the screen's cells, to be put back later: the part
// of the rectangle that lies on the screen, its top-left cell at (top, left).
struct ScreenArea {
  int top = 1, left = 1;
  int rows = 0, cols = 0;
  std::vector<Cell> cells;  // row by row from the top, each row left to right

  [[nodiscard]] bool Empty() const { return cells.empty(); }
  // Cell (r, c) of the copy, both from 0.
  [[nodiscard]] const Cell& At(int r, int c) const {
    return cells[static_cast<std::size_t>(r * cols + c)];
  }
};

class TextScreen {
 public:
  TextScreen();

  // Every cell blank in the current colours; cursor at (1, 1).
  void Clear();
  // Rows 1..25, columns 1..80; values outside are clamped.
  void Locate(int row, int col);
  // Foreground 0..31 (16..31 blink), background 0..7.
  void SetColour(int foreground, int background);
  void SetForeground(int foreground);
  void SetBackground(int background);
  // Writes one code-page character at the cursor in the current colours and
  // advances; after column 80 the cursor moves to column 1 of the next row.
  // The screen never scrolls: past row 25 the cursor stays on row 25.
  void PutChar(std::uint8_t ch);
  // Each byte of text is one code-page character.
  void Print(std::string_view text);
  // Writes count copies of ch.
  void Repeat(std::uint8_t ch, int count);

  [[nodiscard]] std::uint8_t CharAt(int row, int col) const { return cell(row, col).ch; }
  [[nodiscard]] std::uint8_t AttrAt(int row, int col) const { return cell(row, col).attr; }
  [[nodiscard]] const Cell& CellAt(int row, int col) const { return cell(row, col); }
  // Writes a cell directly without moving the cursor (used by window save and restore).
  void SetCell(int row, int col, Cell c);

  // The cells of rows top..bottom, columns left..right (1-based); what lies
  // off the screen is left out, and a rectangle with no cell on it gives an
  // empty copy.
  [[nodiscard]] ScreenArea Snapshot(int top, int left, int bottom, int right) const;
  // Writes the copy's cells back where they were taken, or with its top-left
  // cell at (top, left); cells that would fall off the screen are skipped. The
  // cursor and the colours stay as they are.
  void Restore(const ScreenArea& area) { Restore(area, area.top, area.left); }
  void Restore(const ScreenArea& area, int top, int left);

  [[nodiscard]] int CursorRow() const { return row_; }
  [[nodiscard]] int CursorCol() const { return col_; }
  [[nodiscard]] int Foreground() const { return fg_; }
  [[nodiscard]] int Background() const { return bg_; }
  [[nodiscard]] std::uint8_t CurrentAttribute() const { return MakeAttribute(fg_, bg_); }

  void SetBorder(int colour) {
    border_ = colour & 7;
    ++generation_;
  }
  [[nodiscard]] int Border() const { return border_; }
  void SetColourOutput(bool on) {
    colourOutput_ = on;
    ++generation_;
  }
  [[nodiscard]] bool ColourOutput() const { return colourOutput_; }
  // Whether the terminal shows its cursor at the cursor position: on while a
  // prompt waits for typed input, off otherwise.
  void SetCursorVisible(bool on) {
    if (on != cursorVisible_) ++generation_;
    cursorVisible_ = on;
  }
  [[nodiscard]] bool CursorVisible() const { return cursorVisible_; }

  // The text of a row (columns from..to), for tests and diagnostics.
  [[nodiscard]] std::string_view RowText(int row) const;
  // Bumped by every change; the renderer uses it to skip unchanged frames.
  [[nodiscard]] std::uint64_t Generation() const { return generation_; }

 private:
  [[nodiscard]] const Cell& cell(int row, int col) const;
  Cell& cell(int row, int col);

  std::array<Cell, kScreenRows * kScreenCols> cells_{};
  mutable std::array<char, kScreenCols> rowText_{};
  int row_ = 1;
  int col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
  bool colourOutput_ = true;
  bool cursorVisible_ = false;
  std::uint64_t generation_ = 0;
};

// Shows or hides the cursor for as long as it lives, then puts back whether
// it was shown: a prompt that waits for typed input shows it.
class ScopedCursor {
 public:
  ScopedCursor(TextScreen& screen, bool visible) : screen_(screen), was_(screen.CursorVisible()) {
    screen.SetCursorVisible(visible);
  }
  ScopedCursor(const ScopedCursor&) = delete;
  ScopedCursor& operator=(const ScopedCursor&) = delete;
  ~ScopedCursor() { screen_.SetCursorVisible(was_); }

 private:
  TextScreen& screen_;
  bool was_;
};

// Where the cursor stands and the colours it writes in, as taken from the
// screen, to be put back later.
struct CursorPlace {
  int row = 1, col = 1;
  int fg = 7, bg = 0;

  [[nodiscard]] static CursorPlace Of(const TextScreen& screen) {
    return {screen.CursorRow(), screen.CursorCol(), screen.Foreground(), screen.Background()};
  }
  void PutBack(TextScreen& screen) const {
    screen.Locate(row, col);
    screen.SetColour(fg, bg);
  }
};

// Work that runs between two steps of other work (an event's handler, a
// read-out of the search) may write anywhere: the cursor (and whether it is
// shown) and the colours the interrupted work left are put back when it is
// done, whatever it wrote.
class KeepCursor {
 public:
  explicit KeepCursor(TextScreen& screen)
      : screen_(screen), place_(CursorPlace::Of(screen)), visible_(screen.CursorVisible()) {}
  KeepCursor(const KeepCursor&) = delete;
  KeepCursor& operator=(const KeepCursor&) = delete;
  ~KeepCursor() {
    place_.PutBack(screen_);
    screen_.SetCursorVisible(visible_);
  }

 private:
  TextScreen& screen_;
  CursorPlace place_;
  bool visible_;
};

}  // namespace korvaldo::platform
