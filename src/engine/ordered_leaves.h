// The ordered search's leaves: the one leaf value (Leaf counts it,
// LeafValue does not), the classes of leaves that share a bound, and the
// frontier node, whose moves lead to leaves and which leaves unscored those
// that cannot reach the window. Members of OrderedSearch
// (ordered_search_class.h, which lists the search's files); the proofs that
// spare frontier nodes their streams are ordered_killer_proofs.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"

namespace korvaldo::engine {

// Whether side steps in b and has more candidates than the listing takes.
template <class Hooks>
inline bool OrderedSearch<Hooks>::StepsOverCap(const BitBoard& b, int side) const {
  const int from = b.piece[Ix(side)];
  return b.noMoveBits == 0 && from >= 0 &&
         CountSquares(Destinations(masks_, b.empty, from)) * (b.emptyCount - 1) > rules::kMaxMoves;
}

// A leaf, scored: both sides' moves counted.
template <class Hooks>
inline int OrderedSearch<Hooks>::Leaf(int p, const BitBoard& leaf) {
  ++s_.evalCount;
  hooks_.OnEvaluated(s_);
  return LeafValue(p, leaf);
}

// The same, not counted.
template <class Hooks>
inline int OrderedSearch<Hooks>::LeafValue(int p, const BitBoard& leaf) const {
  const int side = side_[Ix(p)];
  const int other = rules::Opponent(side);
  const int count = CountMoves(masks_, leaf, side);
  const int otherCount = count < 1 ? 0 : CountMoves(masks_, leaf, other);
  return PlyValueBits(masks_, leaf, side, count, other, otherCount);
}

// Splits punch squares `punches` (none closing a ring) of the destination
// f is set to into classes, by the mover's reach, the other piece's reach
// and the rings counted around each; puts them in `out` highest bound
// first and returns how many there are. The bound is exact under king
// moves (a punch takes one destination away); under the rook option a
// punch takes at least one of the mover's and at most the longest cut
// slide of the other piece's.
template <class Hooks>
inline int OrderedSearch<Hooks>::LeafClasses(const LeafFrame& f, SquareSet punches,
                                             std::array<LeafClass, 16>& out) const {
  const bool placed = f.otherSquare >= 0;
  const SquareSet moverReach = f.moverReach.set;
  const SquareSet otherReach = placed ? f.otherReach.set : 0;
  const SquareSet moverInside = f.moverRings.inside;
  const SquareSet otherInside = f.otherRings.inside;
  int n = 0;
  for (int c = 0; c < 16 && punches != 0; ++c) {
    const bool inMover = (c & 1) != 0;
    const bool inOther = (c & 2) != 0;
    const bool inMoverRings = (c & 4) != 0;
    const bool inOtherRings = (c & 8) != 0;
    const SquareSet set =
        punches & (inMover ? moverReach : ~moverReach) & (inOther ? otherReach : ~otherReach) &
        (inMoverRings ? moverInside : ~moverInside) & (inOtherRings ? otherInside : ~otherInside);
    if (set == 0) continue;
    punches &= ~set;
    const int moverMost = f.Capped(f.moverReach.count - (inMover ? 1 : 0));
    int otherLeast = f.emptyAfter;
    if (placed) {
      int loss = inOther ? 1 : 0;
      if (inOther && shape_.rookOption) {
        for (SquareSet q = set; q != 0; q &= q - 1) {
          loss = std::max<int>(loss, f.otherReach.loss[Ix(std::countr_zero(q))]);
        }
      }
      otherLeast = f.Capped(f.otherReach.count - loss);
    }
    const int most = -PlyValue(otherLeast, f.otherRings.open - (inOtherRings ? 2 : 0), moverMost,
                               f.moverRings.open - (inMoverRings ? 2 : 0));
    int j = n++;
    for (; j > 0 && out[Ix(j - 1)].most < most; --j) out[Ix(j)] = out[Ix(j - 1)];
    out[Ix(j)] = {set, most};
  }
  return n;
}

// A node whose moves lead to leaves. Its leaves need no stream: without
// the cap every destination takes every punch square; over it, the
// listing says which 300 moves are listed. A destination, or a punch, whose
// counted moves show that its leaves cannot beat the window is left
// unscored.
// With `everyCandidate`, the leaves of every candidate are taken, listed
// or not (a value below alpha then bounds the listed ones too).
template <class Hooks>
inline int OrderedSearch<Hooks>::Frontier(int p, int alpha, int beta, OrderedTables::Killer hint,
                                          bool& capped, OrderedTables::Killer& bestMove,
                                          bool everyCandidate) {
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  const int from = here.piece[Ix(side)];
  capped = false;
  if (here.noMoveBits != 0) return kLossValue;
  int best = kLossValue;
  int skipped = kLossValue;  // the most that the leaves not scored can give
  if (from < 0 || side_[Ix(p + 1)] == side) {
    // Placements (no more than the squares) and any node whose leaves
    // keep the side to move: every leaf scored.
    LazyListing& list = listing_[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = list.List(masks_, here, side, stream);
    capped = list.Total() > rules::kMaxMoves;
    for (int i = 1; i <= count; ++i) {
      if (Stopped()) return 0;
      const LazyListing::Entry e = list.Next();
      BitBoard child = here;
      MakeBitMove(child, side, list.From(), e.to, e.punch);
      const int v = -Leaf(p + 1, child);
      if (v > best) {
        best = v;
        bestMove = {static_cast<std::int8_t>(e.to), static_cast<std::int8_t>(e.punch)};
        if (best >= beta) break;
      }
    }
    return best;
  }
  const SquareSet dests = Destinations(masks_, here.empty, from);
  const int perDestination = here.emptyCount - 1;
  const int total = CountSquares(dests) * perDestination;
  if (total < 1) return kLossValue;
  // The move found best before and the killers first, each scored as a
  // leaf of its own: a node is mostly cut off by one of them, and then
  // needs neither the punch orders of its listing nor the leaves' frame.
  capped = total > rules::kMaxMoves;
  const bool listedAll = !capped || everyCandidate;
  LazyListing& list = listing_[Ix(p)];
  bool listed = false;
  const auto inListing = [&](int to, int punch) {
    if (((dests >> to) & 1) == 0 || ((here.empty >> punch) & 1) == 0 || punch == to) {
      return false;
    }
    if (listedAll) return true;
    if (!listed) {
      rules::Rng stream(key_[Ix(p)]);
      (void)list.List(masks_, here, side, stream);
      listed = true;
    }
    const int n = list.DestinationCount();
    int d = 0;
    while (list.DestinationAt(d) != to) ++d;
    const int firstEntry = d * perDestination;
    if (firstEntry + perDestination < rules::kMaxMoves) return true;
    const bool last = d == n - 1;
    if (firstEntry >= rules::kMaxMoves - 1 && !last) return false;
    const int kept = std::max(0, std::min(perDestination, rules::kMaxMoves - 1 - firstEntry));
    const int rank = list.PunchRank(d, punch);
    return rank < kept || (last && rank == perDestination - 1);
  };
  const auto& k = t_.killers[Ix(p)];
  std::array<OrderedTables::Killer, 3> first{};
  int tried = 0;
  for (const OrderedTables::Killer& mv : {hint, k[0], k[1]}) {
    if (mv.to < 0 || mv.punch < 0) continue;
    bool again = false;
    for (int j = 0; j < tried; ++j) {
      again = again || (first[Ix(j)].to == mv.to && first[Ix(j)].punch == mv.punch);
    }
    if (again || !inListing(mv.to, mv.punch)) continue;
    first[Ix(tried++)] = mv;
    if (Stopped()) return 0;
    BitBoard child = here;
    MakeBitMove(child, side, from, mv.to, mv.punch);
    const int v = -Leaf(p + 1, child);
    if (v > best) {
      best = v;
      bestMove = mv;
      if (best >= beta) {
        Reward(p, side, mv.to, mv.punch, 1);
        return best;
      }
    }
  }
  // The punch squares each destination takes, by place.
  StepMoves& m = steps_[Ix(p)];
  if (!listedAll) {
    (void)SetUpStep(p, here, side, m, listed);
  } else {
    m.count = 0;
    for (SquareSet d = dests; d != 0; d &= d - 1) {
      const int to = std::countr_zero(d);
      m.to[Ix(m.count)] = static_cast<std::int8_t>(to);
      m.punches[Ix(m.count++)] = here.empty & ~Bit(to);
    }
  }
  LeafFrame& f = frame_;
  f.Begin(masks_, here, side, side_[Ix(p + 1)]);
  // What a leaf gives this node: the other side is to move there.
  const auto score = [&](int punch) {
    return -PlyValue(f.OtherCount(punch), OpenAfterPunch(f.otherRings, punch), f.MoverCount(punch),
                     OpenAfterPunch(f.moverRings, punch));
  };
  // The most a destination's leaves can give: the mover's moves can only
  // drop with the punch, the other side's by no more than one punch takes
  // (one square under king moves, the rest of a slide under the rook
  // option).
  const auto bound = [&](int to) {
    const SquareSet empty = f.emptyBase & ~Bit(to);
    int otherLeast = f.emptyAfter;
    if (f.otherSquare >= 0) {
      const SquareSet reach = Destinations(masks_, empty, f.otherSquare);
      int loss = reach != 0 ? 1 : 0;
      if (shape_.rookOption) {
        const auto o = Ix(f.otherSquare);
        for (const SquareSet ray : {masks_.raysUp[o][0], masks_.raysUp[o][1], masks_.raysDown[o][0],
                                    masks_.raysDown[o][1]}) {
          loss = std::max(loss, CountSquares(ray & reach));
        }
      }
      otherLeast = f.Capped(CountSquares(reach) - loss);
    }
    // The other side is to move at the leaves: without a move it loses first.
    if (otherLeast < 1) return kWinValue;
    const int moverMost = f.Capped(CountSquares(Destinations(masks_, empty, to)));
    return -PlyValue(otherLeast, 0, moverMost, kOpenSpan);
  };
  // A leaf scored, or left out when its counts show it cannot beat what
  // the node has.
  bool cut = false;
  const auto tryLeaf = [&](int to, int punch) {
    if (Stopped()) return;
    const int moverCount = f.MoverCount(punch);
    const int otherCount = f.OtherCount(punch);
    if (otherCount >= 1 && moverCount >= 1) {
      const int most = -PlyValue(otherCount, 0, moverCount, kOpenSpan);
      if (most <= std::max(alpha, best)) {
        skipped = std::max(skipped, most);
        return;
      }
    }
    ++s_.evalCount;
    hooks_.OnEvaluated(s_);
    const int v = score(punch);
    if (v > best) {
      best = v;
      bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
      if (best >= beta) cut = true;
    }
  };
  // The same, then whether the node is done: stopped, or cut off.
  const auto done = [&](int to, int punch) {
    tryLeaf(to, punch);
    if (cut) Reward(p, side, to, punch, 1);
    return s_.searchAbort || cut;
  };
  // Then the destinations by the most their leaves can give.
  std::array<int, kMaxDestinations> order{};
  std::array<int, kMaxDestinations> most{};
  int n = 0;
  for (int d = 0; d < m.count; ++d) {
    if (m.punches[Ix(d)] == 0) continue;
    const int v = bound(m.to[Ix(d)]);
    int j = n++;
    for (; j > 0 && most[Ix(j - 1)] < v; --j) {
      order[Ix(j)] = order[Ix(j - 1)];
      most[Ix(j)] = most[Ix(j - 1)];
    }
    order[Ix(j)] = d;
    most[Ix(j)] = v;
  }
  for (int j = 0; j < n; ++j) {
    if (most[Ix(j)] <= std::max(alpha, best)) {
      // Neither this destination nor any after it can beat the node's best.
      skipped = std::max(skipped, most[Ix(j)]);
      break;
    }
    const int d = order[Ix(j)];
    const int to = m.to[Ix(d)];
    f.SetDestination(masks_, here, to);
    // The punch squares not tried yet.
    SquareSet all = m.punches[Ix(d)];
    for (int i = 0; i < tried; ++i) {
      if (first[Ix(i)].to == to) all &= ~Bit(first[Ix(i)].punch);
    }
    // A punch that closes a ring of either piece is scored alone; every
    // other leaf's value follows from which of four sets its punch lies
    // in (the mover's and the other piece's reach, the rings counted
    // around each), so the leaves are taken by class, the class of the
    // highest bound first. Under king moves the bound is the value of
    // every leaf of the class, and one of them is scored for all.
    const SquareSet closing = all & (f.moverRings.closing | f.otherRings.closing);
    for (SquareSet q = closing; q != 0; q &= q - 1) {
      if (done(to, std::countr_zero(q))) return s_.searchAbort ? 0 : best;
    }
    std::array<LeafClass, 16> classes{};
    const int n = LeafClasses(f, all & ~closing, classes);
    for (int c = 0; c < n; ++c) {
      const LeafClass& lc = classes[Ix(c)];
      if (lc.most <= std::max(alpha, best)) {
        // Neither this class nor any after it can beat the node's best.
        skipped = std::max(skipped, lc.most);
        break;
      }
      for (SquareSet q = lc.punches; q != 0; q &= q - 1) {
        if (done(to, std::countr_zero(q))) return s_.searchAbort ? 0 : best;
        // The others of an exact class have the same value.
        if (!shape_.rookOption) break;
      }
    }
  }
  return std::max(best, skipped);
}

}  // namespace korvaldo::engine
