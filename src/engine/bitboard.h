// Bit sets of the squares for the fast search: a position as two 64-bit words
// (empty squares and holes; the 48 squares of the largest board fit) with the
// two piece squares, the neighbour, slide and ring masks of one board shape
// built once, and from them the number of moves the listing would give a side
// and its static score, without listing anything.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/evaluate.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

using SquareSet = std::uint64_t;

// Square (row, col) is bit (row - 1) x 8 + (col - 1), whatever the board's width.
constexpr int SquareOf(int row, int col) {
  return (row - 1) * 8 + (col - 1);
}
// (For a square, never kNoSquare: a shift and a mask, where a signed
// division would need its sign fixed up.)
constexpr int RowOf(int square) {
  return (square >> 3) + 1;
}
constexpr int ColOf(int square) {
  return (square & 7) + 1;
}
constexpr SquareSet Bit(int square) {
  return SquareSet{1} << square;
}

// The number of squares in a set. Written out so that it is a few
// instructions wherever the processor has no bit-count instruction.
constexpr int CountSquares(SquareSet s) {
  s = s - ((s >> 1) & 0x5555555555555555ULL);
  s = (s & 0x3333333333333333ULL) + ((s >> 2) & 0x3333333333333333ULL);
  s = (s + (s >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((s * 0x0101010101010101ULL) >> 56);
}

inline constexpr int kSquareBits = rules::kMaxBoardRows * 8;
inline constexpr std::int8_t kNoSquare = -1;
// The longest slide, and the index that fills up a shorter one (no square).
inline constexpr int kMaxSlide = rules::kMaxBoardCols - 1;
inline constexpr std::int8_t kNoSlideSquare = 63;
// The rings of a piece not yet placed are taken around (0,0); its centre index.
inline constexpr int kUnplacedCentre = kSquareBits;

// The masks of one board shape.
struct BoardMasks {
  rules::BoardShape shape{};
  SquareSet onBoard = 0;
  std::array<SquareSet, kSquareBits> neighbours{};  // the up to eight squares at distance 1
  // Slides from a square, nearest square first: towards higher bits (east,
  // south) and towards lower bits (west, north).
  std::array<std::array<SquareSet, 2>, kSquareBits> raysUp{}, raysDown{};
  // The same slides as lists of squares, nearest first: east, south, west,
  // north, each filled up with kNoSlideSquare.
  std::array<std::array<std::array<std::int8_t, kMaxSlide>, 4>, kSquareBits> slides{};
  // ring[c][d]: the on-board squares at distance exactly d from centre c;
  // disk[c][d] the union of rings 1..d and diskSize[c][d] its size.
  std::array<std::array<SquareSet, kRingLimit + 1>, kSquareBits + 1> ring{}, disk{};
  std::array<std::array<int, kRingLimit + 1>, kSquareBits + 1> diskSize{};
};

void BuildMasks(const rules::BoardShape& shape, BoardMasks& masks);

// A position in bits. A piece square is neither empty nor a hole; so is any
// other cell that holds neither code.
struct BitBoard {
  SquareSet empty = 0;
  SquareSet holes = 0;
  std::array<std::int8_t, 3> piece{kNoSquare, kNoSquare, kNoSquare};  // [1], [2]
  std::int8_t emptyCount = 0;                                         // the number of bits in empty
  std::uint8_t noMoveBits = 0;  // bit s: side s's no-move flag
};

// The position as the listing sees it: the squares of board, and the pieces
// where its piece record puts them (off the board: not placed).
[[nodiscard]] BitBoard FromPosition(const BoardMasks& masks, const rules::Position& board);

// Plays a listed move: from and punch are kNoSquare for a placement.
inline void MakeBitMove(BitBoard& b, int side, int from, int to, int punch) {
  if (from >= 0) b.empty |= Bit(from);
  b.empty &= ~Bit(to);
  if (punch >= 0) {
    b.empty &= ~Bit(punch);
    b.holes |= Bit(punch);
  }
  b.piece[static_cast<std::size_t>(side)] = static_cast<std::int8_t>(to);
  // A placement fills one square; a step frees one and fills two.
  --b.emptyCount;
}

// The empty squares a placed piece on `from` can move to.
[[gnu::always_inline]] inline SquareSet Destinations(const BoardMasks& m, SquareSet empty,
                                                     int from) {
  const auto f = static_cast<std::size_t>(from);
  if (!m.shape.rookOption) return m.neighbours[f] & empty;
  // Each slide up to its first blocker, without a branch on whether it has
  // one: bit 63 is never a square, so it stands in as the blocker past the
  // end of a slide towards higher bits, and bit 0 of the shifted set as the
  // one past the end of a slide towards lower bits.
  static_assert(kSquareBits < 63);
  SquareSet to = 0;
  for (const SquareSet ray : m.raysUp[f]) {
    const SquareSet blockers = (ray & ~empty) | Bit(63);
    to |= ray & (Bit(std::countr_zero(blockers)) - 1);
  }
  for (const SquareSet ray : m.raysDown[f]) {
    const SquareSet shifted = ((ray & ~empty) << 1) | 1;
    to |= ray & ~(Bit(63 - std::countl_zero(shifted)) - 1);
  }
  return to;
}

// The number of moves GenerateMoves lists for side: none under a no-move flag;
// the empty squares for a placement; otherwise destinations x punch squares
// (the empty squares but the destination), at most 300.
[[gnu::always_inline]] inline int CountMoves(const BoardMasks& m, const BitBoard& b, int side) {
  if (b.noMoveBits != 0) return 0;
  const int from = b.piece[static_cast<std::size_t>(side)];
  if (from < 0) return b.emptyCount;
  const int n = CountSquares(Destinations(m, b.empty, from)) * (b.emptyCount - 1);
  return n > rules::kMaxMoves ? rules::kMaxMoves : n;
}

// The number of rings around centre c, from the first on, that hold a
// square that is not a hole (a ring beyond the board holds none). Every ring
// is looked at, so that the count costs no guess of where it stops.
[[gnu::always_inline]] inline int OpenRings(const BoardMasks& m, std::size_t c, SquareSet holes) {
  static_assert(kRingLimit == 8);
  const auto& ring = m.ring[c];
  const SquareSet open = ~holes;
  const auto has = [&](std::size_t d) {
    return static_cast<unsigned>((ring[d] & open) != 0) << (d - 1);
  };
  return std::countr_one(has(1) | has(2) | has(3) | has(4) | has(5) | has(6) | has(7) | has(8));
}

// The open-space term of side's score on b (as EvaluateSide's).
[[gnu::always_inline]] inline int OpenSpaceBits(const BoardMasks& m, const BitBoard& b, int side) {
  const int from = b.piece[static_cast<std::size_t>(side)];
  const auto c = static_cast<std::size_t>(from < 0 ? kUnplacedCentre : from);
  const auto d = static_cast<std::size_t>(OpenRings(m, c, b.holes));
  // Over rings 1..d: the non-hole squares (size - holes) less the holes.
  return m.diskSize[c][d] - 2 * CountSquares(b.holes & m.disk[c][d]);
}

// EvaluateSide on bits: -32767 without a move, otherwise 100 a move and, for
// the rings up to the first without a square that is not a hole, each ring's
// non-hole squares less its holes.
[[gnu::always_inline]] inline int EvaluateSideBits(const BoardMasks& m, const BitBoard& b, int side,
                                                   int mobility) {
  if (mobility < 1) return kLossValue;
  return 100 * (mobility > rules::kMaxMoves ? rules::kMaxMoves : mobility) +
         OpenSpaceBits(m, b, side);
}

// The value of b for side to move there (as EvaluatePly's), with both sides'
// counts of moves (uncapped).
[[gnu::always_inline]] inline int PlyValueBits(const BoardMasks& m, const BitBoard& b, int side,
                                               int count, int other, int otherCount) {
  if (count < 1) return kLossValue;
  return PlyValue(count > rules::kMaxMoves ? rules::kMaxMoves : count, OpenSpaceBits(m, b, side),
                  otherCount > rules::kMaxMoves ? rules::kMaxMoves : otherCount,
                  otherCount < 1 ? 0 : OpenSpaceBits(m, b, other));
}

// The destinations of a piece, and how many of them one more hole would take
// away: under king moves only the punched square itself; under the rook
// option the punched square and every square beyond it on that slide.
struct Reach {
  SquareSet set = 0;
  int count = 0;
  std::array<std::int8_t, 64> loss{};  // meaningful only for squares in set
};
void MakeReach(const BoardMasks& masks, SquareSet empty, int from, Reach& reach);
// Without a branch: whether punch lies in the set is as good as random, and
// a missed guess costs more than the load. (Outside the set the entry read
// is masked off, whatever it holds.)
inline int ReachAfterPunch(const Reach& r, int punch) {
  const int in = static_cast<int>((r.set >> punch) & 1);
  return r.count - (r.loss[static_cast<std::size_t>(punch)] & -in);
}

// The open-space term of EvaluateSideBits around one centre for a set of
// holes, and what one more hole would make of it: nothing behind the first
// ring of holes, 2 less inside it, or, when it was the last square of its ring
// that is not a hole, the term over the rings before that one.
struct RingProfile {
  const BoardMasks* masks = nullptr;
  int centre = kUnplacedCentre;
  SquareSet holes = 0;
  int open = 0;
  SquareSet inside = 0;   // the squares of the rings counted
  SquareSet closing = 0;  // squares whose punching turns their ring into holes only
};
void MakeRingProfile(const BoardMasks& masks, int centre, SquareSet holes, RingProfile& profile);
// The term when punch closes its ring: the rings before it.
int OpenBeforeRingOf(const RingProfile& r, int punch);
// (The closing squares lie inside; only they take a branch.)
inline int OpenAfterPunch(const RingProfile& r, int punch) {
  if (((r.closing >> punch) & 1) != 0) return OpenBeforeRingOf(r, punch);
  return r.open - 2 * static_cast<int>((r.inside >> punch) & 1);
}

}  // namespace korvaldo::engine
