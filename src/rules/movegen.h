// Move rules: which moves are legal, and the listing of every legal move of one
// ply in the shuffled order the search examines them. Pure functions of the
// board shape, one board image and the random generator; nothing here
// allocates or changes a board.
#pragma once

#include <array>

#include "rules/board.h"

namespace korvaldo::rules {

// An order array of the listing: indices 1..n are used (n <= 17).
using OrderArray = std::array<int, 101>;

// order[1..n] becomes a permutation of 1..n made of n random transpositions of
// the identity: each time a = RandomInt(n), then b = RandomInt(n), swap.
void ShuffleOrder(Rng& rng, OrderArray& order, int n);

// True when every square after (fromRow, fromCol) up to and including
// (toRow, toCol), stepping straight or diagonally, is on the board and empty.
// False when from and to are the same square.
[[nodiscard]] bool PathIsClear(const BoardShape& shape, const Position& board, int fromRow,
                               int fromCol, int toRow, int toCol);

// True when side may move from (r, c) to (nr, nc) punching (pr, pc) on board.
// A placement passes (0, 0) for from and punch. Accepts punching the square
// just left.
[[nodiscard]] bool IsLegalMove(const BoardShape& shape, const Position& board, int side, int r,
                               int c, int nr, int nc, int pr, int pc);

// Lists the moves of plies.sideAtPly[ply] on plies.board[ply] into
// plies.moveList[ply] (entries 1..count, at most kMaxMoves; later candidates
// overwrite the last entry) and returns the count. Nothing is listed when
// either no-move flag of that ply is set. The square the piece leaves is never
// offered as a punch.
int GenerateMoves(const BoardShape& shape, Plies& plies, int ply, Rng& rng);

// The legal moves of side's placed piece on board that punch the square it
// leaves, one for each destination it can reach, in board order, into list
// (entries 1..count); returns the count. The listing never offers them, so a
// side whose listing is empty may still have these: the only empty squares
// left are then where its piece can go. Meant for the real position (the
// score of each turn, the computer's fallback), not for the search.
int ListMovesPunchingTheSquareLeft(const BoardShape& shape, const Position& board, int side,
                                   MoveList& list);

}  // namespace korvaldo::rules
