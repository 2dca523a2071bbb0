// The read-outs of the computer's thinking.
#include "turn/readouts.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "rules/apply.h"
#include "rules/text.h"
#include "ui/board_view.h"
#include "ui/message.h"
#include "ui/picture.h"
#include "ui/screen_geometry.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

namespace {

constexpr int kNormal = 7;          // the normal text colour
constexpr int kBright = 15;         // the node result line
constexpr int kEvalDigitsEnd = 15;  // last column of "EVALS:#########"
// Last column a figure too wide for its picture can reach: "EVALS:%" and the
// 19 digits of the largest count.
constexpr int kEvalFieldEnd = 26;
constexpr int kBestSlots = 10;
constexpr int kSlotWidth = 10;

void Normal(ui::Ui& ui) {
  ui.screen.SetColour(kNormal, ui.settings.bgColour);
}

// Blanks from the cursor to column 80 when the cursor is still on row.
void BlankRestOfLine(ui::Ui& ui, int row) {
  // Text that ran past column 80 has moved the cursor to another row, and blanking from there
  // would wipe a line that isn't this one. On the same row the count includes the cursor's own
  // column: at column 71 it is 81 - 71 = 10 blanks.
  if (ui.screen.CursorRow() != row) return;
  ui.screen.Repeat(' ', platform::kScreenCols + 1 - ui.screen.CursorCol());
}

}  // namespace

void ShowEvalCount(ui::Ui& ui, std::int64_t evalCount) {
  Normal(ui);
  ui.screen.Locate(ui::MessageLinePos(ui, ui.game.sideToMove).row, 1);
  ui.screen.Print(ui::Picture("EVALS:#########", {static_cast<double>(evalCount)}));
  // A wider figure shown before (by an earlier search) leaves no digits behind.
  const int row = ui.screen.CursorRow();
  // Blanking stops at the first space. After "EVALS:%" with ten digits, which ends at column 17, a
  // figure that fits ends at column 15, so columns 16 and 17 are cleared. The row check ends the
  // loop if the cursor leaves the line.
  while (ui.screen.CursorCol() <= kEvalFieldEnd && ui.screen.CursorRow() == row &&
         ui.screen.CharAt(row, ui.screen.CursorCol()) != ' ') {
    ui.screen.PutChar(' ');
  }
}

void EvalReadout::Show(std::int64_t evalCount) {
  // BumpDigits writes to this stored row without working it out again, so a Show must come first
  // and again whenever the side to move changes. Bump ensures the first by sending counts up to 1
  // here.
  row_ = ui::MessageLinePos(ui_, ui_.game.sideToMove).row;
  ShowEvalCount(ui_, evalCount);
}

// Rewrites digits from the right and stops after the first nonzero one. Going from 1299 to 1300
// writes 0 in column 15, 0 in column 14 and 3 in column 13; the 1 in column 12 is still right. A
// count of zero would never end the loop, and one above nine digits would not line up with these
// columns; Bump passes neither.
void EvalReadout::BumpDigits(std::int64_t evalCount) {
  // The figure went up by one and is not a multiple of 1000: only its
  // trailing zeros and the digit before them changed.
  const std::uint8_t attr = platform::MakeAttribute(kNormal, ui_.settings.bgColour);
  int col = kEvalDigitsEnd;
  for (std::int64_t n = evalCount;; n /= 10, --col) {
    const int digit = static_cast<int>(n % 10);
    ui_.screen.SetCell(row_, col, {static_cast<std::uint8_t>('0' + digit), attr});
    if (digit != 0) break;
  }
}

void ClearBestLine(ui::Ui& ui) {
  // Slot 1 is the message line, which holds the thinking notice the turn has
  // just written: it stays there until the first best move replaces it.
  const int side = ui.game.sideToMove;
  const int slots = std::min(kBestSlots, ui::MessageAreaLines(ui.shape));
  for (int slot = 2; slot <= slots; ++slot) {
    ui::MessageAreaPos(ui, slot, side);
    Normal(ui);
    ui.screen.Repeat(' ', kSlotWidth);
  }
}

// Uses the scores last stored in sideScore, so they must belong to the current position. With 120
// for the side to move, 80 for its opponent and a root value of 190, the gain is 80 + 190 - 120 =
// 150.
int GainOf(const ui::Ui& ui, int rootValue) {
  const int side = ui.game.sideToMove;
  const auto score = [&](int s) { return ui.game.sideScore[static_cast<std::size_t>(s)]; };
  return score(rules::Opponent(side)) + rootValue - score(side);
}

