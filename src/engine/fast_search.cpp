// The lazy listing of the fast search: the listing's order and its 300 cap,
// with the punch squares of a destination worked out only when needed.
#include "engine/fast_search.h"

#include <cassert>
#include <cstring>

#include <utility>

namespace korvaldo::engine {

namespace {

using Order = LazyListing::Order;

// order[1..] = 1, 2, 3 ..: the order of a shuffle before its swaps, and an
// order whose draws are not needed because what it orders all lies on one
// of its lines. (One fixed-size copy, which fills every place.)
inline void Identity(Order& order) {
  static constexpr std::array<std::int8_t, 17> kIdentity{1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                         10, 11, 12, 13, 14, 15, 16, 17};
  static_assert(kIdentity.size() + 1 == std::tuple_size_v<Order>);
  std::memcpy(&order[1], kIdentity.data(), kIdentity.size());
}

// ShuffleOrder's permutation of 1..N, made from the 2N numbers found `ahead`
// draws on in rng's stream (rng itself does not move).
template <int N>
void ShuffleFixed(const rules::Rng& rng, std::uint64_t ahead, Order& order) {
  // A copy of the generator: the order's bytes may alias anything, so with
  // the caller's generator every number would reload its state after a swap.
  const rules::Rng stream = rng;
  // Written out in full: the loops' exits would be branches missed now and then.
  Identity(order);
#pragma GCC unroll 17
  for (int k = 0; k < N; ++k) {
    const auto a = static_cast<std::size_t>(stream.RandomIntAhead(ahead + 2 * k, N));
    const auto b = static_cast<std::size_t>(stream.RandomIntAhead(ahead + 2 * k + 1, N));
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

// Marks the places of a column order from `first` on as naming no column
// (column 9), with one fixed-size store.
inline void NoColumnsFrom(Order& order, int first) {
  static constexpr std::array<std::int8_t, rules::kMaxBoardCols> kNone{9, 9, 9, 9, 9, 9, 9, 9};
  static_assert(rules::kMaxBoardCols == 8 && 2 + kNone.size() <= std::tuple_size_v<Order>);
  std::memcpy(&order[static_cast<std::size_t>(first)], kNone.data(), kNone.size());
}

// Which orders of a row-by-column listing can change the order of the
// `count` squares of s: the row order when they lie on more than one row,
// the column order when a row holds more than one. An order that cannot is
// not drawn.
struct OrdersNeeded {
  bool rows;
  bool cols;
};
inline OrdersNeeded OrdersFor(SquareSet s, int count) {
  // One bit for each row that holds a square, then their count.
  s |= s >> 4;
  s |= s >> 2;
  s |= s >> 1;
  const int rows = static_cast<int>(((s & 0x0101010101010101ULL) * 0x0101010101010101ULL) >> 56);
  return {rows > 1, count > rows};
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
  index_ = 0;
  destination_ = -1;
  leftInDestination_ = 0;
  newDestination_ = false;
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
    const int r = RowOf(from_);
    const int c = ColOf(from_);
    // An order is drawn only when it can change the listing. Slides need no
    // row order without a slide along the column (the row order then only
    // places the slides along the row, all in one group), and no column
    // order without one along the row.
    bool rowsMatter = true;
    bool colsMatter = true;
    if (rook) {
      rowsMatter = (to & (SquareSet{0x0101010101010101ULL} << (c - 1))) != 0;
      colsMatter = (to & (SquareSet{0xFF} << (8 * (r - 1)))) != 0;
    } else {
      const OrdersNeeded needed = OrdersFor(to, CountSquares(to));
      rowsMatter = needed.rows;
      colsMatter = needed.cols;
    }
    if (rowsMatter) {
      ShuffleAhead(rng, 0, rowOrder, nR);
    } else {
      Identity(rowOrder);
    }
    if (colsMatter) {
      ShuffleAhead(rng, 2 * static_cast<std::uint64_t>(nR), colOrder, nC);
    } else {
      Identity(colOrder);
    }
    // Each square is written, and kept when it is a destination.
    const auto keep = [&](int sq) {
      dest_[static_cast<std::size_t>(n)] = static_cast<std::int8_t>(sq);
      n += static_cast<int>((to >> sq) & 1u);
    };
    if (!rook) {
      // A step off the board names no destination: a square beyond the
      // board's rows or columns, or (off an edge column, 8 bits to a row) a
      // square at the other end of a neighbouring row.
      // (Written out: a loop's exit here is a branch the processor misses.)
      const int c1 = colOrder[1] - colBias;
      const int c2 = colOrder[2] - colBias;
      const int c3 = colOrder[3] - colBias;
      const auto keepRow = [&](int place) {
        const int rowBase = from_ + 8 * (rowOrder[static_cast<std::size_t>(place)] - rowBias);
        keep((rowBase + c1) & 63);
        keep((rowBase + c2) & 63);
        keep((rowBase + c3) & 63);
      };
      keepRow(1);
      keepRow(2);
      keepRow(3);
    } else {
      // A slide past the board's edge names no destination; the test does
      // not branch, as whether a slide stays on the board is as good as random.
      const auto keepOnBoard = [&](bool onBoard, int sq) {
        dest_[static_cast<std::size_t>(n)] = static_cast<std::int8_t>(sq & 63);
        n += static_cast<int>(onBoard) & static_cast<int>((to >> (sq & 63)) & 1u);
      };
      const auto rowGroup = [&] {
        for (int j = 1; j <= nC; ++j) {
          const int dc = colOrder[static_cast<std::size_t>(j)] - colBias;
          keepOnBoard(static_cast<unsigned>(c + dc - 1) < static_cast<unsigned>(shape.cols),
                      from_ + dc);
        }
      };
      if (!rowsMatter) {
        // Only slides along the row.
        rowGroup();
      } else {
        for (int i = 1; i <= nR; ++i) {
          const int dr = rowOrder[static_cast<std::size_t>(i)] - rowBias;
          if (dr != 0) {
            // A slide off its row keeps its column: one destination for this row.
            keepOnBoard(static_cast<unsigned>(r + dr - 1) < static_cast<unsigned>(shape.rows),
                        from_ + 8 * dr);
          } else if (colsMatter) {
            rowGroup();
          }
        }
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

LazyListing::Entry LazyListing::At(int i) {
  if (from_ < 0) {
    index_ = i;
    last_ = {place_[static_cast<std::size_t>(i - 1)], kNoSquare};
    return last_;
  }
  // Read up to entry i - 1 of its destination; Next then reads entry i.
  const bool last = i == rules::kMaxMoves && total_ > rules::kMaxMoves;
  const int destination = last ? destinationCount_ - 1 : (i - 1) / perDestination_;
  const int punch = last ? perDestination_ - 1 : (i - 1) % perDestination_;
  LoadPunches(destination);
  for (; leftInDestination_ > perDestination_ - punch; --leftInDestination_) (void)PickPunch();
  index_ = i - 1;
  return Next();
}

void LazyListing::PunchOrder(int place, std::int8_t* out) {
  LoadPunches(place);
  for (int k = 0; k < perDestination_; ++k) out[k] = static_cast<std::int8_t>(PickPunch());
  leftInDestination_ = 0;
  destination_ = -1;
}

int LazyListing::PunchRank(int place, int punch) {
  LoadPunches(place);
  leftInDestination_ = 0;
  destination_ = -1;
  if (perDestination_ == 1) return 0;
  // The candidates of the rows before the punch's in the row order, then
  // those before it in its row in the column order.
  const int base = SquareOf(RowOf(punch), 1);
  int rank = 0;
  for (int i = 0; candidateRows_[static_cast<std::size_t>(i)] != base; ++i) {
    rank += CountSquares((candidates_ >> candidateRows_[static_cast<std::size_t>(i)]) & 0xFFu);
  }
  const int col = ColOf(punch);
  for (int j = 1; punchCols_[static_cast<std::size_t>(j)] != col; ++j) {
    rank += static_cast<int>((candidates_ >> (base + punchCols_[static_cast<std::size_t>(j)] - 1)) &
                             1u);
  }
  return rank;
}

void LazyListing::MoveOn(int i) {
  newDestination_ = true;
  if (i == rules::kMaxMoves && total_ > rules::kMaxMoves) {
    // Entry 300 holds the last candidate: the last punch of the last destination.
    if (destination_ != destinationCount_ - 1) LoadPunches(destinationCount_ - 1);
    while (leftInDestination_ > 0) {
      --leftInDestination_;
      last_.punch = PickPunch();
    }
    return;
  }
  LoadPunches(destination_ + 1);
  --leftInDestination_;
  last_.punch = PickPunch();
}

void LazyListing::LoadPunches(int destination) {
  const rules::BoardShape& shape = masks_->shape;
  const int to = dest_[static_cast<std::size_t>(destination)];
  destination_ = destination;
  leftInDestination_ = perDestination_;
  last_.to = to;
  candidates_ = board_->empty & ~Bit(to);
  // Before the first row: PickPunch enters the first row with a candidate.
  scanRow_ = 0;
  rowPending_ = 0;
  if (perDestination_ == 1) {
    // A single punch square comes first in any order: one row, one column.
    const int sq = std::countr_zero(candidates_);
    candidateRows_[0] = SquareOf(RowOf(sq), 1);
    punchCols_[1] = static_cast<std::int8_t>(ColOf(sq));
    NoColumnsFrom(punchCols_, 2);
    return;
  }
  const std::uint64_t ahead =
      static_cast<std::uint64_t>(destination) * static_cast<std::uint64_t>(PunchDraws(shape));
  // As for the destinations, an order that cannot change the listing is not drawn.
  const OrdersNeeded needed = OrdersFor(candidates_, perDestination_);
  if (needed.rows) {
    ShuffleAhead(punchStream_, ahead, punchRows_, shape.rows);
  } else {
    Identity(punchRows_);
  }
  if (needed.cols) {
    ShuffleAhead(punchStream_, ahead + 2 * static_cast<std::uint64_t>(shape.rows), punchCols_,
                 shape.cols);
  } else {
    Identity(punchCols_);
  }
  // Each row is written, and kept when it holds a candidate.
  int rows = 0;
  for (int i = 1; i <= shape.rows; ++i) {
    const int base = SquareOf(punchRows_[static_cast<std::size_t>(i)], 1);
    candidateRows_[static_cast<std::size_t>(rows)] = base;
    rows += static_cast<int>(((candidates_ >> base) & 0xFFu) != 0);
  }
  NoColumnsFrom(punchCols_, shape.cols + 1);
}

}  // namespace korvaldo::engine
