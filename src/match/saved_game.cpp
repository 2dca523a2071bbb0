// Writing and reading KORVALDO.TMP.
#include "match/saved_game.h"

#include <optional>
#include <utility>

#include "platform/number_format.h"

namespace korvaldo::match {

namespace {

using platform::DoubleText;
using platform::Int16Text;
using platform::NumberReader;
using platform::RecordWriter;

constexpr int kTrue = -1;  // booleans are stored as -1 / 0

int BoolValue(bool b) {
  return b ? kTrue : 0;
}

// The rows and columns a file stores: 0..boardRows by 0..boardCols, kept
// inside the 7 x 9 storage whatever the values say.
int StoredRows(int boardRows) {
  return boardRows < 0 ? 0 : boardRows > 6 ? 6 : boardRows;
}
int StoredCols(int boardCols) {
  return boardCols < 0 ? 0 : boardCols > 8 ? 8 : boardCols;
}

void WritePositionLine(RecordWriter& w, const rules::Position& p, int rows, int cols) {
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) w.Packed(Int16Text(p.at(r, c)));
  }
}

bool IsCellCode(int v) {
  return v == 0 || v == rules::cellHole || (v >= -2 && v <= 2);
}

// Whether v may stand at (row, col) of a stored position of the given size:
// piece coordinates must lie on the board (or be 0), squares must hold a cell
// code. The no-move flags and the unused cells are not looked at.
bool IsValidCell(int row, int col, int v, int rows, int cols) {
  if (row > 0) return IsCellCode(v);
  switch (col) {
    case 1:
    case 5:
      return v >= 0 && v <= rows;
    case 2:
    case 6:
      return v >= 0 && v <= cols;
    default:
      return true;
  }
}

// Reads rows 0..rows, columns 0..cols of p; false at the first bad field.
bool ReadPosition(NumberReader& in, rules::Position& p, int rows, int cols) {
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      const std::optional<std::int16_t> v = in.Int16();
      if (!v || !IsValidCell(r, c, *v, rows, cols)) return false;
      p.at(r, c) = *v;
    }
  }
  return true;
}

// Whether each side's piece stands on the board exactly where its record
// says, and nowhere when the record says it is not placed. The game keeps the
// two in step; a file where they differ would let a side place a second piece.
bool PiecesMatchTheirRecords(const rules::Position& p, int rows, int cols) {
  for (const int side : {rules::kWhite, rules::kBlack}) {
    int found = 0;
    bool atRecord = false;
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= cols; ++c) {
        const int v = p.at(r, c);
        if (v == rules::cellHole || (side == rules::kWhite ? v >= 0 : v <= 0)) continue;
        ++found;
        atRecord = r == p.PieceRow(side) && c == p.PieceCol(side);
      }
    }
    const bool placed = p.PieceRow(side) != 0 || p.PieceCol(side) != 0;
    if (placed ? found != 1 || !atRecord : found != 0) return false;
  }
  return true;
}

}  // namespace

std::string WriteSavedGame(const SavedGame& g) {
  RecordWriter w;
  w.Zoned(DoubleText(g.gameTime));
  w.Zoned(DoubleText(g.sideTime[1]));
  w.Zoned(DoubleText(g.sideTime[2]));
  w.EndLine();
  w.Zoned(Int16Text(g.sideToMove));
  w.Zoned(Int16Text(g.firstSide));
  w.EndLine();
  w.Zoned(Int16Text(g.moveNumber));
  w.Zoned(Int16Text(g.roundNumber));
  w.Zoned(Int16Text(BoolValue(g.rookOption)));
  w.EndLine();
  w.Zoned(Int16Text(g.boardRows));
  w.Zoned(Int16Text(g.boardCols));
  w.EndLine();
  const int rows = StoredRows(g.boardRows);
  const int cols = StoredCols(g.boardCols);
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) w.Packed(Int16Text(g.gamePosition.at(r, c)));
    w.EndLine();
  }
  w.Zoned(Int16Text(g.historyIndex));
  w.EndLine();
  for (int k = 1; k <= rules::kHistorySlots; ++k) {
    WritePositionLine(w, g.positionHistory[static_cast<std::size_t>(k)], rows, cols);
    w.EndLine();
  }
  w.Zoned(Int16Text(BoolValue(g.drawCountdownOn)));
  w.Zoned(Int16Text(g.drawRefuser));
  w.Zoned(Int16Text(g.drawDueRound));
  w.Zoned(Int16Text(g.drawMark[1]));
  w.Zoned(Int16Text(g.drawMark[2]));
  w.EndLine();
  return w.Text();
}

