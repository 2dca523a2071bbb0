// Side by side in one run: the straightforward search (Search, which lists
// every move at every node) and the fast search (FastSearch) on the same
// positions, searched to the same depth from the same generator state. Prints
// each build's evaluations per second and their ratio for every position and
// in total (from each build's fastest run), and checks that both found the
// same move, value and count.
//
//   korvaldo-oracle-bench            the whole table
//   korvaldo-oracle-bench NAME...    only the positions whose names are given
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "rules/board.h"
#include "straightforward_search.h"

namespace {

using namespace korvaldo;
using bench::BenchPosition;
using bench::CpuSeconds;
using bench::Same;
using bench::Wanted;

constexpr std::uint64_t kSeed = 20240601;
constexpr int kSlowRuns = 3;
constexpr int kMinFastRuns = 5;

struct Game {
  rules::BoardShape shape;
  rules::Position position;
};

Game FromRows(const BenchPosition& b) {
  return {bench::ShapeOf(b), bench::PositionOf(b)};
}

struct Run {
  engine::SearchState state;
  double seconds = 0;
};

// One search to the position's depth, either build with hooks that do nothing.
template <bool kFast>
Run SearchOnce(const BenchPosition& b, const Game& g) {
  static rules::Plies plies;  // large; kept out of the stack
  Run run;
  rules::Rng rng(kSeed + 1);
  rules::LoadPosition(g.shape, plies, g.position, rules::kWhite);
  run.state.level = 9;
  run.state.depthLimit = b.depth;
  engine::ClearSearchResult(run.state);
  const double start = CpuSeconds();
  engine::NullHooks hooks;
  if constexpr (kFast) {
    engine::FastSearchBestMove(g.shape, plies, rng, run.state, hooks);
  } else {
    engine::SearchBestMove(g.shape, plies, rng, run.state, hooks);
  }
  run.seconds = CpuSeconds() - start;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-16s %5s %11s %14s %14s %8s\n", "position", "depth", "evals", "straight/s",
              "fast/s", "ratio");
  double slowSeconds = 0;
  double fastSeconds = 0;
  long long evals = 0;
  bool allSame = true;
  for (const BenchPosition& b : bench::kPositions) {
    if (!Wanted(b.name, argc, argv)) continue;
    const Game g = FromRows(b);
    // Each build's fastest run counts, taken in turns so that a slow spell
    // of the machine weighs on both alike: three of the straightforward
    // search, and of the fast one as many as fill at least a second (and
    // at least five).
    Run slow = SearchOnce<false>(b, g);
    Run fast = SearchOnce<true>(b, g);
    double fastTotal = fast.seconds;
    int fastRuns = 1;
    for (int k = 1; k < kSlowRuns; ++k) {
      const Run s = SearchOnce<false>(b, g);
      if (s.seconds < slow.seconds) slow = s;
      const Run f = SearchOnce<true>(b, g);
      if (f.seconds < fast.seconds) fast = f;
      fastTotal += f.seconds;
      ++fastRuns;
    }
    while (fastTotal < 1.0 || fastRuns < kMinFastRuns) {
      const Run f = SearchOnce<true>(b, g);
      if (f.seconds < fast.seconds) fast = f;
      fastTotal += f.seconds;
      ++fastRuns;
    }
    const double fastEach = fast.seconds;
    const bool same = Same(slow.state, fast.state);
    allSame = allSame && same;
    const auto n = static_cast<double>(slow.state.evalCount);
    std::printf("%-16s %5d %11lld %14.0f %14.0f %8.1f%s\n", b.name, slow.state.completedDepth,
                static_cast<long long>(slow.state.evalCount), n / slow.seconds, n / fastEach,
                slow.seconds / fastEach, same ? "" : "  RESULTS DIFFER");
    std::fflush(stdout);
    slowSeconds += slow.seconds;
    fastSeconds += fastEach;
    evals += slow.state.evalCount;
  }
  if (evals > 0) {
    const auto n = static_cast<double>(evals);
    std::printf("%-16s %5s %11lld %14.0f %14.0f %8.1f\n", "total", "", evals, n / slowSeconds,
                n / fastSeconds, slowSeconds / fastSeconds);
  }
  return allSame ? EXIT_SUCCESS : EXIT_FAILURE;
}
