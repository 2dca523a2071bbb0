// The lazy listing of the fast search: the listing's order and its 300 cap,
// with the punch squares of a destination worked out only when needed.
#include "engine/fast_search.h"

#include <cassert>

#include <utility>

namespace korvaldo::engine {

namespace {

// An order array of the listing, indices 1..n.
using Order = std::array<std::int8_t, 2 * rules::kMaxBoardCols + 2>;

// ShuffleOrder's permutation of 1..n, made from the 2n numbers found `ahead`
// draws on in rng's stream (rng itself does not move).
inline void ShuffleAhead(const rules::Rng& rng, std::uint64_t ahead, Order& order, int n) {
  for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i);
  for (int k = 0; k < n; ++k) {
    const auto a = static_cast<std::size_t>(rng.RandomIntAhead(ahead + 2 * k, n));
    const auto b = static_cast<std::size_t>(rng.RandomIntAhead(ahead + 2 * k + 1, n));
    std::swap(order[a], order[b]);
  }
}

// The numbers one destination's punch shuffles draw: two per row, two per column.
inline int PunchDraws(const rules::BoardShape& shape) {
  return 2 * (shape.rows + shape.cols);
}

}  // namespace

int LazyListing::List(const BoardMasks& masks, const BitBoard& board, int side, rules::Rng& rng) {
  masks_ = &masks;
  board_ = &board;
  count_ = 0;
  total_ = 0;
  destinationCount_ = 0;
  loaded_ = -1;
  lastIndex_ = 0;
  lastDestination_ = 0;
  lastPunch_ = -1;
  from_ = board.piece[static_cast<std::size_t>(side)];
  // Under a no-move flag nothing is listed and nothing drawn.
  if (board.noMoveBits != 0) return 0;

  const rules::BoardShape& shape = masks.shape;
  Order rowOrder;
  Order colOrder;
  if (from_ < 0) {
    ShuffleAhead(rng, 0, rowOrder, shape.rows);
    ShuffleAhead(rng, 2 * static_cast<std::uint64_t>(shape.rows), colOrder, shape.cols);
    rng.Skip(2 * static_cast<std::uint64_t>(shape.rows + shape.cols));
    int n = 0;
    for (int i = 1; i <= shape.rows; ++i) {
      const int rowBase = SquareOf(rowOrder[static_cast<std::size_t>(i)], 1);
      for (int j = 1; j <= shape.cols; ++j) {
        const int sq = rowBase + colOrder[static_cast<std::size_t>(j)] - 1;
        if ((board.empty & Bit(sq)) != 0) {
          place_[static_cast<std::size_t>(n++)] = static_cast<std::int8_t>(sq);
        }
      }
    }
    count_ = n;
    return count_;
  }

  const bool rook = shape.rookOption;
  const int nR = rook ? 2 * shape.rows + 1 : 3;
  const int nC = rook ? 2 * shape.cols + 1 : 3;
  const std::uint64_t orderDraws = 2 * static_cast<std::uint64_t>(nR + nC);
  const SquareSet to = Destinations(masks, board.empty, from_);
  int n = 0;
  if (CountSquares(to) <= 1) {
    // One destination or none: its place in the order is known without the orders.
    if (to != 0)
      dest_[static_cast<std::size_t>(n++)] = static_cast<std::int8_t>(std::countr_zero(to));
  } else {
    const int rowBias = rook ? shape.rows + 1 : 2;
    const int colBias = rook ? shape.cols + 1 : 2;
    ShuffleAhead(rng, 0, rowOrder, nR);
    ShuffleAhead(rng, 2 * static_cast<std::uint64_t>(nR), colOrder, nC);
    const int r = RowOf(from_);
    const int c = ColOf(from_);
    const auto keep = [&](int nr, int nc) {
      if (!rules::IsOnBoard(shape, nr, nc)) return;
      const int sq = SquareOf(nr, nc);
      if ((to & Bit(sq)) != 0) dest_[static_cast<std::size_t>(n++)] = static_cast<std::int8_t>(sq);
    };
    for (int i = 1; i <= nR; ++i) {
      const int dr = rowOrder[static_cast<std::size_t>(i)] - rowBias;
      // A slide off its row keeps its column: one destination for this row.
      if (rook && dr != 0) {
        keep(r + dr, c);
        continue;
      }
      for (int j = 1; j <= nC; ++j) {
        const int dc = colOrder[static_cast<std::size_t>(j)] - colBias;
        if (dr != 0 || dc != 0) keep(r + dr, c + dc);
      }
    }
  }
  destinationCount_ = n;
  // Each destination kept shuffles its punch orders next; move the generator
  // past all of them and remember where they start.
  rng.Skip(orderDraws);
  punchStream_ = rng;
  rng.Skip(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(PunchDraws(shape)));
  perDestination_ = board.emptyCount - 1;
  total_ = n * perDestination_;
  count_ = total_ > rules::kMaxMoves ? rules::kMaxMoves : total_;
  return count_;
}

void LazyListing::LoadPunches(int destination) {
  const rules::BoardShape& shape = masks_->shape;
  const int to = dest_[static_cast<std::size_t>(destination)];
  const SquareSet candidates = board_->empty & ~Bit(to);
  loaded_ = destination;
  if (perDestination_ == 1) {
    // A single punch square comes first in any order.
    punch_[0] = static_cast<std::int8_t>(std::countr_zero(candidates));
    return;
  }
  const std::uint64_t ahead =
      static_cast<std::uint64_t>(destination) * static_cast<std::uint64_t>(PunchDraws(shape));
  Order rowOrder;
  Order colOrder;
  ShuffleAhead(punchStream_, ahead, rowOrder, shape.rows);
  ShuffleAhead(punchStream_, ahead + 2 * static_cast<std::uint64_t>(shape.rows), colOrder,
               shape.cols);
  int n = 0;
  for (int i = 1; i <= shape.rows; ++i) {
    const int rowBase = SquareOf(rowOrder[static_cast<std::size_t>(i)], 1);
    const auto inRow = static_cast<unsigned>((candidates >> rowBase) & 0xFF);
    if (inRow == 0) continue;
    for (int j = 1; j <= shape.cols; ++j) {
      // Written every time, kept when the square is a candidate.
      const int col = colOrder[static_cast<std::size_t>(j)] - 1;
      punch_[static_cast<std::size_t>(n)] = static_cast<std::int8_t>(rowBase + col);
      n += static_cast<int>((inRow >> col) & 1u);
    }
  }
  assert(n == perDestination_);
}

}  // namespace korvaldo::engine
