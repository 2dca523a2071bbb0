// The ordered search on several threads against the straightforward search:
// the same chosen move, value, root value and depth for 1, 2, 4 and 8
// threads on positions of played games on every board; and a search stopped
// from the caller's thread, or left by an exception, after which the pool
// searches on as new.
#include "engine/search_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "search_cases.h"

namespace korvaldo::engine {
namespace {

using korvaldo::testing::Case;

SearchState OnPool(SearchPool& pool, const Case& c, int depthLimit, SearchObserver& observer) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = korvaldo::testing::Fresh(c, depthLimit);
  pool.SearchOrdered(c.shape, plies, rng, s, observer);
  return s;
}

TEST(OrderedPool, EveryThreadCountChoosesWhatTheStraightforwardSearchChooses) {
#ifdef KORVALDO_SLOW_BUILD
  std::vector<Case> cases = korvaldo::testing::Cases(12, 8000);
#else
  std::vector<Case> cases = korvaldo::testing::Cases(2, 8000);
#endif
  for (const Case& c : korvaldo::testing::EndCases()) cases.push_back(c);
  std::vector<std::unique_ptr<SearchPool>> pools;
  for (const int threads : {1, 2, 4, 8}) pools.push_back(std::make_unique<SearchPool>(threads));
  SearchObserver quiet;
  int deep = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.shape.rows << "x" << c.shape.cols << (c.shape.rookOption ? " rook" : " king")
                 << " moves " << c.game.movesPlayed << " level " << c.level << " depth limit "
                 << c.depthLimit);
    const SearchState a = korvaldo::testing::Straightforward(c, c.depthLimit);
    for (const auto& pool : pools) {
      SCOPED_TRACE(::testing::Message() << pool->Threads() << " threads");
      const SearchState b = OnPool(*pool, c, c.depthLimit, quiet);
      ASSERT_EQ(b.chosenMove, a.chosenMove);
      ASSERT_EQ(b.chosenScore, a.chosenScore);
      ASSERT_EQ(b.plyBest[1], a.plyBest[1]);
      ASSERT_EQ(b.maxDepth, a.maxDepth);
      ASSERT_EQ(b.completedDepth, a.completedDepth);
      ASSERT_FALSE(b.searchAbort);
      ASSERT_EQ(b.currentPly, 0);
    }
    deep += a.completedDepth >= 3;
  }
  EXPECT_GT(deep, static_cast<int>(cases.size()) / 5);
}

// The pool has one set of workers for both searches: a literal search
// between two ordered ones finds what it finds alone, to the evaluation, and
// leaves nothing behind for the next ordered search.
TEST(OrderedPool, OnePoolRunsTheLiteralAndTheOrderedSearchInTurn) {
  std::vector<Case> cases = korvaldo::testing::Cases(9, 8000);
  cases.resize(std::min<std::size_t>(cases.size(), 8));
  SearchPool pool(4);
  SearchObserver quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shape.rows << "x" << c.shape.cols << " moves "
                                      << c.game.movesPlayed << " level " << c.level);
    const SearchState a = korvaldo::testing::Straightforward(c, c.depthLimit);
    const SearchState first = OnPool(pool, c, c.depthLimit, quiet);
    rules::Plies plies;
    rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
    rules::Rng rng(c.seed);
    SearchState literal = korvaldo::testing::Fresh(c, c.depthLimit);
    pool.Search(c.shape, plies, rng, literal, quiet);
    const SearchState second = OnPool(pool, c, c.depthLimit, quiet);
    const SearchState* const results[] = {&first, &literal, &second};
    for (const SearchState* b : results) {
      EXPECT_EQ(b->chosenMove, a.chosenMove);
      EXPECT_EQ(b->chosenScore, a.chosenScore);
      EXPECT_EQ(b->plyBest[1], a.plyBest[1]);
      EXPECT_EQ(b->completedDepth, a.completedDepth);
    }
    EXPECT_EQ(literal.evalCount, a.evalCount);
  }
}

