// The ordered search's inner node: Node picks the loop for its kind, one
// for placements and one for steps (a frontier node is ordered_leaves.h);
// the listing indices of a step's moves, worked out only for the moves
// searched; and the pieces of a node searched move by move on several
// threads (ordered_split.cpp). Members of OrderedSearch
// (ordered_search_class.h, which lists the search's files).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/node_stream.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"

namespace korvaldo::engine {

// Below the root, for a node searched move by move on several threads:
// makes move m of the node at ply p (the root, or a node EnterMove made),
// giving the node at ply p + 1.
template <class Hooks>
inline void OrderedSearch<Hooks>::EnterMove(int p, const Try& m) {
  BitBoard& child = node_[Ix(p + 1)];
  child = node_[Ix(p)];
  MakeBitMove(child, side_[Ix(p)], node_[Ix(p)].piece[Ix(side_[Ix(p)])], m.to, m.punch);
  key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], m.index);
  into_[Ix(p + 1)] = {m.to, m.punch};
}

// The value for the node at ply p of its move m, searched with that node's
// window (alpha, beta), fail-soft. The node's moves must not lead to leaves.
template <class Hooks>
inline int OrderedSearch<Hooks>::SearchMoveAt(int p, const Try& m, int alpha, int beta) {
  EnterMove(p, m);
  bool capped = false;
  return -Node(p + 1, -beta, -alpha, capped);
}

// The moves of the node at ply p in the order they are tried in, each with
// its listing index; the count (0: the side has no move).
template <class Hooks>
inline int OrderedSearch<Hooks>::ListMovesAt(int p, Try* out) {
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  OrderedTables::Killer hint{};
  OrderedTables::Entry e;
  if (v_.Find(PositionKey(here, side, shape_.rookOption), e) && e.hasMove) hint = {e.to, e.punch};
  LazyListing& list = listing_[Ix(p)];
  rules::Rng stream(key_[Ix(p)]);
  const int count = list.List(masks_, here, side, stream);
  if (count > 0) (void)Order(p, side, here, hint, out, count, list);
  return count;
}

// The exact value of the node at ply p from the table, when it holds one
// for the plies below it in this iteration.
template <class Hooks>
inline bool OrderedSearch<Hooks>::ExactAt(int p, int& value) const {
  OrderedTables::Entry e;
  if (!v_.Find(PositionKey(node_[Ix(p)], side_[Ix(p)], shape_.rookOption), e)) return false;
  if (e.depth != s_.iterDepth - p + 1 || e.bound != OrderedTables::Bound::kExact) return false;
  value = e.value;
  return true;
}

// The best move m of the node at ply p, kept for the order of later
// searches of it; after a cut-off, a killer and in the history too.
template <class Hooks>
inline void OrderedSearch<Hooks>::KeepBestAt(int p, const Try& m, bool cut) {
  const int side = side_[Ix(p)];
  v_.Store(PositionKey(node_[Ix(p)], side, shape_.rookOption), -1, 0, m.to, m.punch, true);
  if (cut) Reward(p, side, m.to, m.punch, s_.iterDepth - p + 1);
}

// The best move m of the node at ply p, searched with the window (alpha,
// beta), which gave the node `value`: kept for the line of play when the
// value is exact (a win is, even at or above beta).
template <class Hooks>
inline void OrderedSearch<Hooks>::KeepLineAt(int p, const Try& m, int value, int alpha, int beta) {
  if (value > alpha && (value < beta || value == kWinValue)) {
    v_.KeepLine(key_[Ix(p)], value, m.to, m.punch);
  }
}

// The value for the node above of the move that made node_[p] (a leaf
// when the iteration ends above it), searched with the window (alpha, beta)
// of the node above.
template <class Hooks>
inline int OrderedSearch<Hooks>::Child(int p, int alpha, int beta) {
  if (s_.iterDepth < p) return -Leaf(p, node_[Ix(p)]);
  bool capped = false;
  return -Node(p, -beta, -alpha, capped);
}

