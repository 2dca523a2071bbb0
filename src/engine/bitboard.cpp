// The masks of a board shape, and a position turned into bits.
#include "engine/bitboard.h"

#include <algorithm>
#include <cstdlib>

namespace korvaldo::engine {

void BuildMasks(const rules::BoardShape& shape, BoardMasks& m) {
  m = BoardMasks{};
  m.shape = shape;
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) m.onBoard |= Bit(SquareOf(r, c));
  }
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) {
      const auto f = static_cast<std::size_t>(SquareOf(r, c));
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          if ((dr != 0 || dc != 0) && rules::IsOnBoard(shape, r + dr, c + dc)) {
            m.neighbours[f] |= Bit(SquareOf(r + dr, c + dc));
          }
        }
      }
      // The four slides, east, south, west, north: as lists, and as the
      // ray masks (east and south towards higher bits, west and north lower).
      const std::array<std::array<int, 2>, 4> steps{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
      const std::array<SquareSet*, 4> rays{&m.raysUp[f][0], &m.raysUp[f][1], &m.raysDown[f][0],
                                           &m.raysDown[f][1]};
      for (std::size_t dir = 0; dir < steps.size(); ++dir) {
        auto& list = m.slides[f][dir];
        list.fill(kNoSlideSquare);
        int nr = r + steps[dir][0];
        int nc = c + steps[dir][1];
        for (std::size_t k = 0; rules::IsOnBoard(shape, nr, nc); ++k) {
          list[k] = static_cast<std::int8_t>(SquareOf(nr, nc));
          *rays[dir] |= Bit(SquareOf(nr, nc));
          nr += steps[dir][0];
          nc += steps[dir][1];
        }
      }
    }
  }
  for (int centre = 0; centre <= kSquareBits; ++centre) {
    const int cr = centre == kUnplacedCentre ? 0 : RowOf(centre);
    const int cc = centre == kUnplacedCentre ? 0 : ColOf(centre);
    auto& ring = m.ring[static_cast<std::size_t>(centre)];
    for (int r = 1; r <= shape.rows; ++r) {
      for (int c = 1; c <= shape.cols; ++c) {
        const int d = std::max(std::abs(r - cr), std::abs(c - cc));
        if (d >= 1 && d <= kRingLimit) ring[static_cast<std::size_t>(d)] |= Bit(SquareOf(r, c));
      }
    }
    auto& disk = m.disk[static_cast<std::size_t>(centre)];
    auto& size = m.diskSize[static_cast<std::size_t>(centre)];
    for (std::size_t d = 1; d <= kRingLimit; ++d) {
      disk[d] = disk[d - 1] | ring[d];
      size[d] = std::popcount(disk[d]);
    }
  }
}

BitBoard FromPosition(const BoardMasks& m, const rules::Position& board) {
  BitBoard b;
  const rules::BoardShape& shape = m.shape;
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) {
      const int v = board.at(r, c);
      if (v == rules::cellEmpty) b.empty |= Bit(SquareOf(r, c));
      if (v == rules::cellHole) b.holes |= Bit(SquareOf(r, c));
    }
  }
  b.emptyCount = static_cast<std::int8_t>(std::popcount(b.empty));
  for (const int side : {rules::kWhite, rules::kBlack}) {
    const int r = board.PieceRow(side);
    const int c = board.PieceCol(side);
    b.piece[static_cast<std::size_t>(side)] =
        rules::IsOnBoard(shape, r, c) ? static_cast<std::int8_t>(SquareOf(r, c)) : kNoSquare;
    if (board.NoMoveFlag(side) != 0) b.noMoveBits |= static_cast<std::uint8_t>(1u << side);
  }
  return b;
}

void MakeReach(const BoardMasks& m, SquareSet empty, int from, Reach& reach) {
  const auto f = static_cast<std::size_t>(from);
  reach.set = Destinations(m, empty, from);
  reach.count = CountSquares(reach.set);
  if (!m.shape.rookOption) {
    // A king's step loses one destination to a punch on it.
    reach.loss.fill(1);
    return;
  }
  // Along each slide, nearest square first: punching the k-th of n squares
  // reached cuts off the n - k + 1 squares from it on. Every square of the
  // slide is written (those past the n reached are never read), so the
  // loop has no branch that depends on the position.
  const std::array<SquareSet, 4> rays{m.raysUp[f][0], m.raysUp[f][1], m.raysDown[f][0],
                                      m.raysDown[f][1]};
  for (std::size_t dir = 0; dir < rays.size(); ++dir) {
    const int n = CountSquares(rays[dir] & reach.set);
    const auto& list = m.slides[f][dir];
#pragma GCC unroll 7
    for (std::size_t k = 0; k < list.size(); ++k) {
      reach.loss[static_cast<std::size_t>(list[k])] =
          static_cast<std::int8_t>(n - static_cast<int>(k));
    }
  }
}

void MakeRingProfile(const BoardMasks& m, int centre, SquareSet holes, RingProfile& r) {
  const auto c = static_cast<std::size_t>(centre);
  const auto rings = static_cast<std::size_t>(OpenRings(m, c, holes));
  r.masks = &m;
  r.centre = centre;
  r.holes = holes;
  r.inside = m.disk[c][rings];
  r.open = 2 * CountSquares(r.inside & ~holes) - m.diskSize[c][rings];
  r.closing = 0;
  for (std::size_t d = 1; d <= rings; ++d) {
    // The last square of a ring that is not a hole.
    const SquareSet open = m.ring[c][d] & ~holes;
    r.closing |= (open & (open - 1)) == 0 ? open : 0;
  }
}

int OpenBeforeRingOf(const RingProfile& r, int punch) {
  const int cr = r.centre == kUnplacedCentre ? 0 : RowOf(r.centre);
  const int cc = r.centre == kUnplacedCentre ? 0 : ColOf(r.centre);
  const auto before = static_cast<std::size_t>(
      std::max(std::abs(RowOf(punch) - cr), std::abs(ColOf(punch) - cc)) - 1);
  const auto c = static_cast<std::size_t>(r.centre);
  const SquareSet disk = r.masks->disk[c][before];
  return 2 * CountSquares(disk & ~r.holes) - r.masks->diskSize[c][before];
}

}  // namespace korvaldo::engine
