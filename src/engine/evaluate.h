// The static evaluation: a side's score from its mobility (100 a listed move,
// at most 300 moves) and the open space in the square rings around its piece,
// and the value of a ply for the side to move there.
#pragma once

#include <array>

#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// The open-space term looks at rings up to this distance (the larger of the
// largest board's 6 rows and 8 columns).
inline constexpr int kRingLimit = 8;

// The value of a ply for the side to move there, from its listed moves and
// open-space term and the other side's (counts at most 300, as the listing
// keeps them): -32767 when it has no move, +32767 when only the other side
// has none, otherwise the difference of the two sides' scores, 100 a move
// plus the open space. Every search values its leaves with it.
[[nodiscard]] constexpr int PlyValue(int moves, int open, int otherMoves, int otherOpen) {
  if (moves < 1) return kLossValue;
  if (otherMoves < 1) return kWinValue;
  return 100 * (moves - otherMoves) + open - otherOpen;
}

// The static score of side on board, given the number of moves listed for it:
// -32767 when it has none, otherwise 100 x min(mobility, 300) plus, for each
// ring around the piece up to the first ring without a non-hole square, the
// non-hole squares less the holes of that ring. An unplaced piece sits at (0,0).
[[nodiscard]] int EvaluateSide(const rules::BoardShape& shape, const rules::Position& board,
                               int side, int mobility);

// The value of ply for plies.sideAtPly[ply], with mobility[1], mobility[2]
// listed on that very ply: -32767 when the side to move has no move, +32767
// when only its opponent has none, otherwise the difference of the two scores.
[[nodiscard]] int EvaluatePly(const rules::BoardShape& shape, const rules::Plies& plies, int ply,
                              const std::array<int, 3>& mobility);

// Both sides' listed moves and static scores on a real position.
struct SideScores {
  std::array<int, 3> mobility{};  // [1], [2]
  std::array<int, 3> score{};     // [1], [2]; -32767: no move
};

// Lists the moves of the opponent of sideToMove, then of sideToMove, each on
// position set up afresh in plies 0 and 1 (which are left holding it), and
// scores both sides on it. A side whose listing is empty counts its moves
// that punch the square it leaves instead (the listing never offers those).
[[nodiscard]] SideScores ScoreSides(const rules::BoardShape& shape, rules::Plies& plies,
                                    rules::Rng& rng, const rules::Position& position,
                                    int sideToMove);

}  // namespace korvaldo::engine
