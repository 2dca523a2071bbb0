// The ordered search's frontier proofs: the children of a height-2 node,
// frontier nodes, shown to reach beta through their killers' punch squares
// without their streams, one at a time (ProveFrontierCut) or for all of a
// destination's moves at once from leaves they share (SharedKillerCuts).
// Members of OrderedSearch (ordered_search_class.h, which lists the search's
// files); the frontier node itself is ordered_leaves.h, and the height-2
// node that asks for the proofs is Steps in ordered_node.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"

namespace korvaldo::engine {

// Of a step's moves to `destinations` destinations with `perDestination`
// punch squares each, on how many destinations a leaf must be shown for one
// of them surely to be listed, whatever the listing's order. Below the cap
// every move is listed; over it the listing keeps the first 299 candidates
// (and the last), so it keeps the destinations whose moves all come among
// those whole, and leaves out no more than the others.
constexpr int DestinationsToShow(int destinations, int perDestination) {
  if (destinations * perDestination <= rules::kMaxMoves) return 1;
  const int whole = (rules::kMaxMoves - 1) / perDestination;
  return destinations - whole + 1;
}

// Whether the children of node p, frontier nodes, can be valued without
// their streams: the other side steps at them, and the side to move at
// their leaves is the first again.
template <class Hooks>
inline bool OrderedSearch<Hooks>::StreamlessChildren(int p) const {
  const BitBoard& b = node_[Ix(p)];
  const int child = side_[Ix(p + 1)];
  return b.noMoveBits == 0 && child != side_[Ix(p)] && b.piece[Ix(child)] >= 0 &&
         side_[Ix(p + 2)] != child;
}

// The value for node p (height 2) of the move that made node_[p + 1], a
// frontier node, tried as the k-th move with the window (floor, beta), when
// it can be had without the child's stream: a cut-off its killers prove;
// below the cap, the node searched as SearchChild would; over it, a value
// of every candidate leaf (listed or not) that fails low, as a value over
// the listed ones does. False when the node needs its stream.
// With `shared`, SharedKillerCuts has tried the move with the killers'
// punch squares `sharedPunches`.
template <class Hooks>
inline bool OrderedSearch<Hooks>::FrontierChild(int p, int to, int punch, bool shared,
                                                SquareSet sharedPunches, int k, int floor, int beta,
                                                bool& capped, int& v) {
  const int q = p + 1;
  if (!StreamlessChildren(p)) return false;
  int proved = 0;
  // (The punch squares tried need not be tried again.)
  if (!shared) {
    const int killerPunch = t_.killers[Ix(q)][0].punch;
    if (SharedKillerCut(p, to, punch, -floor, proved, capped)) {
      v = -proved;
      return true;
    }
    sharedPunches = killerPunch >= 0 ? Bit(killerPunch) : 0;
  }
  if (!s_.searchAbort && ProveFrontierCut(q, -floor, proved, capped, sharedPunches)) {
    v = -proved;
    return true;
  }
  if (s_.searchAbort) return false;
  OrderedTables::Killer move{};
  bool over = false;
  if (StepsOverCap(node_[Ix(q)], side_[Ix(q)])) {
    // Every candidate below the cut-off of node p: so are the listed ones.
    const int u = Frontier(q, -beta, -beta + 1, {}, over, move, true);
    if (s_.searchAbort || u > -beta) return false;
    v = -u;
  } else {
    v = TriedInTurn(k, floor, beta, over,
                    [&](int a, int b, bool& below) { return Frontier(q, a, b, {}, below, move); });
  }
  if (s_.searchAbort) return false;
  capped = capped || over;
  return true;
}

// Sets up the leaves of node p's moves to `to` with a killer's punch
// square at the child's ply.
template <class Hooks>
inline void OrderedSearch<Hooks>::BeginKillerLeaves(int p, int to, int punch) {
  KillerLeaves& k = killerLeaves_;
  if (k.to == to && k.punch == punch) return;
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  k.to = to;
  k.punch = punch;
  k.from = here.piece[Ix(side_[Ix(p + 1)])];
  k.stepped = (here.empty | Bit(here.piece[Ix(side)])) & ~Bit(to);
  k.built = 0;
  if (k.punch >= 0) MakeRingProfile(masks_, to, here.holes | Bit(k.punch), k.stepperRings);
}

// Whether the child that move (to, punch) of node p (height 2) leads to,
// a frontier node, surely reaches beta through the killer's punch square
// set up with BeginKillerLeaves, shown as ProveFrontierCut shows it; then
// `least` is the least value shown, `over` whether the child has more
// candidates than the listing takes and `shownAt` a destination shown.
template <class Hooks>
inline bool OrderedSearch<Hooks>::KillerProof(int p, int punch, int beta, int& least, bool& over,
                                              int& shownAt) {
  KillerLeaves& k = killerLeaves_;
  const int killerPunch = k.punch;
  if (killerPunch < 0 || killerPunch == punch || ((k.stepped >> killerPunch) & 1) == 0) {
    return false;
  }
  const BitBoard& here = node_[Ix(p)];
  const SquareSet dests = Destinations(masks_, k.stepped & ~Bit(punch), k.from);
  const int perDestination = here.emptyCount - 2;
  const int n = CountSquares(dests);
  if (n * perDestination < 1) return false;
  over = n * perDestination > rules::kMaxMoves;
  const int need = DestinationsToShow(n, perDestination);
  // The leaves' punch squares per destination.
  const int punchFactor = perDestination - 1;
  const auto capTo = [&](int destinations) {
    const int c = destinations * punchFactor;
    return c > rules::kMaxMoves ? rules::kMaxMoves : c;
  };
  SquareSet left = dests & ~Bit(killerPunch);
  const int killerTo = t_.killers[Ix(p + 1)][0].to;
  int shown = 0;
  int leftCount = CountSquares(left);
  least = kWinValue;
  while (left != 0 && shown < need && shown + leftCount >= need) {
    // The killer's own destination first.
    const int d =
        killerTo >= 0 && ((left >> killerTo) & 1) != 0 ? killerTo : std::countr_zero(left);
    left &= ~Bit(d);
    --leftCount;
    const auto& leaf = KillerLeaf(p, d);
    ++s_.evalCount;
    hooks_.OnEvaluated(s_);
    // The other side is to move at the leaf: without a move it loses first.
    const int stepperReach = ReachAfterPunch(leaf.stepper, punch);
    int v = kWinValue;
    if (stepperReach >= 1 && punchFactor >= 1) {
      v = -PlyValue(capTo(stepperReach), OpenAfterPunch(k.stepperRings, punch),
                    capTo(ReachAfterPunch(leaf.mover, punch)),
                    OpenAfterPunch(leaf.moverRings, punch));
    }
    if (v >= beta) {
      least = std::min(least, v);
      if (shown++ == 0) shownAt = d;
    }
  }
  return shown >= need;
}

// Whether the child that move (to, punch) of node p (height 2) leads to
// surely reaches beta through the killer's punch square; `value` is then
// a value at or above beta that the child's value is at least.
template <class Hooks>
inline bool OrderedSearch<Hooks>::SharedKillerCut(int p, int to, int punch, int beta, int& value,
                                                  bool& capped) {
  BeginKillerLeaves(p, to, t_.killers[Ix(p + 1)][0].punch);
  bool over = false;
  int shownAt = kNoSquare;
  if (!KillerProof(p, punch, beta, value, over, shownAt)) return false;
  Reward(p + 1, side_[Ix(p + 1)], shownAt, killerLeaves_.punch, 1);
  capped = capped || over;
  return true;
}

// The leaf made for destination d of the other piece, set up.
template <class Hooks>
inline auto OrderedSearch<Hooks>::KillerLeaf(int p, int d) -> typename KillerLeaves::Base& {
  KillerLeaves& k = killerLeaves_;
  auto& leaf = k.at[Ix(d)];
  if (((k.built >> d) & 1) == 0) {
    k.built |= Bit(d);
    const SquareSet empty = (k.stepped | Bit(k.from)) & ~Bit(d) & ~Bit(k.punch);
    MakeReach(masks_, empty, d, leaf.mover);
    MakeReach(masks_, empty, k.to, leaf.stepper);
    MakeRingProfile(masks_, d, node_[Ix(p)].holes | Bit(k.punch), leaf.moverRings);
  }
  return leaf;
}

// The punch squares among `punches` of node p's moves to `to` whose
// children SharedKillerCut shows to reach beta, with the killer's punch
// square `killerPunch`; `most` becomes the most any of them gives node p,
// `mostPunch` its punch square. Under king moves only.
//
// A punch takes one destination from a piece whose reach holds it, so a
// leaf's value follows from which of the two reaches and the two counted
// rings the node's punch lies in: each destination's leaves at or above
// beta are a set of the node's punch squares, found a class at a time, and
// a punch is shown when enough of those sets hold it. The children are
// then given beta itself.
template <class Hooks>
inline SquareSet OrderedSearch<Hooks>::SharedKillerCuts(int p, int to, int killerPunch,
                                                        SquareSet punches, int beta, bool& capped,
                                                        int& most, int& mostPunch) {
  BeginKillerLeaves(p, to, killerPunch);
  return KingKillerCuts(p, punches, beta, capped, most, mostPunch);
}

// The rings of the other piece at destination d in the leaves of
// KillerLeaves.
template <class Hooks>
inline const RingProfile& OrderedSearch<Hooks>::MoverRings(int p, int d) {
  KillerLeaves& k = killerLeaves_;
  if (k.ringsPunch != k.punch) {
    k.ringsPunch = k.punch;
    k.ringsBuilt = 0;
  }
  if (((k.ringsBuilt >> d) & 1) == 0) {
    k.ringsBuilt |= Bit(d);
    MakeRingProfile(masks_, d, node_[Ix(p)].holes | Bit(k.punch), k.moverRings[Ix(d)]);
  }
  return k.moverRings[Ix(d)];
}

template <class Hooks>
inline SquareSet OrderedSearch<Hooks>::KingKillerCuts(int p, SquareSet punches, int beta,
                                                      bool& capped, int& most, int& mostPunch) {
  const KillerLeaves& k = killerLeaves_;
  const int killerPunch = k.punch;
  if (killerPunch < 0 || ((k.stepped >> killerPunch) & 1) == 0) return 0;
  punches &= ~Bit(killerPunch);
  const BitBoard& here = node_[Ix(p)];
  // The other piece's destinations before the node's punch; the punch
  // takes away the one it lands on.
  const SquareSet dests = Destinations(masks_, k.stepped, k.from);
  const int perDestination = here.emptyCount - 2;
  const int n = CountSquares(dests);
  const auto need = [&](int count) {
    return count * perDestination < 1 ? kSquareBits + 1 : DestinationsToShow(count, perDestination);
  };
  const int punchFactor = perDestination - 1;
  const auto capTo = [&](int destinations) {
    const int c = destinations * punchFactor;
    return c > rules::kMaxMoves ? rules::kMaxMoves : c;
  };
  // atLeast[j]: the punch squares at or above beta on j destinations or more.
  std::array<SquareSet, kMaxDestinations + 2> atLeast{};
  atLeast[0] = ~SquareSet{0};
  int sets = 0;
  const auto shownOn = [&](int j) { return j <= sets ? atLeast[Ix(j)] : SquareSet{0}; };
  // A punch on one of those destinations takes it away.
  const int needBeside = need(n), needOn = need(n - 1);
  const auto shown = [&] {
    return punches & ((~dests & shownOn(needBeside)) | (dests & shownOn(needOn)));
  };
  // The killer's own destination first.
  int killerTo = kNoSquare;
  for (const OrderedTables::Killer& kk : t_.killers[Ix(p + 1)]) {
    if (kk.punch == killerPunch && killerTo < 0) killerTo = kk.to;
  }
  for (SquareSet t = dests & ~Bit(killerPunch); t != 0;) {
    // (Punch squares shown already need no more leaves.)
    const SquareSet done = shown();
    if (done == punches) break;
    const int d = killerTo >= 0 && ((t >> killerTo) & 1) != 0 ? killerTo : std::countr_zero(t);
    t &= ~Bit(d);
    // The leaf where the other piece moves to d, but for the node's punch.
    const SquareSet empty = (k.stepped | Bit(k.from)) & ~Bit(d) & ~Bit(killerPunch);
    const SquareSet moverSet = masks_.neighbours[Ix(d)] & empty;
    const SquareSet stepperSet = masks_.neighbours[Ix(k.to)] & empty;
    const int moverReach = CountSquares(moverSet);
    const int stepperReach = CountSquares(stepperSet);
    const SquareSet domain = punches & ~done & ~Bit(d);
    const RingProfile& mr = MoverRings(p, d);
    const RingProfile& sr = k.stepperRings;
    const auto value = [&](int moverReach, int stepperReach, int open) {
      ++s_.evalCount;
      hooks_.OnEvaluated(s_);
      // The stepper is to move at the leaf: without a move it loses first.
      if (stepperReach < 1 || punchFactor < 1) return kWinValue;
      return -PlyValue(capTo(stepperReach), 0, capTo(moverReach), open);
    };
    SquareSet good = 0;
    const SquareSet closing = domain & (mr.closing | sr.closing);
    for (SquareSet q = closing; q != 0; q &= q - 1) {
      const int punch = std::countr_zero(q);
      if (value(moverReach - static_cast<int>((moverSet >> punch) & 1),
                stepperReach - static_cast<int>((stepperSet >> punch) & 1),
                OpenAfterPunch(mr, punch) - OpenAfterPunch(sr, punch)) >= beta) {
        good |= Bit(punch);
      }
    }
    SquareSet rest = domain & ~closing;
    for (int c = 0; c < 16 && rest != 0; ++c) {
      const bool inMover = (c & 1) != 0, inStepper = (c & 2) != 0;
      const bool inMoverRings = (c & 4) != 0, inStepperRings = (c & 8) != 0;
      const SquareSet set =
          rest & (inMover ? moverSet : ~moverSet) & (inStepper ? stepperSet : ~stepperSet) &
          (inMoverRings ? mr.inside : ~mr.inside) & (inStepperRings ? sr.inside : ~sr.inside);
      if (set == 0) continue;
      rest &= ~set;
      if (value(moverReach - (inMover ? 1 : 0), stepperReach - (inStepper ? 1 : 0),
                (mr.open - (inMoverRings ? 2 : 0)) - (sr.open - (inStepperRings ? 2 : 0))) >=
          beta) {
        good |= set;
      }
    }
    ++sets;
    for (int j = sets; j >= 1; --j) atLeast[Ix(j)] |= atLeast[Ix(j - 1)] & good;
  }
  const SquareSet proved = shown();
  if (proved == 0) return 0;
  // The children over the cap.
  if ((n * perDestination > rules::kMaxMoves && (proved & ~dests) != 0) ||
      ((n - 1) * perDestination > rules::kMaxMoves && (proved & dests) != 0)) {
    capped = true;
  }
  if (-beta > most) {
    most = -beta;
    mostPunch = std::countr_zero(proved);
  }
  return proved;
}

// Whether frontier node q, whose side steps, surely reaches beta through
// its killers, found without its stream; `value` is then a value at or
// above beta that the node's value is at least. Below the cap a killer
// leaf at or above beta is listed. Over it the listing keeps the first
// destinations in its order whole (the first 299 entries), so a leaf at
// or above beta on more destinations than can lie outside those is
// listed on one of them, whatever the order: the killers' punch squares
// are tried on the other destinations until that is shown or cannot be.
// Killers with a punch square in `tried` are left out.
template <class Hooks>
inline bool OrderedSearch<Hooks>::ProveFrontierCut(int q, int beta, int& value, bool& capped,
                                                   SquareSet tried) {
  const BitBoard& here = node_[Ix(q)];
  const int side = side_[Ix(q)];
  const int from = here.piece[Ix(side)];
  const SquareSet dests = Destinations(masks_, here.empty, from);
  const int perDestination = here.emptyCount - 1;
  const int n = CountSquares(dests);
  if (n * perDestination < 1) return false;
  const bool over = n * perDestination > rules::kMaxMoves;
  // The destinations a leaf at or above beta must be shown on.
  const int need = DestinationsToShow(n, perDestination);
  // The node is left to the whole search as it stands: a stop is seen there.
  const auto scored = [&](int to, int punch, int& v) {
    if (Stopped()) return false;
    BitBoard leaf = here;
    MakeBitMove(leaf, side, from, to, punch);
    v = -Leaf(q + 1, leaf);
    return v >= beta;
  };
  const auto& k = t_.killers[Ix(q)];
  for (int j = 0; j < 2; ++j) {
    const OrderedTables::Killer mv = k[Ix(j)];
    if (mv.to < 0 || mv.punch < 0 || ((tried >> mv.punch) & 1) != 0 ||
        ((dests >> mv.to) & 1) == 0 || ((here.empty >> mv.punch) & 1) == 0 || mv.punch == mv.to) {
      continue;
    }
    int v = 0;
    if (!scored(mv.to, mv.punch, v)) {
      if (s_.searchAbort) return false;
      continue;
    }
    int least = v;
    int shown = 1;
    int left = n - 1;  // destinations not tried with this punch
    for (SquareSet d = dests & ~Bit(mv.to); d != 0 && shown < need && shown + left >= need;
         d &= d - 1) {
      --left;
      const int to = std::countr_zero(d);
      if (to == mv.punch) continue;
      if (scored(to, mv.punch, v)) {
        least = std::min(least, v);
        ++shown;
      } else if (s_.searchAbort) {
        return false;
      }
    }
    if (shown < need) continue;
    Reward(q, side, mv.to, mv.punch, 1);
    capped = capped || over;
    value = least;
    return true;
  }
  return false;
}

}  // namespace korvaldo::engine