void ShowBestLine(ui::Ui& ui, const SearchState& s, int lastPly) {
  const int side = ui.game.sideToMove;
  // The plies past what the side's half of the board holds are not shown.
  const int slots = std::min(lastPly, ui::MessageAreaLines(ui.shape));
  for (int slot = 1; slot <= slots; ++slot) {
    ui::MessageAreaPos(ui, slot, side);
    const int row = ui.screen.CursorRow();
    ui::SetMessageColour(ui, side, ui::MessageStyle::kBright);
    if (slot == 1) ui.screen.Print(ui::Picture("BEST MOVE (#): ", {s.maxDepth - 1.0}));
    const rules::Move& m = s.bestLine[static_cast<std::size_t>(slot)];
    std::string text = rules::MoveText(ui.shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
    if (slot == 1) {
      const int gain = GainOf(ui, s.plyBest[1]);
      text += " (";
      if (gain < 0) text += "-";
      text += rules::NumberText(std::abs(gain)) + ")";
    }
    ui.screen.Print(text);
    Normal(ui);
    if (slot == 1) {
      BlankRestOfLine(ui, row);
    } else if (static_cast<int>(text.size()) < kSlotWidth) {
      ui.screen.Repeat(' ', kSlotWidth - static_cast<int>(text.size()));
    }
  }
}

void ShowPlyBoard(ui::Ui& ui, const rules::Position& board) {
  // Row 0 and column 0 are copied along with the playing squares; cells beyond the board's shape
  // keep the defaults of a new Position.
  rules::Position grid;
  for (int r = 0; r <= ui.shape.rows; ++r) {
    for (int c = 0; c <= ui.shape.cols; ++c) grid.at(r, c) = board.at(r, c);
  }
  ui::DrawBoard(ui, grid);
}

void TraceMove(ui::Ui& ui, const TraceStep& step, bool bright, bool ok) {
  const ui::Palette& pal = ui.settings.palette;
  const int base = step.side == rules::kWhite ? pal.white : pal.red;
  ui.screen.Locate(ui::TracePanelRow(ui.shape, step.ply), 1);
  ui.screen.SetColour(bright ? base + pal.bright : base, ui.settings.bgColour);
  // Rows are converted to the numbering the user sees, while columns are printed as they are.
  const auto row = [&](int boardRow) { return double(rules::DisplayRowOf(ui.shape, boardRow)); };
  ui.screen.Print(step.side == rules::kWhite ? "W" : "B");
  ui.screen.Print(
      ui::Picture("## ##/## ", {double(step.ply), double(step.index), double(step.count)}));
  ui.screen.Print(ui::Picture("# # -> # # ", {row(step.fromRow), double(step.fromCol),
                                              row(step.toRow), double(step.toCol)}));
  ui.screen.Print(ok ? "T" : "F");
  Normal(ui);
}

void ShowWindow(ui::Ui& ui, const SearchState& s, int ply) {
  const auto p = static_cast<std::size_t>(ply);
  ui.screen.SetColour(ui.settings.palette.cyan, ui.settings.bgColour);
  // Same row as TraceMove uses for this ply, so the window and the move share a line.
  ui.screen.Locate(ui::TracePanelRow(ui.shape, ply), ui::ScreenColOf(ui.shape.cols + 1) + 1);
  ui.screen.Print(ui::Picture("###### ######", {double(s.plyAlpha[p]), double(s.plyBeta[p])}));
  Normal(ui);
}

// Overwrites the first 45 columns without clearing the line, so anything further right stays.
void ShowNodeResult(ui::Ui& ui, const SearchState& s, int ply) {
  const auto p = static_cast<std::size_t>(ply);
  ui.screen.Locate(ui::statusRow, 1);
  ui.screen.SetColour(kBright, ui.settings.bgColour);
  ui.screen.Print(ui::Picture("L:## Q:###### ", {double(ply), double(s.plyValue[p])}));
  ui.screen.Print(ui::Picture("LO:###### HI:###### BEST:######",
                              {double(s.plyAlpha[p]), double(s.plyBeta[p]), double(s.plyBest[p])}));
  Normal(ui);
}

void ReportTryProblem(ui::Ui& ui, const TraceStep& step, int cellFrom, int cellTo) {
  const auto row = [&](int boardRow) { return double(rules::DisplayRowOf(ui.shape, boardRow)); };
  // No Locate follows: the report starts wherever this call leaves the cursor.
  ui::ClearStatusLine(ui);
  ui.screen.Print(
      ui::Picture("MAKETRY PROB PLAYER## LEVEL##: ", {double(step.side), double(step.ply)}));
  ui.screen.Print(ui::Picture("###/### ", {double(step.index), double(step.count)}));
  ui.screen.Print(ui::Picture("## ## -> ## ##", {row(step.fromRow), double(step.fromCol),
                                                 row(step.toRow), double(step.toCol)}));
  ui.screen.Print(ui::Picture(" ## ##", {double(cellFrom), double(cellTo)}));
}

void LongThinkNotice::Show() {
  shown_ = true;
  // Kept for TakeDown, which must find the same line even if the side to move has changed by then.
  side_ = rules::Opponent(ui_.game.sideToMove);
  const ui::ScreenPos at = ui::MessageLinePos(ui_, side_);
  const platform::KeepCursor keep(ui_.screen);  // between two steps of the search
  // Mode 1 saves the line and mode 2, in TakeDown, puts it back. The save has to come before the
  // message overwrites the line.
  ui::SaveRestoreLine(ui_, at.row, at.col, saved_, 1);
  ui::ShowMessage(ui_, side_, text_, ui::MessageStyle::kBright);
}

void LongThinkNotice::TakeDown() {
  // A notice not yet shown is not marked done, so Check can still bring it up later. Once taken
  // down it never returns, and the destructor's call then does nothing.
  if (!shown_ || done_) return;
  done_ = true;
  const ui::ScreenPos at = ui::MessageLinePos(ui_, side_);
  const std::string_view line = ui_.screen.RowText(at.row);
  // Screen columns count from 1, string positions from 0.
  const auto from = static_cast<std::size_t>(at.col - 1);
  if (line.substr(from, text_.size()) != text_) return;  // replaced by something else
  const platform::KeepCursor keep(ui_.screen);           // between two steps of the search
  ui::SaveRestoreLine(ui_, at.row, at.col, saved_, 2);
}

}  // namespace korvaldo::turn