// Lists node p's step moves from its stream (for the destinations' order
// and the cap), unless `listed` says they were; returns the number of
// moves listed.
template <class Hooks>
inline int OrderedSearch<Hooks>::SetUpStep(int p, const BitBoard& here, int side, StepMoves& m,
                                           bool listed) {
  LazyListing& list = listing_[Ix(p)];
  rules::Rng stream(key_[Ix(p)]);
  const int count = listed ? list.Count() : list.List(masks_, here, side, stream);
  m.from = list.From();
  m.count = list.DestinationCount();
  m.perDestination = list.PerDestination();
  m.capped = list.Total() > rules::kMaxMoves;
  m.indexed = 0;
  m.ranked = 0;
  for (int d = 0; d < m.count; ++d) {
    const int to = list.DestinationAt(d);
    m.to[Ix(d)] = static_cast<std::int8_t>(to);
    const int first = d * m.perDestination;  // entries before this destination's
    const bool last = d == m.count - 1;
    if (!m.capped || first + m.perDestination < rules::kMaxMoves) {
      m.punches[Ix(d)] = here.empty & ~Bit(to);
      continue;
    }
    // Over the cap: the punch squares that come first in the listing's
    // order, and the last destination's last one.
    m.punches[Ix(d)] = 0;
    if (first >= rules::kMaxMoves - 1 && !last) continue;
    std::array<std::int8_t, kSquareBits> order{};
    IndexDestination(p, m, d, order.data());
    const int kept = std::max(0, std::min(m.perDestination, rules::kMaxMoves - 1 - first));
    for (int k = 0; k < kept; ++k) m.punches[Ix(d)] |= Bit(order[Ix(k)]);
    if (last) m.punches[Ix(d)] |= Bit(order[Ix(m.perDestination - 1)]);
  }
  return count;
}

// The listing indices of destination d's moves.
template <class Hooks>
inline void OrderedSearch<Hooks>::IndexDestination(int p, StepMoves& m, int d) {
  if (((m.indexed >> d) & 1u) != 0) return;
  std::array<std::int8_t, kSquareBits> order{};
  IndexDestination(p, m, d, order.data());
}

// The same, with the punch squares in the listing's order.
template <class Hooks>
inline void OrderedSearch<Hooks>::IndexDestination(int p, StepMoves& m, int d, std::int8_t* order) {
  m.indexed |= 1u << d;
  listing_[Ix(p)].PunchOrder(d, order);
  const int first = d * m.perDestination;
  for (int k = 0; k < m.perDestination; ++k) {
    // Over the cap every later candidate lands on entry 300.
    m.index[Ix(d)][Ix(order[Ix(k)])] =
        static_cast<std::int16_t>(std::min(first + k + 1, rules::kMaxMoves));
  }
}

// The listing index of move (d, punch): the first asked for at a
// destination is ranked alone, as a node is often cut off after it; from
// the second on, the destination's indices are all worked out at once.
template <class Hooks>
inline int OrderedSearch<Hooks>::IndexOf(int p, StepMoves& m, int d, int punch) {
  if (((m.indexed >> d) & 1u) == 0) {
    if (((m.ranked >> d) & 1u) == 0) {
      m.ranked |= 1u << d;
      const int i = d * m.perDestination + listing_[Ix(p)].PunchRank(d, punch) + 1;
      return std::min(i, rules::kMaxMoves);
    }
    IndexDestination(p, m, d);
  }
  return m.index[Ix(d)][Ix(punch)];
}

// The place of destination `to` in m, or -1 when it is none.
template <class Hooks>
inline int OrderedSearch<Hooks>::PlaceOf(const StepMoves& m, int to) {
  for (int d = 0; d < m.count; ++d) {
    if (m.to[Ix(d)] == to) return d;
  }
  return -1;
}

