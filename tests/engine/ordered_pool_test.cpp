// The ordered search on several threads against the straightforward search:
// the same chosen move, value, root value and depth for 1, 2, 4 and 8
// threads on positions of played games on every board; and a search stopped
// from the caller's thread, or left by an exception, after which the pool
// searches on as new. The pools here share every iteration from depth 2 on,
// however small, so that these small searches run on the workers.
#include "engine/search_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "search_cases.h"

namespace korvaldo::engine {
namespace {

using korvaldo::testing::Case;
using korvaldo::testing::OnPool;

// The threads the process runs now (its tasks in /proc).
int ThreadsOfTheProcess() {
  int n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++n;
  }
  return n;
}

// A pool that shares every iteration from depth 2 on among its workers,
// however small: the tables' small searches then run on the workers.
std::unique_ptr<SearchPool> SharingPool(int threads, int aloneShare = -1) {
  return std::make_unique<SearchPool>(threads, 20, aloneShare, 0);
}

TEST(OrderedPool, EveryThreadCountChoosesWhatTheStraightforwardSearchChooses) {
#ifdef KORVALDO_SLOW_BUILD
  std::vector<Case> cases = korvaldo::testing::Cases(12, 8000);
#else
  std::vector<Case> cases = korvaldo::testing::Cases(2, 8000);
#endif
  for (const Case& c : korvaldo::testing::EndCases()) cases.push_back(c);
  std::vector<std::unique_ptr<SearchPool>> pools;
  for (const int threads : {1, 2, 4, 8}) pools.push_back(SharingPool(threads));
  SearchObserver quiet;
  int deep = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    const SearchState a = korvaldo::testing::Straightforward(c, c.depthLimit);
    for (const auto& pool : pools) {
      SCOPED_TRACE(::testing::Message() << pool->Threads() << " threads");
      const SearchState b = OnPool(*pool, c, c.depthLimit, quiet);
      ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b));
    }
    deep += a.completedDepth >= 3;
  }
  EXPECT_GT(deep, static_cast<int>(cases.size()) / 5);
}

// On several threads the line shown is a line of play of the chosen value
// too, whichever thread found the values along it.
TEST(OrderedPool, TheBestLineIsTheChosenMovesLineOfPlay) {
  std::vector<Case> cases = korvaldo::testing::Cases(9, 60000);
  for (const Case& c : korvaldo::testing::EndCases()) cases.push_back(c);
  SearchObserver quiet;
  for (const int threads : {2, 4}) {
    const std::unique_ptr<SearchPool> pool = SharingPool(threads);
    int deep = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << korvaldo::testing::Describe(c) << ", " << threads << " threads");
      const SearchState s = OnPool(*pool, c, c.depthLimit, quiet);
      deep += korvaldo::testing::ExpectLineOfPlay(c, s) >= 3;
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(deep, static_cast<int>(cases.size()) / 5);
  }
}

// The pool starts its workers once: searches one after another find what
// the one-thread search finds and start no more threads.
TEST(OrderedPool, ThePoolStartsItsWorkersOnceForEverySearch) {
  // A handful of cases across the boards.
  std::vector<Case> cases = korvaldo::testing::Cases(90, 8000);
  cases.resize(std::min<std::size_t>(cases.size(), 8));
  // A thread started first: a sanitizer's runtime starts its own with it.
  std::thread([] {}).join();
  const int before = ThreadsOfTheProcess();
  const std::unique_ptr<SearchPool> pool = SharingPool(4);
  // Its four workers, and no more.
  EXPECT_EQ(ThreadsOfTheProcess() - before, 4);
  SearchObserver quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    const SearchState a = korvaldo::testing::Straightforward(c, c.depthLimit);
    const SearchState first = OnPool(*pool, c, c.depthLimit, quiet);
    const SearchState second = OnPool(*pool, c, c.depthLimit, quiet);
    ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, first));
    ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, second));
  }
  EXPECT_EQ(ThreadsOfTheProcess() - before, 4);
}

// A deeper search of a played game: its board, how many moves were played,
// the depth searched.
struct Deep {
  rules::BoardShape shape;
  int movesPlayed;
  int depth;
  [[nodiscard]] Case Of(std::uint64_t seed) const {
    Case c;
    c.shape = shape;
    c.game = korvaldo::testing::RandomGame(shape, seed, movesPlayed);
    c.level = 9;
    c.depthLimit = depth;
#ifdef KORVALDO_SLOW_BUILD
    c.depthLimit = depth - 1;  // still split, far cheaper
#endif
    c.seed = seed;
    return c;
  }
};

TEST(OrderedPool, NodesSplitDownTheLineOfFirstMovesChooseWhatOneThreadChooses) {
  // Deeper searches, where the first move of each node down the line of
  // first moves is split among the workers too (from 4 plies on).
  const Deep deep[] = {{{6, 8, false, false}, 14, 5},
                       {{6, 8, true, false}, 10, 5},
                       {{5, 7, false, false}, 18, 6},
                       {{4, 6, false, false}, 6, 7}};
  std::vector<std::unique_ptr<SearchPool>> pools;
  for (const int threads : {2, 8}) pools.push_back(SharingPool(threads));
  // And every root move that took any work in the iteration before tested
  // by itself, a ply down.
  pools.push_back(SharingPool(8, 1 << 30));
  SearchObserver quiet;
  std::uint64_t seed = 300;
  for (const Deep& d : deep) {
    const Case c = d.Of(++seed);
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

TEST(OrderedPool, WorkersHandOutTheNodesOfTheirOwnMovesAndChooseWhatOneThreadChooses) {
  // Searches deep enough that a worker's move has nodes of its own to hand
  // out while the others wait: king moves and the rook option, a placement
  // still to come and pieces on the board, and a smaller board searched deeper.
  const Deep deep[] = {
      {{6, 8, false, false}, 1, 5}, {{6, 8, true, false}, 8, 5}, {{5, 6, false, false}, 12, 6}};
  SearchPool one(1);
  const std::unique_ptr<SearchPool> eight = SharingPool(8);
  SearchObserver quiet;
  std::int64_t handedOut = 0;
  // Whether a worker finds another waiting depends on how the threads are
  // scheduled: on a busy machine with few cores a round may hand out nothing,
  // so the rounds go on, each on other positions, until one does.
  for (int round = 0; round < 5 && handedOut == 0; ++round) {
    std::uint64_t seed = 900 + 10 * static_cast<std::uint64_t>(round);
    for (const Deep& d : deep) {
      const Case c = d.Of(++seed);
      SCOPED_TRACE(::testing::Message() << c.shape.rows << "x" << c.shape.cols << " depth "
                                        << c.depthLimit << ", round " << round);
      const SearchState a = OnPool(one, c, c.depthLimit, quiet);
      const SearchState b = OnPool(*eight, c, c.depthLimit, quiet);
      ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b));
      handedOut += eight->HandedOut();
    }
  }
  // The workers' own nodes were handed out, and chose what one thread chose.
  EXPECT_GT(handedOut, 0);
}

TEST(OrderedPool, AStopOrAnExceptionFromTheCallerEndsTheSearchAndThePoolSearchesOnAsNew) {
  korvaldo::testing::ExpectStopsAndSearchesOnAsNew(*SharingPool(4), 7);
}

}  // namespace
}  // namespace korvaldo::engine
