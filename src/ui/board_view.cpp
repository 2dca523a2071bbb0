// Board rendering and the shared screen utilities.
#include "ui/board_view.h"
#include "ui/screen_geometry.h"

#include <algorithm>

#include "rules/text.h"

namespace korvaldo::ui {

namespace {

// Draws a position as blocks of three lines by five characters, and offers small helpers for the
// status line, the trace panel and saved parts of the screen. Board drawing runs square by square
// through DrawSquare, which reads a cell code, chooses colours and fill from it and writes the
// block at its displayed place. The helpers share the screen's one cursor and one pair of current
// colours, so a colour must be set before the characters that use it are written.
constexpr std::uint8_t kWhiteGlyph = 2;
constexpr std::uint8_t kBlackGlyph = 1;
constexpr std::uint8_t kShade = 177;
constexpr std::uint8_t kRookMark = 240;

int Abs(int v) {
  return v < 0 ? -v : v;
}

// Sets the colours of the square being drawn and gives its fill character.
std::uint8_t SetSquareColours(Ui& ui, int row, int col, int code) {
  const ui::Settings& s = ui.settings;
  const ui::Palette& pal = s.palette;
  // Squares whose row and column have the same parity are light: (1,1) and (2,4) are, (1,2) is
  // not. Board coordinates count here, not displayed ones.
  const bool light = (row % 2) == (col % 2);
  int fg = light ? pal.black : pal.white;
  const int bg = light ? s.lightSquareColour : pal.black;
  std::uint8_t fill = static_cast<std::uint8_t>(s.fillChar);
  if (!s.colourOn && light) fill = kShade;
  // With colour on, the foreground tells the occupant, and an empty square takes tieColour; light
  // and dark then differ by background.
  if (s.colourOn) {
    if (code == -1 || code == -2) {
      fg = s.whiteColour;
    } else if (code == 1 || code == 2) {
      fg = s.blackColour;
    } else {
      fg = s.tieColour;
    }
  }
  ui.screen.SetColour(fg, bg);
  return fill;
}

// Monochrome only: the letter of a piece stands on black, bright for WHITE.
void SetLetterColours(Ui& ui, int code) {
  const ui::Palette& pal = ui.settings.palette;
  int fg = pal.white;
  if (code == -1 || code == -2) fg = pal.bright + pal.white;
  if (code == 1 || code == 2) fg = pal.blue;
  ui.screen.SetColour(fg, pal.black);
}

// Writes in the current colours, so the caller sets them first.
void FillLine(Ui& ui, int line, int left, std::uint8_t ch) {
  ui.screen.Locate(line, left);
  ui.screen.Repeat(ch, 5);
}

// The numbers a player types, in the corners of the edge squares: the display
// row in the top-left corner of each square of the left column, the column in
// the bottom-right corner of each square of the bottom display row. Drawn in
// the square's own colours (black on a light square, 7 on black on a dark one), and
// only on an empty square, so a piece and a hole look as they always do. The
// cursor and the current colours are left alone.
void DrawCoordinates(Ui& ui, int row, int col, int top, int left) {
  const ui::Settings& s = ui.settings;
  if (s.plainBoard) return;
  const bool light = (row % 2) == (col % 2);
  const std::uint8_t attr = light ? platform::MakeAttribute(s.palette.black, s.lightSquareColour)
                                  : platform::MakeAttribute(s.palette.white, s.palette.black);
  const int displayRow = rules::DisplayRowOf(ui.shape, row);
  const int displayCol = rules::DisplayColOf(col);
  const auto digit = [](int n) { return static_cast<std::uint8_t>('0' + n); };
  if (displayCol == 1) ui.screen.SetCell(top, left, {digit(displayRow), attr});
  if (displayRow == ui.shape.rows) ui.screen.SetCell(top + 2, left + 4, {digit(displayCol), attr});
}

}  // namespace

int DrawSquare(Ui& ui, const rules::Position& grid, int row, int col) {
  platform::TextScreen& scr = ui.screen;
  const ui::Settings& s = ui.settings;
  const int code = grid.at(row, col);
  const int top = ui::ScreenRowOf(ui.shape, rules::DisplayRowOf(ui.shape, row));
  const int left = ui::ScreenColOf(rules::DisplayColOf(col));
  const int magnitude = Abs(code);

  if (magnitude == 0) {
    const std::uint8_t fill = SetSquareColours(ui, row, col, code);
    for (int line = top; line <= top + 2; ++line) FillLine(ui, line, left, fill);
    DrawCoordinates(ui, row, col, top, left);
  } else if (magnitude == 1 || magnitude == 2) {
    const std::uint8_t fill = SetSquareColours(ui, row, col, code);
    FillLine(ui, top, left, fill);
    scr.Locate(top + 1, left);
    const std::uint8_t letter = magnitude == 1 ? 'P' : 'R';
    const std::uint8_t beside = magnitude == 1 ? fill : kRookMark;
    if (s.colourOn) {
      const std::uint8_t centre = magnitude == 2 ? letter : code < 0 ? kWhiteGlyph : kBlackGlyph;
      scr.PutChar(fill);
      scr.PutChar(beside);
      scr.PutChar(centre);
      scr.PutChar(beside);
      scr.PutChar(fill);
    } else {
      scr.PutChar(fill);
      scr.PutChar(beside);
      SetLetterColours(ui, code);
      scr.PutChar(letter);
      SetSquareColours(ui, row, col, code);
      scr.PutChar(beside);
      scr.PutChar(fill);
    }
    SetSquareColours(ui, row, col, code);
    FillLine(ui, top + 2, left, fill);
  } else if (magnitude == rules::cellHole) {
    const ui::Palette& pal = s.palette;
    scr.SetColour(s.colourOn ? pal.blue : pal.black, pal.white);
    for (int line = top; line <= top + 2; ++line) FillLine(ui, line, left, 'X');
  }
  scr.SetColour(7, s.bgColour);
  return code;
}

void DrawBoard(Ui& ui, const rules::Position& grid) {
  for (int r = 1; r <= ui.shape.rows; ++r) {
    for (int c = 1; c <= ui.shape.cols; ++c) DrawSquare(ui, grid, r, c);
  }
}

void RedrawBoard(Ui& ui, const rules::Position& grid) {
  DrawBoard(ui, grid);
}

void ClearStatusLine(Ui& ui) {
  ui.screen.Locate(statusRow, statusCol);
  ui.screen.SetColour(7, ui.settings.bgColour);
  ui.screen.Repeat(' ', platform::kScreenCols + 1 - statusCol);
  ui.screen.Locate(statusRow, statusCol);
}

int TracePanelRow(const rules::BoardShape& shape, int k) {
  const int first = ui::ScreenRowOf(shape, 1);
  const int row = first + k - 1;
  if (row < first) return first;
  if (row > tracePanelBottom) return tracePanelBottom;
  return row;
}

void HighlightTraceLine(Ui& ui, int mode, int k) {
  platform::TextScreen& scr = ui.screen;
  const int row = TracePanelRow(ui.shape, k);
  const int lastCol = ui::ScreenColOf(1) - 4;
  for (int c = 1; c <= lastCol; ++c) {
    const std::uint8_t ch = scr.CharAt(row, c);
    // Blanks are skipped, so their old background stays.
    if (ch == ' ') continue;
    int f = rules::ForegroundOfAttribute(scr.AttrAt(row, c));
    if (mode == 1) {
      // Colours from 9 up are left alone, so brightening twice does not add up: 7 becomes 15 and
      // 15 stays. Dimming takes 15 back to 7.
      if (f < 9) f += 8;
    } else if (f > 8) {
      f -= 8;
    }
    scr.Locate(row, c);
    scr.SetColour(f, ui.settings.bgColour);
    scr.PutChar(ch);
  }
}

void CursorState(Ui& ui, int mode) {
  if (mode == 1) {
    // A second save overwrites the first, so save and restore pairs cannot be nested.
    ui.session.cursorSlot = platform::CursorPlace::Of(ui.screen);
  } else if (mode == 2) {
    ui.session.cursorSlot.PutBack(ui.screen);
  }
}

void SaveRestoreLine(Ui& ui, int row, int col, LineBuffers& buffers, int mode) {
  platform::TextScreen& scr = ui.screen;
  // Both modes clamp alike, so the same arguments reach the same cells when saving and restoring.
  row = std::clamp(row, 1, platform::kScreenRows);
  col = std::clamp(col, 1, platform::kScreenCols);
  if (mode == 1) {
    buffers = scr.Snapshot(row, col, row, platform::kScreenCols);
  } else if (mode == 2) {
    // Written back through the cursor, each cell in its own colours: the
    // cursor ends after the line, in the colours of its last cell.
    scr.Locate(row, col);
    // Bounded by the snapshot and by the room left: 52 cells saved from column 29 and put back at
    // column 40 give 41 cells written.
    const int n = std::min(buffers.cols, platform::kScreenCols + 1 - col);
    for (int i = 0; i < n; ++i) {
      const platform::Cell cell = buffers.At(0, i);
      scr.SetColour(rules::ForegroundOfAttribute(cell.attr),
                    rules::BackgroundOfAttribute(cell.attr));
      scr.PutChar(cell.ch);
    }
  }
}

}  // namespace korvaldo::ui