bool ReadSavedGame(std::string text, SavedGame& g) {
  NumberReader in(std::move(text));

  // Line 1: the clocks; one beyond what the game can show is damage.
  for (double* field : {&g.gameTime, &g.sideTime[1], &g.sideTime[2]}) {
    const std::optional<double> v = in.Double();
    if (!v || *v > kMaxClock) return false;
    *field = *v;
  }
  for (double* field : {&g.gameTime, &g.sideTime[1], &g.sideTime[2]}) {
    if (*field < 0) *field = 0;
  }

  // Line 2: whose turn it is and who opened the game.
  for (int* field : {&g.sideToMove, &g.firstSide}) {
    const std::optional<std::int16_t> v = in.Int16();
    if (!v) return false;
    *field = *v;
  }
  if (g.sideToMove != 1 && g.sideToMove != 2) g.sideToMove = 1;
  if (g.firstSide != 1 && g.firstSide != 2) g.firstSide = 1;

  // Line 3: the counters and the rook option.
  for (int* field : {&g.moveNumber, &g.roundNumber}) {
    const std::optional<std::int16_t> v = in.Int16();
    if (!v) return false;
    *field = *v;
  }
  const std::optional<std::int16_t> rook = in.Int16();
  if (!rook) return false;
  g.rookOption = *rook != 0;
  if (g.moveNumber < 1) g.moveNumber = 1;
  if (g.roundNumber < 1) g.roundNumber = 1;

  // Line 4: the board size, which the rest of the file follows. A size no
  // board can have is a damaged file; the pair is taken only when both are good.
  const std::optional<std::int16_t> rows = in.Int16();
  const std::optional<std::int16_t> cols = in.Int16();
  if (!rows || !cols || *rows < rules::kMinBoardRows || *rows > rules::kMaxBoardRows ||
      *cols < rules::kMinBoardCols || *cols > rules::kMaxBoardCols) {
    return false;
  }
  g.boardRows = *rows;
  g.boardCols = *cols;

  if (!ReadPosition(in, g.gamePosition, g.boardRows, g.boardCols) ||
      !PiecesMatchTheirRecords(g.gamePosition, g.boardRows, g.boardCols)) {
    return false;
  }

  const std::optional<std::int16_t> index = in.Int16();
  if (!index || *index < 0 || *index > rules::kHistorySlots) return false;
  g.historyIndex = *index;

  for (int k = 1; k <= rules::kHistorySlots; ++k) {
    if (!ReadPosition(in, g.positionHistory[static_cast<std::size_t>(k)], g.boardRows,
                      g.boardCols)) {
      return false;
    }
  }

  // The draw line.
  const std::optional<std::int16_t> countdown = in.Int16();
  if (!countdown) return false;
  g.drawCountdownOn = *countdown != 0;
  const std::optional<std::int16_t> refuser = in.Int16();
  if (!refuser || *refuser < 0 || *refuser > 2) return false;
  g.drawRefuser = *refuser;
  // The round the countdown falls due, and the marks it shows, which the
  // game takes from a piece coordinate (0..8).
  const std::optional<std::int16_t> due = in.Int16();
  if (!due || *due < 0) return false;
  g.drawDueRound = *due;
  for (int* field : {&g.drawMark[1], &g.drawMark[2]}) {
    const std::optional<std::int16_t> v = in.Int16();
    if (!v || *v < 0 || *v > rules::kMaxBoardCols) return false;
    *field = *v;
  }
  return true;
}

SavedGame SaveGameState(const rules::GameState& game, const rules::BoardShape& shape,
                        const GameClocks& clocks) {
  SavedGame s;
  s.gameTime = clocks.gameTime;
  s.sideTime = clocks.sideTime;
  s.sideToMove = game.sideToMove;
  s.firstSide = game.firstSide;
  s.moveNumber = game.moveNumber;
  s.roundNumber = game.roundNumber;
  s.rookOption = shape.rookOption;
  s.boardRows = shape.rows;
  s.boardCols = shape.cols;
  s.gamePosition = game.gamePosition;
  s.historyIndex = game.historyIndex;
  s.positionHistory = game.positionHistory;
  s.drawCountdownOn = game.drawCountdownOn;
  s.drawRefuser = game.drawRefuser;
  s.drawDueRound = game.drawDueRound;
  s.drawMark = game.drawMark;
  return s;
}

void RestoreGameState(const SavedGame& s, rules::GameState& game, rules::BoardShape& shape,
                      GameClocks& clocks) {
  clocks.gameTime = s.gameTime;
  clocks.sideTime = s.sideTime;
  game.sideToMove = s.sideToMove;
  game.firstSide = s.firstSide;
  game.moveNumber = s.moveNumber;
  game.roundNumber = s.roundNumber;
  shape.rookOption = s.rookOption;
  shape.rows = s.boardRows;
  shape.cols = s.boardCols;
  game.gamePosition = s.gamePosition;
  game.historyIndex = s.historyIndex;
  game.positionHistory = s.positionHistory;
  game.drawCountdownOn = s.drawCountdownOn;
  game.drawRefuser = s.drawRefuser;
  game.drawDueRound = s.drawDueRound;
  game.drawMark = s.drawMark;
}

}  // namespace korvaldo::match
