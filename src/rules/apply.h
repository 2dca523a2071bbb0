// Playing a move on a board image, and the move notation shown to the user.
#pragma once

#include <string>

#include "rules/board.h"

namespace korvaldo::rules {

// Plays side's move (r, c) -> (nr, nc) punching (pr, pc) on board, in place and
// without any test: clears the from square when it is on the board, puts the
// piece (magnitude 2 under the rook option, else 1) on the destination, stores
// the destination in side's piece record, then makes the punch square a hole
// when it is on the board. The no-move flags are not touched.
void MakeMove(const BoardShape& shape, Position& board, int side, int r, int c, int nr, int nc,
              int pr, int pc);

// The move notation: destination as display row "," column, then, when the
// punch square is on the board, " (" punch row "," punch column ")".
// Example: "3,4 (2,5)"; a placement reads "3,4".
[[nodiscard]] std::string MoveText(const BoardShape& shape, int toRow, int toCol, int punchRow,
                                   int punchCol);

}  // namespace korvaldo::rules