// Node p with the window (alpha, beta), fail-soft: a value at or below
// alpha is at least the true one, at or above beta at most, else exact.
// capped: whether a node searched for the value listed over 300 candidates.
template <class Hooks>
inline int OrderedSearch<Hooks>::Node(int p, int alpha, int beta, bool& capped) {
  capped = false;
  if (s_.searchAbort) return 0;
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  const int height = s_.iterDepth - p + 1;
  OrderedTables::Killer bestMove{};
  if (height == 1 && StepsOverCap(here, side)) {
    // Over the cap a frontier node's value is never kept, and the killers
    // find its best move about as often as the table: the table's entry,
    // most often not in the cache, would cost more than it saves.
    return Frontier(p, alpha, beta, {}, capped, bestMove);
  }
  const std::uint64_t key = PositionKey(here, side, shape_.rookOption);
  OrderedTables::Killer hint{};
  OrderedTables::Entry e;
  if (v_.Find(key, e)) {
    if (e.depth == height) {
      // A bound that settles the window is as good as the value.
      if (e.bound == OrderedTables::Bound::kExact ||
          (e.bound == OrderedTables::Bound::kAtLeast && e.value >= beta) ||
          (e.bound == OrderedTables::Bound::kAtMost && e.value <= alpha)) {
        return e.value;
      }
    }
    if (e.hasMove) hint = {e.to, e.punch};
  }
  const int alpha0 = alpha;
  int best = kLossValue;
  if (height == 1) {
    best = Frontier(p, alpha, beta, hint, capped, bestMove);
  } else if (here.piece[Ix(side)] < 0) {
    best = Placements(p, alpha, beta, hint, capped, bestMove);
  } else {
    best = Steps(p, alpha, beta, hint, capped, bestMove);
  }
  if (s_.searchAbort) return 0;
  // Below the cap the value, or the bound a cut-off or a fail-low leaves,
  // holds wherever the position is met at this height.
  const OrderedTables::Bound bound = best >= beta     ? OrderedTables::Bound::kAtLeast
                                     : best <= alpha0 ? OrderedTables::Bound::kAtMost
                                                      : OrderedTables::Bound::kExact;
  v_.Store(key, capped ? -1 : height, best, bestMove.to, bestMove.punch, bestMove.to != kNoSquare,
           bound);
  if (height > 1 && bestMove.to != kNoSquare) {
    KeepLineAt(p, {bestMove.to, bestMove.punch, 0, 0}, best, alpha0, beta);
  }
  return best;
}

// The child of node p that node_[p + 1] holds, reached by the move with
// listing index `index`, searched as the k-th move tried: the first with
// the node's window, the others with a null window first.
template <class Hooks>
inline int OrderedSearch<Hooks>::SearchChild(int p, int k, int index, int floor, int beta,
                                             bool& capped) {
  key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], index);
  return TriedInTurn(k, floor, beta, capped,
                     [&](int a, int b, bool& below) { return Node(p + 1, a, b, below); });
}

// The value for a node of its k-th move tried, whose child `child(alpha,
// beta, capped)` searches with the window given: the first move with the
// node's window (floor, beta), the others with a null window first.
template <class Hooks>
template <class SearchFn>
inline int OrderedSearch<Hooks>::TriedInTurn(int k, int floor, int beta, bool& capped,
                                             SearchFn child) {
  bool below = false;
  int v = 0;
  if (k == 0) {
    v = -child(-beta, -floor, below);
  } else {
    v = -child(-floor - 1, -floor, below);
    if (v > floor && v < beta && !s_.searchAbort) {
      bool again = false;
      v = -child(-beta, -floor, again);
      below = below || again;
    }
  }
  capped = capped || below;
  return v;
}

