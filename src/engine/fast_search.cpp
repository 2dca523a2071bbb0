// The lazy listing of the fast search: the listing's order and its 300 cap,
// with the punch squares of a destination worked out only when needed.
#include "engine/fast_search.h"

#include <cassert>

#include <utility>

namespace korvaldo::engine {

namespace {

using Order = LazyListing::Order;

// ShuffleOrder's permutation of 1..N, made from the 2N numbers found `ahead`
// draws on in rng's stream (rng itself does not move).
template <int N>
void ShuffleFixed(const rules::Rng& rng, std::uint64_t ahead, Order& order) {
  for (int i = 1; i <= N; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i);
  for (int k = 0; k < N; ++k) {
    const auto a = static_cast<std::size_t>(rng.RandomIntAhead(ahead + 2 * k, N));
    const auto b = static_cast<std::size_t>(rng.RandomIntAhead(ahead + 2 * k + 1, N));
    std::swap(order[a], order[b]);
  }
}

// The same for the sizes the listing uses: rows and columns of a board, three
// steps of a king move, twice the rows or columns and one of a slide.
[[gnu::always_inline]] inline void ShuffleAhead(const rules::Rng& rng, std::uint64_t ahead,
                                                Order& order, int n) {
  switch (n) {
    case 3:
      return ShuffleFixed<3>(rng, ahead, order);
    case 4:
      return ShuffleFixed<4>(rng, ahead, order);
    case 5:
      return ShuffleFixed<5>(rng, ahead, order);
    case 6:
      return ShuffleFixed<6>(rng, ahead, order);
    case 7:
      return ShuffleFixed<7>(rng, ahead, order);
    case 8:
      return ShuffleFixed<8>(rng, ahead, order);
    case 9:
      return ShuffleFixed<9>(rng, ahead, order);
    case 11:
      return ShuffleFixed<11>(rng, ahead, order);
    case 13:
      return ShuffleFixed<13>(rng, ahead, order);
    case 15:
      return ShuffleFixed<15>(rng, ahead, order);
    case 17:
      return ShuffleFixed<17>(rng, ahead, order);
    default:
      break;
  }
  assert(false && "no shuffle of this size in a listing");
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
    if (to != 0) {
      dest_[static_cast<std::size_t>(n++)] = static_cast<std::int8_t>(std::countr_zero(to));
    }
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
  loaded_ = destination;
  filled_ = 0;
  candidates_ = board_->empty & ~Bit(to);
  if (perDestination_ == 1) {
    // A single punch square comes first in any order.
    punch_[0] = static_cast<std::int8_t>(std::countr_zero(candidates_));
    filled_ = 1;
    return;
  }
  const std::uint64_t ahead =
      static_cast<std::uint64_t>(destination) * static_cast<std::uint64_t>(PunchDraws(shape));
  ShuffleAhead(punchStream_, ahead, punchRows_, shape.rows);
  ShuffleAhead(punchStream_, ahead + 2 * static_cast<std::uint64_t>(shape.rows), punchCols_,
               shape.cols);
  for (int j = shape.cols + 1; j <= rules::kMaxBoardCols; ++j) {
    punchCols_[static_cast<std::size_t>(j)] = rules::kMaxBoardCols + 1;
  }
  // Before the first row: PickPunch moves on to row 1 of the order.
  scanRow_ = 0;
  rowPending_ = 0;
}

}  // namespace korvaldo::engine
