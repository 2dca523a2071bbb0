// The ordered search's root: a search's start and end in the tables, each
// iteration's root, its moves in order (ListRoot) and their values settled
// with the one tie rule (RootChoice, ordered_root_choice.h), the chosen
// move and its line of play. Members of OrderedSearch
// (ordered_search_class.h, which lists the search's files); the root on the
// pool is ordered_split.cpp, which uses the same pieces and the same rule.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/node_stream.h"
#include "engine/ordered_root_choice.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"
#include "engine/search.h"

namespace korvaldo::engine {

// As FastSearch::SearchBestMove. The best move shown, and the chosen move
// of a stopped search, is the best the search has proved so far in the
// iteration in progress (or the last iteration's choice, before it has
// proved one).
template <class Hooks>
inline void OrderedSearch<Hooks>::SearchBestMove() {
  const int lastDepth = Prepare();
  s_.lastDiagLevel = 0;
  const std::uint64_t searchSeed = StartSearch(s_, hooks_, rng_);
  BeginSearch();
  RunIterations(s_, lastDepth, [&](int depth) {
    BeginIteration(searchSeed, depth);
    SearchRoot();
    s_.currentPly = 0;
    return !s_.searchAbort;
  });
  EndSearch();
}

// The pieces of a search whose root moves are searched elsewhere (on
// several threads, ordered_split.h).
//
// Takes in the position and the sides of plies, works out maxDepth; returns
// the depth of the last iteration (maxDepth, or the depth limit below it).
template <class Hooks>
inline int OrderedSearch<Hooks>::Prepare() {
  BuildMasks(shape_, masks_);
  node_[0] = FromPosition(masks_, plies_.board[0]);
  for (int p = 0; p < rules::kPlies; ++p) side_[Ix(p)] = plies_.sideAtPly[Ix(p)];
  s_.lineOfPlay = true;
  return LastIterationDepth(shape_, plies_.board[0], s_);
}

// The search's start in the tables: the values and moves of earlier
// searches void, the best root move of the last search of this position kept.
template <class Hooks>
inline void OrderedSearch<Hooks>::BeginSearch() {
  // With few open squares a search meets few positions.
  v_.BeginSearch(node_[0].emptyCount <= kFewOpen ? kFewOpenRoom : ~std::size_t{0});
  if (&t_ != &v_) t_.BeginSearch();
  rootKey_ = PositionKey(node_[0], side_[1], shape_.rookOption);
  prevBest_ = v_.lastRoot == rootKey_ ? v_.lastRootBest : OrderedTables::Killer{};
  rootWork_.Clear();
}

// Ends a search: its best root move kept for the next search of the position.
template <class Hooks>
inline void OrderedSearch<Hooks>::EndSearch() {
  if (prevBest_.to != kNoSquare) {
    v_.lastRoot = rootKey_;
    v_.lastRootBest = prevBest_;
  }
}

// Begins iteration `depth`: a fresh best line and windows, the root's stream.
template <class Hooks>
inline void OrderedSearch<Hooks>::BeginIteration(std::uint64_t searchSeed, int depth) {
  BeginIterationWindows(s_, depth);
  rootWork_.Next();
  node_[1] = node_[0];
  key_[1] = RootKey(searchSeed, depth);
  rootFrom_ = node_[1].piece[Ix(side_[1])];
}

// Lists the root's moves of the iteration begun in the order they are
// searched in (the best of the iteration before first, then those whose
// subtrees took the most evaluations in it); returns the count.
template <class Hooks>
inline int OrderedSearch<Hooks>::ListRoot() {
  LazyListing& list = listing_[1];
  rules::Rng stream(key_[1]);
  const int count = list.List(masks_, node_[1], side_[1], stream);
  rootFrom_ = list.From();
  if (count < 1) return count;
  Try* moves = t_.tries[1].data();
  (void)Order(1, side_[1], node_[1], prevBest_, moves, count, list);
  // (The leaves of the depth-1 iteration took one each.)
  if (s_.iterDepth > 2) {
    const auto work = [&](const Try& m) {
      return m.to == prevBest_.to && m.punch == prevBest_.punch ? INT64_MAX
                                                                : rootWork_.Before(m.to, m.punch);
    };
    std::stable_sort(moves, moves + count,
                     [&](const Try& a, const Try& b) { return work(a) > work(b); });
  }
  for (int k = 0; k < count; ++k) rootPlace_[Ix(moves[k].index)] = static_cast<std::int16_t>(k);
  return count;
}

// The value for the root of its move m (a leaf in the depth-1 iteration),
// searched with the root's window (alpha, beta) (fail-soft). A stop
// (searchAbort) leaves a value of no use.
template <class Hooks>
inline int OrderedSearch<Hooks>::SearchRootMove(const Try& m, int alpha, int beta) {
  s_.currentPly = 1;
  const std::int64_t before = s_.evalCount;
  BitBoard& child = node_[2];
  child = node_[1];
  MakeBitMove(child, side_[1], rootFrom_, m.to, m.punch);
  key_[2] = ChildKey(key_[1], m.index);
  into_[2] = {m.to, m.punch};
  const int v = s_.iterDepth == 1 ? -Leaf(2, child) : Child(2, alpha, beta);
  rootWork_.Add(m.to, m.punch, s_.evalCount - before);
  s_.currentPly = 0;
  return v;
}

// Root move m, of value `value`, became the best: the chosen move and its
// line of play (except in the depth-1 iteration, unless it proved a win or
// a loss), shown. The line is found first: a stop while it is (the user
// answering a question about the move shown) leaves the choice shown as
// it was.
template <class Hooks>
inline void OrderedSearch<Hooks>::Choose(const Try& m, int value) {
  const int bestBefore = s_.plyBest[1];
  const OrderedTables::Killer prevBefore = prevBest_;
  const auto lineBefore = s_.bestLine;
  s_.plyBest[1] = value;
  prevBest_ = {m.to, m.punch};
  s_.bestLine[1] = MoveOf(rootFrom_, m.to, m.punch);
  if (!RootBestIsChosen(s_)) return;
  FillLine(m, value);
  if (s_.searchAbort) {
    s_.plyBest[1] = bestBefore;
    prevBest_ = prevBefore;
    s_.bestLine = lineBefore;
    return;
  }
  s_.chosenMove = s_.bestLine[1];
  s_.chosenScore = value;
  hooks_.ShowBestLine(s_, s_.iterDepth - 1);
}

// Whether the root of position b, whose side `side` is to move, tests the
// moves listed before its first move's value right after it (SearchRoot):
// early in a game, where that value mostly stays the best and many moves
// tie it; while the side places its piece, and under king moves while the
// board has few holes (a seventh of the squares at most on boards above 24
// squares, a tenth otherwise). Later, and under the rook option with a
// piece on the board, the root's order by work finds the best at less cost.
[[nodiscard]] inline bool TiesFirstAtRoot(const rules::BoardShape& shape, const BitBoard& b,
                                          int side) {
  if (b.piece[static_cast<std::size_t>(side)] < 0) return true;
  const int total = shape.rows * shape.cols;
  return !shape.rookOption && CountSquares(b.holes) <= total / (total > 24 ? 7 : 10);
}

// The root of one iteration: every move's value is settled as far as the
// choice needs it, the best first (the best move of the iteration before).
// Where TiesFirstAtRoot says so, then the moves listed before it, in
// listing order, each tested to reach its value: the first that does takes
// the choice (a tie, or better), and each that fails is done with unless
// the best rises. (Tested only to beat the best, as the others are, a move
// listed before it fails when it ties, and is tested again to reach the
// best in the second round.) Then the others, each tested to beat the best.
template <class Hooks>
inline void OrderedSearch<Hooks>::SearchRoot() {
  s_.plyBest[1] = kLossValue;
  s_.plyValue[1] = kLossValue;
  const int count = ListRoot();
  RootChoice choice;
  // Move m searched with the whole window before any value is had, else
  // tested to be above `bound` (the best, or one below it for a tie) and
  // searched further as far as that shows it may change the choice; true
  // on a stop.
  const auto settle = [&](const Try& m, int bound) {
    int v = 0;
    if (!choice.Tested()) {
      v = SearchRootMove(m, kLossValue, kWinValue);
    } else {
      v = SearchRootMove(m, bound, bound + 1);
      if (s_.searchAbort) return true;
      if (v <= bound) {
        choice.Bounded(m.index, v);
        return false;
      }
      if (v <= choice.best) {
        // It reaches the best: a tie unless it beats it.
        v = SearchRootMove(m, choice.best, choice.best + 1);
        if (s_.searchAbort) return true;
        if (v <= choice.best) v = choice.best;
      }
      if (v > choice.best) v = SearchRootMove(m, choice.best, kWinValue);
    }
    if (s_.searchAbort) return true;
    if (choice.Take(m.index, v)) Choose(m, v);
    return false;
  };
  const bool tiesFirst = TiesFirstAtRoot(shape_, node_[1], side_[1]);
  std::array<bool, rules::kMaxMoves + 1> settled{};  // by listing index
  for (int k = 0; k < count; ++k) {
    const Try m = RootMoves()[k];
    if (s_.iterDepth == 1) {
      // Leaves: each valued whole, ties settled as they come.
      if (!choice.Open(m.index)) continue;
      if (Stopped()) return;
      const int v = SearchRootMove(m, kLossValue, kWinValue);
      if (choice.Take(m.index, v)) Choose(m, v);
      continue;
    }
    if (settled[Ix(m.index)]) continue;
    // Nothing beats a win; a win listed before it is found in the second round.
    if (choice.best == kWinValue) break;
    if (Stopped()) return;
    settled[Ix(m.index)] = true;
    if (settle(m, choice.best)) return;
    if (k > 0 || !tiesFirst) continue;
    for (int index = 1; index < choice.bestIndex && choice.best != kWinValue; ++index) {
      if (Stopped()) return;
      settled[Ix(index)] = true;
      if (settle(RootMoves()[RootPlace(index)], choice.Bound(index))) return;
    }
  }
  if (s_.iterDepth > 1) {
    for (int index = choice.NextTie(0); index != 0; index = choice.NextTie(index)) {
      if (Stopped()) return;
      const Try m = RootMoves()[RootPlace(index)];
      const int v = SearchRootMove(m, choice.best - 1, choice.best);
      if (s_.searchAbort) return;
      if (v < choice.best) continue;
      choice.TakeTie(index);
      Choose(m, choice.best);
      break;
    }
  }
  s_.plyBest[1] = choice.best;
  s_.plyValue[1] = choice.best;
}

template <class Hooks>
inline rules::Move OrderedSearch<Hooks>::MoveOf(int from, int to, int punch) const {
  if (from < 0) return rules::Move::Of(0, 0, RowOf(to), ColOf(to), 0, 0);
  return rules::Move::Of(RowOf(from), ColOf(from), RowOf(to), ColOf(to), RowOf(punch),
                         ColOf(punch));
}

// The line of play below root move m, whose exact value for the root is
// `value`, for the display: each node's move that its value rests on. A
// node's move is the one kept for its place where its value came out
// exact; where none is (a value taken from the table, or from a test),
// the first of its moves that reaches the value searched with a window
// around it; at the last node above the horizon, a leaf of that value.
// The line ends at a game's end, at the horizon, or where a stop leaves it
// unknown.
template <class Hooks>
inline void OrderedSearch<Hooks>::FillLine(const Try& m, int value) {
  for (int p = 2; p <= kMaxSearchDepth; ++p) s_.bestLine[Ix(p)].field[0] = 0;
  EnterMove(1, m);
  int w = -value;  // the value of the node at ply p for its side
  for (int p = 2; p <= s_.iterDepth; ++p) {
    Try next{};
    if (!LineMoveAt(p, w, next)) break;
    s_.bestLine[Ix(p)] = MoveOf(node_[Ix(p)].piece[Ix(side_[Ix(p)])], next.to, next.punch);
    EnterMove(p, next);
    w = -w;
  }
}

// The move of the node at ply p (made by EnterMove) that gives it its
// exact value w, with its listing index; false when the node has no move
// or it cannot be had.
template <class Hooks>
inline bool OrderedSearch<Hooks>::LineMoveAt(int p, int w, Try& out) {
  Try* moves = t_.tries[Ix(p)].data();
  const int n = ListMovesAt(p, moves);
  if (n < 1) return false;
  const BitBoard& here = node_[Ix(p)];
  const int side = side_[Ix(p)];
  if (p == s_.iterDepth) {
    for (int k = 0; k < n; ++k) {
      BitBoard leaf = here;
      MakeBitMove(leaf, side, here.piece[Ix(side)], moves[k].to, moves[k].punch);
      if (-LeafValue(p + 1, leaf) == w) {
        out = moves[k];
        return true;
      }
    }
    return false;
  }
  int kept = 0;
  int to = kNoSquare;
  int punch = kNoSquare;
  if (v_.FindLine(key_[Ix(p)], kept, to, punch) && kept == w) {
    for (int k = 0; k < n; ++k) {
      if (moves[k].to == to && moves[k].punch == punch) {
        out = moves[k];
        return true;
      }
    }
  }
  if (w == kLossValue) {
    // Every move of a lost node leads to a win for the other side: one
    // whose line is kept, else the first.
    out = moves[0];
    for (int k = 0; k < n; ++k) {
      if (v_.FindLine(ChildKey(key_[Ix(p)], moves[k].index), kept, to, punch) &&
          kept == kWinValue) {
        out = moves[k];
        break;
      }
    }
    return true;
  }
  // The moves' values all reach w at the least (w is their highest):
  // a window around w tells the moves of that value from the others (a
  // loss is no value but at most a loss, which the table often holds).
  const int child = -w;
  for (int k = 0; k < n; ++k) {
    const Try m = moves[k];
    EnterMove(p, m);
    bool capped = false;
    const int v = -Node(p + 1, std::max(child - 1, kLossValue), child + 1, capped);
    if (s_.searchAbort) return false;
    if (v == w) {
      out = m;
      return true;
    }
  }
  return false;
}

}  // namespace korvaldo::engine
