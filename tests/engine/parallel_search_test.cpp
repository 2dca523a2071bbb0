// The search on several threads against the straightforward search: the same
// chosen move, value, root value, depth and evaluation count for every number
// of threads, on positions of played games on every board; and a search
// stopped from the caller's thread, after which the pool searches on as new.
#include "engine/search_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/fast_search.h"
#include "engine/search.h"
#include "random_game.h"
#include "rules/board.h"
#include "straightforward_search.h"

#if defined(__SANITIZE_THREAD__)
#define KORVALDO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVALDO_TSAN 1
#endif
#endif

namespace korvaldo::engine {
namespace {

using korvaldo::testing::AllShapes;
using Played = korvaldo::testing::GamePosition;

// Stops a one-thread search at a given keyboard check.
struct Budget : NullHooks {
  void CheckInterrupt(SearchState& s) {
    if (++checks == stopAtCheck) s.searchAbort = true;
  }
  int checks = 0;
  int stopAtCheck = 0;
};

struct Case {
  rules::BoardShape shape;
  Played game;
  int level = 1;
  int depthLimit = 0;  // the deepest iteration that fits the budget, 0: all
  std::uint64_t seed = 0;
};

SearchState Fresh(const Case& c) {
  SearchState s;
  s.level = c.level;
  s.depthLimit = c.depthLimit;
  ClearSearchResult(s);
  return s;
}

SearchState Straightforward(const Case& c) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = Fresh(c);
  NullHooks hooks;
  SearchBestMove(c.shape, plies, rng, s, hooks);
  return s;
}

SearchState OnPool(SearchPool& pool, const Case& c, SearchObserver& observer) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = Fresh(c);
  pool.Search(c.shape, plies, rng, s, observer);
  return s;
}

// Early, middle and late positions on every board, with king moves and the
// rook option, levels 1 to 6. A search whose tree does not fit the budget is
// capped at the deepest iteration that does, so that every case runs to its
// end on every thread count. Every stride-th case of the table.
std::vector<Case> Cases(int stride) {
  const int phases[] = {2, 5, 35, 60, 80};  // moves played, in percent of the squares
  std::vector<Case> cases;
  std::uint64_t seed = 100;
  for (const rules::BoardShape& shape : AllShapes()) {
    const int squares = shape.rows * shape.cols;
    for (const int phase : phases) {
      for (int level = 1; level <= 6; ++level) {
        if (++seed % static_cast<std::uint64_t>(stride) != 0) continue;
        Case c;
        c.shape = shape;
        c.game = korvaldo::testing::RandomGame(shape, seed, std::max(1, squares * phase / 100));
        c.level = level;
        c.seed = seed * 104729;
        rules::Plies plies;
        rules::LoadPosition(shape, plies, c.game.position, c.game.sideToMove);
        rules::Rng rng(c.seed);
        SearchState s = Fresh(c);
        Budget budget;
        budget.stopAtCheck = 8000;
        FastSearchBestMove(shape, plies, rng, s, budget);
        if (s.searchAbort) c.depthLimit = std::max(1, s.completedDepth);
        cases.push_back(c);
      }
    }
  }
  return cases;
}

TEST(ParallelSearch, EveryThreadCountFindsWhatTheStraightforwardSearchFinds) {
#ifdef KORVALDO_TSAN
  // The thread checker makes every search far slower: one case in eight.
  const std::vector<Case> cases = Cases(8);
#else
  const std::vector<Case> cases = Cases(1);
#endif
  std::vector<std::unique_ptr<SearchPool>> pools;
  for (const int threads : {1, 2, 3, 4, 8}) pools.push_back(std::make_unique<SearchPool>(threads));
  SearchObserver quiet;
  int chosen = 0, proved = 0, capped = 0, cappedRoots = 0, deep = 0;
  for (const Case& c : cases) {
    const SearchState a = Straightforward(c);
    SCOPED_TRACE(::testing::Message()
                 << c.shape.rows << "x" << c.shape.cols << (c.shape.rookOption ? " rook" : " king")
                 << " moves " << c.game.movesPlayed << " level " << c.level << " depth limit "
                 << c.depthLimit);
    for (const auto& pool : pools) {
      const SearchState b = OnPool(*pool, c, quiet);
      SCOPED_TRACE(::testing::Message() << pool->Threads() << " threads");
      ASSERT_EQ(b.chosenMove, a.chosenMove);
      ASSERT_EQ(b.chosenScore, a.chosenScore);
      ASSERT_EQ(b.plyBest[1], a.plyBest[1]);
      ASSERT_EQ(b.maxDepth, a.maxDepth);
      ASSERT_EQ(b.evalCount, a.evalCount);
      ASSERT_EQ(b.completedDepth, a.completedDepth);
      ASSERT_FALSE(b.searchAbort);
      ASSERT_EQ(b.currentPly, 0);
    }
    chosen += a.chosenMove.InUse();
    proved += std::abs(a.plyBest[1]) == kWinValue;
    capped += c.depthLimit > 0;
    deep += a.completedDepth >= 3;
    rules::Plies plies;
    rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
    rules::Rng rng(1);
    rules::CopyPly(plies, 1);
    cappedRoots += rules::GenerateMoves(c.shape, plies, 1, rng) == rules::kMaxMoves;
  }
  // The table reached the cases that matter.
  const int n = static_cast<int>(cases.size());
#ifndef KORVALDO_TSAN
  EXPECT_GE(n, 500);
#endif
  EXPECT_GT(chosen, n / 2);
  EXPECT_GT(proved, n / 40);
  EXPECT_GT(capped, n / 10);
  EXPECT_GT(cappedRoots, n / 30);
  EXPECT_GT(deep, n / 5);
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

TEST(ParallelSearch, AStopOrAnExceptionFromTheCallerEndsTheSearchAndThePoolSearchesOnAsNew) {
  // A search of some seconds on one thread: early in a 6 x 8 game.
  Case c;
  c.shape = {6, 8, false, false};
  c.game = korvaldo::testing::RandomGame(c.shape, 9, 3);
  c.level = 4;
  c.seed = 5;
  SearchPool pool(4);
  for (const int stopAt : {1, 2, 30}) {
    StopAt observer;
    observer.stopAt = stopAt;
    const SearchState s = OnPool(pool, c, observer);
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
  EXPECT_THROW((void)OnPool(pool, c, ends), std::runtime_error);
  // Afterwards a whole search, capped so that the oracle can follow, agrees.
  c.depthLimit = 2;
  SearchObserver quiet;
  const SearchState a = Straightforward(c);
  const SearchState b = OnPool(pool, c, quiet);
  EXPECT_EQ(b.chosenMove, a.chosenMove);
  EXPECT_EQ(b.evalCount, a.evalCount);
  EXPECT_EQ(b.plyBest[1], a.plyBest[1]);
}

}  // namespace
}  // namespace korvaldo::engine
