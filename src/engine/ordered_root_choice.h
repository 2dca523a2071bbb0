// The ordered search's root choice, the one rule for ties that one thread
// and the pool share (RootChoice), and the work of each root move's subtree
// that orders the root (RootWork). The root's loop that uses them on one
// thread is ordered_root.h; on the pool, ordered_split.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// How the root settles its choice, in whatever order its moves are searched:
// the move listed first among those of the highest value, never a lost one.
// Past the depth-1 iteration it is settled in two rounds. The first finds
// the highest value: each move is tested to beat the best so far (or, on
// one thread early in a game, a move listed before the first move's value
// to reach it), and one that does is searched for its value; a test that
// fails leaves a bound on the move's value. The second round tests the
// moves listed before the best whose bound reaches its value, in listing
// order, to reach it, and takes the first that does. So a tie costs one
// test, and only the ties listed before the best are tested.
struct RootChoice {
  int best = kLossValue;
  int bestIndex = 0;  // the listing index of the best move; 0: none better than a loss
  // By listing index: the most each move's value can be, as far as known.
  std::array<std::int16_t, rules::kMaxMoves + 1> most{};
  RootChoice() { most.fill(kWinValue); }
  // Whether the move listed at `index` can still change the choice: after a
  // proved win only a win listed before it can.
  [[nodiscard]] bool Open(int index) const { return !(best == kWinValue && index > bestIndex); }
  // Whether a move is tested with a null window first (else it is searched
  // with the whole window).
  [[nodiscard]] bool Tested() const { return bestIndex != 0; }
  // What the move listed at `index` must beat to be chosen: a better value,
  // or an equal one when it is listed before the best.
  [[nodiscard]] int Bound(int index) const { return index < bestIndex ? best - 1 : best; }
  // The move listed at `index` is worth at most `value`.
  void Bounded(int index, int value) {
    auto& m = most[static_cast<std::size_t>(index)];
    m = static_cast<std::int16_t>(std::min<int>(m, value));
  }
  // Takes the exact value of the move listed at `index`; true when it is chosen.
  bool Take(int index, int value) {
    Bounded(index, value);
    if (value <= kLossValue || (Tested() && value <= Bound(index))) return false;
    best = value;
    bestIndex = index;
    return true;
  }
  // The second round: the next move listed after `index` and before the
  // best that may tie it (0: none).
  [[nodiscard]] int NextTie(int index) const {
    for (int i = index + 1; i < bestIndex; ++i) {
      if (most[static_cast<std::size_t>(i)] >= best) return i;
    }
    return 0;
  }
  // The move listed at `index`, from the second round, reached the best value.
  void TakeTie(int index) { bestIndex = index; }
};

// How many evaluations each root move's subtree took, by the move's squares,
// in the iteration in progress and in the one before. The root tries first
// the moves that took the most: a move that is hard to refute is likely to be
// among the best, and a bound that beats it early makes the tests of the
// others cheap.
struct RootWork {
  static constexpr std::size_t Key(int to, int punch) {
    return static_cast<std::size_t>(to * (kSquareBits + 1) + punch + 1);
  }
  std::array<std::int64_t, kSquareBits*(kSquareBits + 1)> now{}, before{};
  void Clear() {
    now.fill(0);
    before.fill(0);
  }
  void Next() {
    before = now;
    now.fill(0);
  }
  void Add(int to, int punch, std::int64_t evals) { now[Key(to, punch)] += evals; }
  [[nodiscard]] std::int64_t Before(int to, int punch) const { return before[Key(to, punch)]; }
  [[nodiscard]] std::int64_t TotalBefore() const {
    std::int64_t total = 0;
    for (const std::int64_t e : before) total += e;
    return total;
  }
  // Adds what `other` counted in this iteration, and clears its count.
  void Take(RootWork& other) {
    for (std::size_t k = 0; k < now.size(); ++k) now[k] += other.now[k];
    other.now.fill(0);
  }
};

}  // namespace korvaldo::engine