TEST(OrderedPool, NodesSplitDownTheLineOfFirstMovesChooseWhatOneThreadChooses) {
  // Deeper searches, where the first move of each node down the line of
  // first moves is split among the workers too (from 4 plies on).
  struct Deep {
    rules::BoardShape shape;
    int movesPlayed;
    int depth;
  };
  const Deep deep[] = {{{6, 8, false, false}, 14, 5},
                       {{6, 8, true, false}, 10, 5},
                       {{5, 7, false, false}, 18, 6},
                       {{4, 6, false, false}, 6, 7}};
  std::vector<std::unique_ptr<SearchPool>> pools;
  for (const int threads : {2, 8}) pools.push_back(std::make_unique<SearchPool>(threads));
  SearchObserver quiet;
  std::uint64_t seed = 300;
  for (const Deep& d : deep) {
    Case c;
    c.shape = d.shape;
    c.game = korvaldo::testing::RandomGame(d.shape, ++seed, d.movesPlayed);
    c.level = 9;
    c.depthLimit = d.depth;
#ifdef KORVALDO_SLOW_BUILD
    c.depthLimit = d.depth - 1;  // still split, far cheaper
#endif
    c.seed = seed;
    // The one-thread ordered search stands in for the straightforward one
    // here: their agreement is tested with the ordered search.
    SearchPool one(1);
    const SearchState a = OnPool(one, c, c.depthLimit, quiet);
    SCOPED_TRACE(::testing::Message()
                 << c.shape.rows << "x" << c.shape.cols << " depth " << d.depth);
    ASSERT_GE(a.completedDepth, 4);
    for (const auto& pool : pools) {
      const SearchState b = OnPool(*pool, c, c.depthLimit, quiet);
      EXPECT_EQ(b.chosenMove, a.chosenMove) << pool->Threads();
      EXPECT_EQ(b.chosenScore, a.chosenScore) << pool->Threads();
      EXPECT_EQ(b.plyBest[1], a.plyBest[1]) << pool->Threads();
      EXPECT_EQ(b.completedDepth, a.completedDepth) << pool->Threads();
    }
  }
}

// Stops the search at its n-th look at the events, as Esc would.
struct StopAt : SearchObserver {
  void Poll(SearchState& s) override {
    if (++polls == stopAt) {
      s.searchAbort = true;
      s.stopReason = StopReason::kEsc;
    }
  }
  int polls = 0;
  int stopAt = 0;
};

TEST(OrderedPool, AStopOrAnExceptionFromTheCallerEndsTheSearchAndThePoolSearchesOnAsNew) {
  // A search of some seconds on one thread: early in a 6 x 8 game, level 7.
  Case c;
  c.shape = {6, 8, false, false};
  c.game = korvaldo::testing::RandomGame(c.shape, 9, 3);
  c.level = 7;
  c.seed = 5;
  SearchPool pool(4);
  for (const int stopAt : {1, 2, 30}) {
    StopAt observer;
    observer.stopAt = stopAt;
    const SearchState s = OnPool(pool, c, 0, observer);
    EXPECT_TRUE(s.searchAbort) << stopAt;
    EXPECT_EQ(s.stopReason, StopReason::kEsc);
    EXPECT_EQ(s.currentPly, 0);
    EXPECT_EQ(observer.polls, stopAt);
    // Stopped at the first look, before any move was tried: nothing chosen.
    if (stopAt == 1) {
      EXPECT_FALSE(s.chosenMove.InUse());
    }
  }
  // The events may end the run from inside the search (a request to
  // terminate throws): the workers are stopped, and the pool goes on.
  struct Ends : SearchObserver {
    void Poll(SearchState&) override {
      if (++polls == 20) throw std::runtime_error("terminated");
    }
    int polls = 0;
  } ends;
  EXPECT_THROW((void)OnPool(pool, c, 0, ends), std::runtime_error);
  // Afterwards a whole search, capped so that the oracle can follow, agrees.
  SearchObserver quiet;
  const SearchState a = korvaldo::testing::Straightforward(c, 2);
  const SearchState b = OnPool(pool, c, 2, quiet);
  EXPECT_EQ(b.chosenMove, a.chosenMove);
  EXPECT_EQ(b.chosenScore, a.chosenScore);
  EXPECT_EQ(b.plyBest[1], a.plyBest[1]);
}

}  // namespace
}  // namespace korvaldo::engine
