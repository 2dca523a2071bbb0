// The ordered search on a pool as the game runs it: an iteration is shared
// among the workers only once the iteration before took the pool's split
// work or more; every iteration before that runs on the caller's thread as
// one thread runs it, to the evaluation. And a search stopped from the
// caller's thread while it searches alone, after which the pool searches on
// as new.
#include "engine/search_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ordered_split.h"
#include "search_cases.h"

namespace korvaldo::engine {
namespace {

using korvaldo::testing::Case;
using korvaldo::testing::OnPool;

TEST(ParallelSearch, SmallSearchesRunOnTheCallersThreadAsOneThreadRunsThem) {
#ifdef KORVALDO_SLOW_BUILD
  std::vector<Case> cases = korvaldo::testing::Cases(24, 8000);
#else
  std::vector<Case> cases = korvaldo::testing::Cases(4, 8000);
#endif
  for (const Case& c : korvaldo::testing::EndCases()) cases.push_back(c);
  SearchPool one(1);
  SearchPool eight(8);
  SearchObserver quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    const SearchState a = OnPool(one, c, c.depthLimit, quiet);
    const SearchState b = OnPool(eight, c, c.depthLimit, quiet);
    ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b, true));
    EXPECT_EQ(eight.SharedFrom(), 0);
    EXPECT_EQ(eight.HandedOut(), 0);
  }
}

TEST(ParallelSearch, TheWorkersShareTheIterationsAfterOneOfTheSplitWorkAndChooseTheSame) {
  // Early in a 6 x 8 game, king moves and the rook option.
  struct Deep {
    bool rook;
    int depth;
  };
#ifdef KORVALDO_SLOW_BUILD
  const Deep deep[] = {{false, 3}, {true, 3}};
#else
  const Deep deep[] = {{false, 4}, {true, 4}};
#endif
  SearchObserver quiet;
  for (const Deep& d : deep) {
    Case c;
    c.shape = {6, 8, d.rook, false};
    c.game = korvaldo::testing::RandomGame(c.shape, 21, 4);
    c.level = 9;
    c.seed = 77;
    SCOPED_TRACE(::testing::Message() << korvaldo::testing::Describe(c) << " depth " << d.depth);
    // Each iteration's evaluations on one thread: the whole count of a
    // search capped there, less the one capped a ply higher (each on a fresh
    // pool, whose table knows nothing of the other searches).
    std::array<std::int64_t, kMaxSearchDepth + 1> total{};
    std::array<std::int64_t, kMaxSearchDepth + 1> work{};
    SearchState a;
    for (int depth = 1; depth <= d.depth; ++depth) {
      SearchPool one(1);
      a = OnPool(one, c, depth, quiet);
      ASSERT_EQ(a.completedDepth, depth);
      total[static_cast<std::size_t>(depth)] = a.evalCount;
      work[static_cast<std::size_t>(depth)] =
          a.evalCount - total[static_cast<std::size_t>(depth - 1)];
    }
    // Thresholds at each iteration's work, and one above them all.
    std::vector<std::int64_t> thresholds;
    for (int depth = 1; depth < d.depth; ++depth) {
      thresholds.push_back(work[static_cast<std::size_t>(depth)]);
    }
    thresholds.push_back(a.evalCount + 1);
    for (const std::int64_t threshold : thresholds) {
      SCOPED_TRACE(::testing::Message() << "split work " << threshold);
      int expected = 0;
      for (int depth = 2; depth <= d.depth && expected == 0; ++depth) {
        if (work[static_cast<std::size_t>(depth - 1)] >= threshold) expected = depth;
      }
      SearchPool pool(4, 20, -1, threshold);
      const SearchState b = OnPool(pool, c, d.depth, quiet);
      EXPECT_EQ(pool.SharedFrom(), expected);
      // Shared or not, the same choice; alone all the way, the same count.
      ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b, expected == 0));
    }
  }
}

TEST(ParallelSearch, APositionWithFewOpenSquaresIsSearchedOnTheCallersThreadHoweverLarge) {
  // On a 6 x 8 board each step punches a hole: after the two placements and
  // `moves` - 2 steps, 50 - moves squares are open. Every iteration whose
  // iteration before took any work is shared, from kSplitOpen open squares
  // on; below them none is.
  SearchObserver quiet;
  for (const int open : {pool::kSplitOpen, pool::kSplitOpen - 1}) {
    Case c;
    c.shape = {6, 8, false, false};
    c.game = korvaldo::testing::RandomGame(c.shape, 5, 50 - open);
    c.level = 2;
    c.seed = 3;
    SCOPED_TRACE(::testing::Message() << korvaldo::testing::Describe(c) << " open " << open);
    int holes = 0;
    for (int r = 1; r <= 6; ++r) {
      for (int col = 1; col <= 8; ++col) holes += c.game.position.at(r, col) == rules::cellHole;
    }
    ASSERT_EQ(holes, 48 - open);
    SearchPool one(1);
    SearchPool pool(4, 20, -1, 1);
    const SearchState a = OnPool(one, c, 0, quiet);
    const SearchState b = OnPool(pool, c, 0, quiet);
    ASSERT_EQ(a.completedDepth, 3);
    EXPECT_EQ(pool.SharedFrom(), open >= pool::kSplitOpen ? 2 : 0);
    ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b, open < pool::kSplitOpen));
  }
}

TEST(ParallelSearch, AStopOrAnExceptionFromTheCallerEndsTheSearchAndThePoolSearchesOnAsNew) {
  SearchPool pool(4);
  korvaldo::testing::ExpectStopsAndSearchesOnAsNew(pool, 7);
}

}  // namespace
}  // namespace korvaldo::engine
