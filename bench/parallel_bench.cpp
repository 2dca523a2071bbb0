// The search on several threads against the one-thread search, in one run:
// for every bench position, searched one iteration deeper at a time until
// the one-thread search takes at least half a second, the time the same
// search takes on 1, 2, 4, 8 and all threads (wall-clock time: the workers
// run at once), the speed-up over one thread and the evaluations per second;
// then the totals. Checks that every thread count found the one-thread
// search's move, values and count.
//
//   korvaldo-parallel-bench            the whole table
//   korvaldo-parallel-bench NAME...    only the positions whose names are given
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "engine/fast_search.h"
#include "engine/search_pool.h"
#include "rules/board.h"

namespace {

using namespace korvaldo;
using bench::BenchPosition;
using bench::Same;
using bench::Wanted;

constexpr std::uint64_t kSeed = 20240601;
constexpr double kLeastSeconds = 0.5;
// A deeper iteration costs some tens of times more: one that would take
// longer than this on one thread is not tried.
constexpr double kMostSeconds = 40.0;
constexpr double kGrowthGuess = 40.0;

struct Run {
  engine::SearchState state;
  double seconds = 0;
};

// One search of the position to the given depth: on one thread without a
// pool, or on the pool.
Run SearchOnce(const BenchPosition& b, int depth, engine::SearchPool* pool) {
  static rules::Plies plies;  // large; kept out of the stack
  const rules::BoardShape shape = bench::ShapeOf(b);
  Run run;
  rules::Rng rng(kSeed);
  rules::LoadPosition(shape, plies, bench::PositionOf(b), rules::kWhite);
  run.state.level = 9;
  run.state.depthLimit = depth;
  engine::ClearSearchResult(run.state);
  const auto start = std::chrono::steady_clock::now();
  if (pool == nullptr) {
    engine::NullHooks hooks;
    engine::FastSearchBestMove(shape, plies, rng, run.state, hooks);
  } else {
    engine::SearchObserver quiet;
    pool->Search(shape, plies, rng, run.state, quiet);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {2, 4, 8};
  const int all = engine::HardwareThreads();
  if (all != 2 && all != 4 && all != 8) counts.push_back(all);
  // The workers start once, for the whole table.
  std::vector<std::unique_ptr<engine::SearchPool>> pools;
  for (const int n : counts) pools.push_back(std::make_unique<engine::SearchPool>(n));

  std::printf("%-16s %5s %11s %8s", "position", "depth", "evals", "1 thr s");
  for (const int n : counts) std::printf(" %7d thr s    x", n);
  std::printf(" %14s %14s\n", "1 thr evals/s", "all evals/s");
  std::vector<double> totals(counts.size(), 0.0);
  double totalOne = 0;
  long long totalEvals = 0;
  bool allSame = true;
  for (const BenchPosition& b : bench::kPositions) {
    if (!Wanted(b.name, argc, argv)) continue;
    // One iteration deeper at a time, until the one-thread search is long
    // enough to measure (or has nothing deeper to search).
    int depth = b.depth;
    Run one = SearchOnce(b, depth, nullptr);
    while (one.seconds < kLeastSeconds && depth < engine::kMaxSearchDepth &&
           one.state.completedDepth == depth && one.seconds * kGrowthGuess < kMostSeconds) {
      ++depth;
      one = SearchOnce(b, depth, nullptr);
    }
    if (one.seconds < kLeastSeconds) {
      std::printf("%-16s %5d %11lld %8.3f  (under %.1f s on one thread: left out)\n", b.name,
                  one.state.completedDepth, static_cast<long long>(one.state.evalCount),
                  one.seconds, kLeastSeconds);
      continue;
    }
    const auto evals = static_cast<double>(one.state.evalCount);
    std::printf("%-16s %5d %11lld %8.3f", b.name, one.state.completedDepth,
                static_cast<long long>(one.state.evalCount), one.seconds);
    bool same = true;
    double lastSeconds = one.seconds;
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const Run r = SearchOnce(b, depth, pools[k].get());
      same = same && Same(one.state, r.state);
      totals[k] += r.seconds;
      lastSeconds = r.seconds;
      std::printf(" %13.3f %5.2f", r.seconds, one.seconds / r.seconds);
    }
    std::printf(" %14.0f %14.0f%s\n", evals / one.seconds, evals / lastSeconds,
                same ? "" : "  RESULTS DIFFER");
    std::fflush(stdout);
    allSame = allSame && same;
    totalOne += one.seconds;
    totalEvals += one.state.evalCount;
  }
  if (totalEvals > 0) {
    const auto n = static_cast<double>(totalEvals);
    std::printf("%-16s %5s %11lld %8.3f", "total", "", totalEvals, totalOne);
    for (const double t : totals) std::printf(" %13.3f %5.2f", t, totalOne / t);
    std::printf(" %14.0f %14.0f\n", n / totalOne, n / totals.back());
  }
  return allSame ? EXIT_SUCCESS : EXIT_FAILURE;
}
