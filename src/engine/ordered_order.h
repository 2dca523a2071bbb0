// The ordered search's move order: the move found best before in the
// position (the table's hint, ordered_tables.h), the killers, the
// countermoves, the history
// and the static guesses that order the rest, and how a cut-off rewards
// them. Members of OrderedSearch (ordered_search_class.h, which lists the
// search's files); the nodes that use the order are ordered_node.h,
// ordered_leaves.h and ordered_root.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"

namespace korvaldo::engine {

// The history of side's move to `to` punching `punch`: the cut-offs it made.
template <class Hooks>
inline int OrderedSearch<Hooks>::HistoryAt(int side, int to, int punch) const {
  return t_.history[Ix(side)][Ix(to * (kSquareBits + 1) + punch + 1)];
}

// The countermove of side at node p: the move that last cut off a node
// of side's above the frontier after the move that made node p (none at
// the root).
template <class Hooks>
inline OrderedTables::Killer* OrderedSearch<Hooks>::CounterAt(int p, int side) {
  if (p < 2 || into_[Ix(p)].to < 0) return nullptr;
  const OrderedTables::Killer& before = into_[Ix(p)];
  return &t_.counters[Ix(side)][Ix(before.to * (kSquareBits + 1) + before.punch + 1)];
}

// Move (to, punch) of node p, at `height` above the leaves, cut the node
// off: its history grows, it becomes the ply's first killer and, above
// the frontier, the countermove of the move before.
template <class Hooks>
inline void OrderedSearch<Hooks>::Reward(int p, int side, int to, int punch, int height) {
  auto& h = t_.history[Ix(side)][Ix(to * (kSquareBits + 1) + punch + 1)];
  h += height * height;
  if (h > (1 << 20)) {
    for (auto& x : t_.history[Ix(side)]) x /= 2;
  }
  if (height >= 2) {
    if (OrderedTables::Killer* c = CounterAt(p, side)) {
      *c = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
    }
  }
  auto& k = t_.killers[Ix(p)];
  if (k[0].to == to && k[0].punch == punch) return;
  k[1] = k[0];
  k[0] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
}

// Whether the steps of node p (of side) are tried by the static value of
// the positions they lead to: where a miss costs a whole subtree.
template <class Hooks>
inline bool OrderedSearch<Hooks>::ByValue(int p, int side) const {
  return s_.iterDepth - p + 1 >= 3 && side_[Ix(p + 1)] != side;
}

// The order of a step to `to` punching `punch`, by the static value for
// the mover of the position it leads to, then by the history; f is set to
// the step's node and destination.
template <class Hooks>
inline std::int32_t OrderedSearch<Hooks>::ValueOrder(const LeafFrame& f, int side, int to,
                                                     int punch) const {
  const int value = -PlyValue(f.OtherCount(punch), OpenAfterPunch(f.otherRings, punch),
                              f.MoverCount(punch), OpenAfterPunch(f.moverRings, punch));
  return value * 256 + std::min(HistoryAt(side, to, punch), 255);
}

// The order of node p's listed moves: the best move found before first,
// then the killers, then the rest: steps by value where Steps orders them
// so (ByValue), and the root's under king moves; else by the history and a
// guess (a punch next to the other piece, a destination with room around
// it). (The root's moves are then ordered by their work in the iteration
// before, ListRoot.)
template <class Hooks>
inline int OrderedSearch<Hooks>::Order(int p, int side, const BitBoard& here,
                                       OrderedTables::Killer best, Try* moves, int count,
                                       LazyListing& list) {
  const int other = here.piece[Ix(rules::Opponent(side))];
  const SquareSet near = other >= 0 ? masks_.neighbours[Ix(other)] : 0;
  const auto& k = t_.killers[Ix(p)];
  // Under the rook option the history orders the root's steps better than
  // their values do.
  const bool byValue =
      (p > 1 || !shape_.rookOption) && here.piece[Ix(side)] >= 0 && ByValue(p, side);
  LeafFrame& f = frame_;
  if (byValue) f.Begin(masks_, here, side, side_[Ix(p + 1)]);
  for (int i = 1; i <= count; ++i) {
    const LazyListing::Entry e = list.Next();
    std::int32_t order = 0;
    if (e.to == best.to && e.punch == best.punch) {
      order = 1 << 30;
    } else if (e.to == k[0].to && e.punch == k[0].punch) {
      order = 1 << 29;
    } else if (e.to == k[1].to && e.punch == k[1].punch) {
      order = 1 << 28;
    } else if (byValue) {
      if (f.destination != e.to) f.SetDestination(masks_, here, e.to);
      order = ValueOrder(f, side, e.to, e.punch);
    } else {
      const int guess = (e.punch >= 0 && ((near >> e.punch) & 1) != 0 ? 32 : 0) +
                        CountSquares(masks_.neighbours[Ix(e.to)] & here.empty);
      order = (HistoryAt(side, e.to, e.punch) << 6) + guess;
    }
    moves[i - 1] = {static_cast<std::int8_t>(e.to), static_cast<std::int8_t>(e.punch),
                    static_cast<std::int16_t>(i), order};
  }
  std::sort(moves, moves + count, [](const Try& a, const Try& b) { return a.order > b.order; });
  return count;
}

}  // namespace korvaldo::engine
