// The search on several threads against the straightforward search: the same
// chosen move, value, root value, depth and evaluation count for every number
// of threads, on positions of played games on every board; and a search
// stopped from the caller's thread, after which the pool searches on as new.
#include "engine/search_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search_cases.h"

#if defined(__SANITIZE_THREAD__)
#define KORVALDO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVALDO_TSAN 1
#endif
#endif

namespace korvaldo::engine {
namespace {

using korvaldo::testing::Case;
using korvaldo::testing::PoolSearch;

// Early, middle and late positions on every board, with king moves and the
// rook option, levels 1 to 6. A search whose tree does not fit the budget is
// capped at the deepest iteration that does, so that every case runs to its
// end on every thread count. Every stride-th case of the table.
std::vector<Case> Cases(int stride) {
  return korvaldo::testing::Cases(stride, 8000, 6, 100, 104729);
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
  korvaldo::testing::Coverage coverage;
  for (const Case& c : cases) {
    const SearchState a = korvaldo::testing::Straightforward(c, c.depthLimit);
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    for (const auto& pool : pools) {
      const SearchState b = OnPool(*pool, PoolSearch::kLiteral, c, c.depthLimit, quiet);
      SCOPED_TRACE(::testing::Message() << pool->Threads() << " threads");
      ASSERT_NO_FATAL_FAILURE(korvaldo::testing::ExpectSameResult(a, b, true));
    }
    coverage.Add(c, a);
  }
  // The table reached the cases that matter.
#ifndef KORVALDO_TSAN
  EXPECT_GE(coverage.cases, 500);
#endif
  coverage.ExpectTheCasesThatMatter();
}

TEST(ParallelSearch, AStopOrAnExceptionFromTheCallerEndsTheSearchAndThePoolSearchesOnAsNew) {
  SearchPool pool(4);
  korvaldo::testing::ExpectStopsAndSearchesOnAsNew(pool, PoolSearch::kLiteral, 4);
}

}  // namespace
}  // namespace korvaldo::engine
