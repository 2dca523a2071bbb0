// Making a move on a board image, and the move notation.
#include "rules/apply.h"

#include "rules/text.h"

namespace korvaldo::rules {

void MakeMove(const BoardShape& shape, Position& board, int side, int r, int c, int nr, int nc,
              int pr, int pc) {
  if (IsOnBoard(shape, r, c)) board.at(r, c) = cellEmpty;
  board.at(nr, nc) = PieceCode(shape, side);
  board.SetPiece(side, nr, nc);
  // After clearing the from square, so punching the square just left makes a hole.
  if (IsOnBoard(shape, pr, pc)) board.at(pr, pc) = cellHole;
}

std::string MoveText(const BoardShape& shape, int toRow, int toCol, int punchRow, int punchCol) {
  std::string text = NumberText(DisplayRowOf(shape, toRow)) + "," + NumberText(DisplayColOf(toCol));
  if (IsOnBoard(shape, punchRow, punchCol)) {
    text += " (" + NumberText(DisplayRowOf(shape, punchRow)) + "," +
            NumberText(DisplayColOf(punchCol)) + ")";
  }
  return text;
}

}  // namespace korvaldo::rules