// An inner node whose side places its piece: at most a move per square.
template <class Hooks>
inline int OrderedSearch<Hooks>::Placements(int p, int alpha, int beta, OrderedTables::Killer hint,
                                            bool& capped, OrderedTables::Killer& bestMove) {
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  LazyListing& list = listing_[Ix(p)];
  rules::Rng stream(key_[Ix(p)]);
  const int count = list.List(masks_, here, side, stream);
  if (count < 1) return kLossValue;
  Try* moves = t_.tries[Ix(p)].data();
  (void)Order(p, side, here, hint, moves, count, list);
  int best = kLossValue;
  for (int k = 0; k < count; ++k) {
    if (Stopped()) return 0;
    const Try m = moves[k];
    BitBoard& child = node_[Ix(p + 1)];
    child = here;
    MakeBitMove(child, side, kNoSquare, m.to, m.punch);
    into_[Ix(p + 1)] = {m.to, m.punch};
    const int v = SearchChild(p, k, m.index, std::max(alpha, best), beta, capped);
    if (s_.searchAbort) return 0;
    if (v > best) {
      best = v;
      bestMove = {m.to, m.punch};
      if (best >= beta) {
        Reward(p, side, m.to, m.punch, s_.iterDepth - p + 1);
        break;
      }
    }
  }
  return best;
}

