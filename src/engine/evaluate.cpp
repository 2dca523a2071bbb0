// The static evaluation of a side and of a ply.
#include "engine/evaluate.h"

#include <algorithm>

#include "engine/search_state.h"
#include "rules/movegen.h"

namespace korvaldo::engine {

namespace {

struct RingCount {
  int free = 0;  // squares that are not holes (empty, or the other piece)
  int holes = 0;
};

inline void CountSquare(const rules::Position& board, int r, int c, RingCount& n) {
  if (board.at(r, c) == rules::cellHole) {
    ++n.holes;
  } else {
    ++n.free;
  }
}

// The on-board squares at distance exactly d (the larger of the row and
// column offsets) from (pr, pc).
RingCount CountRing(const rules::BoardShape& shape, const rules::Position& board, int pr, int pc,
                    int d) {
  RingCount n;
  const int c0 = std::max(pc - d, 1);
  const int c1 = std::min(pc + d, shape.cols);
  // Top and bottom edges of the ring, whole.
  for (const int r : {pr - d, pr + d}) {
    if (r < 1 || r > shape.rows) continue;
    for (int c = c0; c <= c1; ++c) CountSquare(board, r, c, n);
  }
  // The two side columns, between the edges.
  const int r0 = std::max(pr - d + 1, 1);
  const int r1 = std::min(pr + d - 1, shape.rows);
  for (const int c : {pc - d, pc + d}) {
    if (c < 1 || c > shape.cols) continue;
    for (int r = r0; r <= r1; ++r) CountSquare(board, r, c, n);
  }
  return n;
}

// The open-space term of side's score: for each ring around its piece up to
// the first without a non-hole square, the non-hole squares less the holes.
int OpenSpace(const rules::BoardShape& shape, const rules::Position& board, int side) {
  const int pr = board.PieceRow(side);
  const int pc = board.PieceCol(side);
  int open = 0;
  for (int d = 1; d <= kRingLimit; ++d) {
    const RingCount n = CountRing(shape, board, pr, pc, d);
    // Space behind a closed wall of holes does not count.
    if (n.free < 1) break;
    open += n.free - n.holes;
  }
  return open;
}

}  // namespace

int EvaluateSide(const rules::BoardShape& shape, const rules::Position& board, int side,
                 int mobility) {
  if (mobility < 1) return kLossValue;
  return 100 * std::min(mobility, rules::kMaxMoves) + OpenSpace(shape, board, side);
}

int EvaluatePly(const rules::BoardShape& shape, const rules::Plies& plies, int ply,
                const std::array<int, 3>& mobility) {
  const auto p = static_cast<std::size_t>(ply);
  const rules::Position& board = plies.board[p];
  const int side = plies.sideAtPly[p];
  const int other = rules::Opponent(side);
  return PlyValue(std::min(mobility[static_cast<std::size_t>(side)], rules::kMaxMoves),
                  OpenSpace(shape, board, side),
                  std::min(mobility[static_cast<std::size_t>(other)], rules::kMaxMoves),
                  OpenSpace(shape, board, other));
}

SideScores ScoreSides(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                      const rules::Position& position, int sideToMove) {
  SideScores out;
  for (const int side : {rules::Opponent(sideToMove), sideToMove}) {
    rules::SetUpPlies(shape, plies, position, side);
    int& mobility = out.mobility[static_cast<std::size_t>(side)];
    mobility = rules::GenerateMoves(shape, plies, 1, rng);
    // A side whose only moves punch the square it leaves is not shut in:
    // the listing leaves those out, but they are legal.
    if (mobility == 0) {
      rules::MoveList leaving;
      mobility = rules::ListMovesPunchingTheSquareLeft(shape, position, side, leaving);
    }
  }
  for (const int side : {rules::kWhite, rules::kBlack}) {
    const auto s = static_cast<std::size_t>(side);
    out.score[s] = EvaluateSide(shape, plies.board[1], side, out.mobility[s]);
  }
  return out;
}

}  // namespace korvaldo::engine
