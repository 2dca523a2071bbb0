// Board rendering and the small screen utilities every screen shares: drawing
// the squares from a position grid on colour and monochrome displays, the
// status line, the rows of the search-trace panel, keeping the cursor and
// colours around asynchronous output, and snapshots of part of a line.
#pragma once

#include <array>
#include <cstdint>

#include "rules/board.h"
#include "ui/context.h"

namespace korvaldo::ui {

inline constexpr int statusRow = 2;
inline constexpr int statusCol = 1;
inline constexpr int tracePanelBottom = 22;

// Draws every square of grid (rows 1..boardRows outer, columns inner); leaves
// the colours at 7 on bgColour and the cursor after the last square written.
void DrawBoard(Ui& ui, const rules::Position& grid);
// The entry used when play starts and after every move: forwards to DrawBoard.
void RedrawBoard(Ui& ui, const rules::Position& grid);
// Draws the square at board (row, col) and returns its cell code. Codes other
// than 0, +-1, +-2 and +-100 draw nothing. Leaves the colours at 7 on bgColour.
// Unless settings.plainBoard is set, an empty square of the left column shows
// its display row in its top-left corner, and an empty square of the bottom
// display row its column in its bottom-right corner.
int DrawSquare(Ui& ui, const rules::Position& grid, int row, int col);

// Blanks the status line (row 2) and leaves the cursor at its start.
void ClearStatusLine(Ui& ui);

// Screen row of line k (from 1) of the search-trace panel, kept between the
// first board line and tracePanelBottom.
[[nodiscard]] int TracePanelRow(const rules::BoardShape& shape, int k);
// mode 1 brightens the non-blank characters of trace line k, any other mode
// dims them; their background becomes bgColour.
void HighlightTraceLine(Ui& ui, int mode, int k);

// mode 1 remembers the cursor and the current colours in the one slot
// (ui.session.cursorSlot), mode 2 puts both back; other modes do nothing.
void CursorState(Ui& ui, int mode);

// A snapshot of a screen line from some column to column 80.
using LineBuffers = platform::ScreenArea;
// mode 1 fills buffers with the characters and attributes of (row, col..80);
// mode 2 writes them back from (row, col), each in its own colours.
void SaveRestoreLine(Ui& ui, int row, int col, LineBuffers& buffers, int mode);

}  // namespace korvaldo::ui