// An inner node whose side steps: the move found best before, the killers
// and the countermove first, each found by its squares, then the rest, the
// likeliest few first; a move's listing index (for its child's stream) is
// worked out only when it is searched.
template <class Hooks>
inline int OrderedSearch<Hooks>::Steps(int p, int alpha, int beta, OrderedTables::Killer hint,
                                       bool& capped, OrderedTables::Killer& bestMove) {
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  StepMoves& m = steps_[Ix(p)];
  if (SetUpStep(p, here, side, m) < 1) return kLossValue;
  capped = m.capped;
  const int height = s_.iterDepth - p + 1;
  if (height == 2) {
    killerLeaves_.to = kNoSquare;
    killerLeaves_.ringsPunch = kNoSquare;
  }
  int best = kLossValue;
  int tried = 0;
  std::array<OrderedTables::Killer, 4> first{};
  bool shared = false;          // whether the rest of the moves went through SharedKillerCuts
  SquareSet sharedPunches = 0;  // the killers' punch squares they were tried with
  // The value of move (d, punch), made in node_[p + 1], searched with its
  // stream.
  const auto searchIndexed = [&](int d, int punch) {
    const BitBoard& child = node_[Ix(p + 1)];
    // The child's entry in the table is fetched while its index is worked
    // out (a frontier node over the cap does not look at the table).
    if (height > 2 || !StepsOverCap(child, side_[Ix(p + 1)])) {
      v_.Prefetch(PositionKey(child, side_[Ix(p + 1)], shape_.rookOption));
    }
    return SearchChild(p, tried++, IndexOf(p, m, d, punch), std::max(alpha, best), beta, capped);
  };
  // Searches move (d, punch); true on a cut-off or a stop.
  const auto search = [&](int d, int punch) {
    if (Stopped()) return true;
    const int to = m.to[Ix(d)];
    BitBoard& child = node_[Ix(p + 1)];
    child = here;
    MakeBitMove(child, side, m.from, to, punch);
    into_[Ix(p + 1)] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
    int v = 0;
    if (height == 2 && FrontierChild(p, to, punch, shared, sharedPunches, tried,
                                     std::max(alpha, best), beta, capped, v)) {
      // Valued without the child's stream, so without its listing index.
      ++tried;
    } else {
      if (s_.searchAbort) return true;
      v = searchIndexed(d, punch);
    }
    if (s_.searchAbort) return true;
    if (v > best) {
      best = v;
      bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
      if (best >= beta) {
        Reward(p, side, to, punch, height);
        return true;
      }
    }
    return false;
  };
  const auto& killers = t_.killers[Ix(p)];
  int firstCount = 0;
  const OrderedTables::Killer* c = CounterAt(p, side);
  const OrderedTables::Killer counter = c != nullptr ? *c : OrderedTables::Killer{};
  for (const OrderedTables::Killer& k : {hint, killers[0], killers[1], counter}) {
    if (k.to < 0 || k.punch < 0) continue;
    const int d = PlaceOf(m, k.to);
    if (d < 0 || ((m.punches[Ix(d)] >> k.punch) & 1) == 0) continue;
    bool again = false;
    for (int j = 0; j < firstCount; ++j) {
      again = again || (first[Ix(j)].to == k.to && first[Ix(j)].punch == k.punch);
    }
    if (again) continue;
    first[Ix(firstCount++)] = k;
    if (search(d, k.punch)) return s_.searchAbort ? 0 : best;
  }
  // Below a height-2 node, the moves whose children the killer's punch
  // square cuts off are found for each destination at once; they raise
  // the node's value, never above its lower bound.
  // (Each killer's punch square in turn.) Under the rook option every
  // punch square is a class of its own, and the sweep costs more than the
  // cut-offs it finds.
  std::array<SquareSet, kMaxDestinations> cutOff{};
  if (height == 2 && !shape_.rookOption && StreamlessChildren(p)) {
    shared = true;
    const int floor = std::max(alpha, best);
    const auto& childKillers = t_.killers[Ix(p + 1)];
    for (const int killerPunch : {childKillers[0].punch, childKillers[1].punch}) {
      if (killerPunch < 0 || ((sharedPunches >> killerPunch) & 1) != 0) continue;
      sharedPunches |= Bit(killerPunch);
      for (int d = 0; d < m.count; ++d) {
        if (Stopped()) return 0;
        const int to = m.to[Ix(d)];
        SquareSet punches = m.punches[Ix(d)] & ~cutOff[Ix(d)];
        for (int j = 0; j < firstCount; ++j) {
          if (first[Ix(j)].to == to) punches &= ~Bit(first[Ix(j)].punch);
        }
        if (punches == 0) continue;
        int most = kLossValue;
        int mostPunch = kNoSquare;
        const SquareSet cut =
            SharedKillerCuts(p, to, killerPunch, punches, -floor, capped, most, mostPunch);
        cutOff[Ix(d)] |= cut;
        tried += CountSquares(cut);
        if (most > best) {
          best = most;
          bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(mostPunch)};
        }
      }
    }
  }
  // The rest, by the history and a guess: a punch next to the other
  // piece, a destination with room around it.
  const int other = here.piece[Ix(rules::Opponent(side))];
  const SquareSet near = other >= 0 ? masks_.neighbours[Ix(other)] : 0;
  Try* moves = t_.tries[Ix(p)].data();
  int n = 0;
  // Higher up, where a miss costs a whole subtree, by the static value of
  // the position each move leads to, then by the history.
  const bool byValue = ByValue(p, side);
  LeafFrame& f = frame_;
  if (byValue) f.Begin(masks_, here, side, side_[Ix(p + 1)]);
  for (int d = 0; d < m.count; ++d) {
    const int to = m.to[Ix(d)];
    const int room = CountSquares(masks_.neighbours[Ix(to)] & here.empty);
    if (byValue) f.SetDestination(masks_, here, to);
    for (SquareSet q = m.punches[Ix(d)] & ~cutOff[Ix(d)]; q != 0; q &= q - 1) {
      const int punch = std::countr_zero(q);
      bool done = false;
      for (int j = 0; j < firstCount; ++j) {
        done = done || (first[Ix(j)].to == to && first[Ix(j)].punch == punch);
      }
      if (done) continue;
      std::int32_t order = 0;
      if (byValue) {
        order = ValueOrder(f, side, to, punch);
      } else {
        const int guess = (((near >> punch) & 1) != 0 ? 32 : 0) + room;
        order = (HistoryAt(side, to, punch) << 6) + guess;
      }
      moves[n++] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch),
                    static_cast<std::int16_t>(d), order};
    }
  }
  // The likeliest few are picked out one by one; past them a node is
  // seldom cut off, and the rest go in the order they stand.
  constexpr int kPicked = 6;
  for (int k = 0; k < n; ++k) {
    if (k < kPicked) {
      int top = k;
      for (int j = k + 1; j < n; ++j) {
        if (moves[j].order > moves[top].order) top = j;
      }
      std::swap(moves[k], moves[top]);
    }
    if (search(moves[k].index, moves[k].punch)) return s_.searchAbort ? 0 : best;
  }
  return best;
}

}  // namespace korvaldo::engine
