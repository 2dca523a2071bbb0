// Side by side in one run: the straightforward search (Search, which lists
// every move at every node) and the fast search (FastSearch) on the same
// positions, searched to the same depth from the same generator state. Prints
// each build's evaluations per second and their ratio for every position and
// in total, and checks that both found the same move, value and count.
//
//   korvaldo-oracle-bench            the whole table
//   korvaldo-oracle-bench NAME...    only the positions whose names are given
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/fast_search.h"
#include "engine/search.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"

namespace {

using namespace korvaldo;
using Clock = std::chrono::steady_clock;

// Gives Search's leaf listings a generator of their own (see the fast
// search's tests): the generator is put back at every leaf, so both builds
// search the same tree.
struct OwnLeafStream : engine::NullHooks {
  explicit OwnLeafStream(rules::Rng& r) : rng(r) {}
  int DiagLevel() {
    atEntry = rng;
    return 0;
  }
  void OnEvaluated(const engine::SearchState&) { rng = atEntry; }
  rules::Rng& rng;
  rules::Rng atEntry;
};

struct BenchPosition {
  const char* name;
  rules::BoardShape shape;
  int moves;  // played from the empty board, each side taking its first listed move
  int depth;  // the deepest iteration searched
};

// Early, middle and late game on the three board sizes, king moves and the
// rook option; depths chosen so the straightforward search takes seconds.
const BenchPosition kPositions[] = {
    {"6x8 king early", {6, 8, false, false}, 4, 3},
    {"6x8 king middle", {6, 8, false, false}, 16, 3},
    {"6x8 king late", {6, 8, false, false}, 32, 5},
    {"6x8 rook early", {6, 8, true, false}, 4, 3},
    {"6x8 rook middle", {6, 8, true, false}, 16, 3},
    {"6x8 rook late", {6, 8, true, false}, 32, 5},
    {"5x7 king early", {5, 7, false, false}, 4, 3},
    {"5x7 king middle", {5, 7, false, false}, 12, 3},
    {"5x7 king late", {5, 7, false, false}, 22, 5},
    {"5x7 rook early", {5, 7, true, false}, 4, 3},
    {"5x7 rook middle", {5, 7, true, false}, 12, 3},
    {"5x7 rook late", {5, 7, true, false}, 22, 5},
    {"4x6 king early", {4, 6, false, false}, 4, 3},
    {"4x6 king middle", {4, 6, false, false}, 8, 4},
    {"4x6 king late", {4, 6, false, false}, 14, 6},
    {"4x6 rook early", {4, 6, true, false}, 4, 3},
    {"4x6 rook middle", {4, 6, true, false}, 8, 4},
    {"4x6 rook late", {4, 6, true, false}, 14, 6},
};

constexpr std::uint64_t kSeed = 20240601;

struct Game {
  rules::Position position;
  int sideToMove = rules::kWhite;
};

Game Play(const rules::BoardShape& shape, int moves) {
  Game g;
  rules::Rng rng(kSeed);
  rules::Plies plies;
  for (int k = 0; k < moves; ++k) {
    rules::SetUpPlies(shape, plies, g.position, g.sideToMove);
    if (rules::GenerateMoves(shape, plies, 1, rng) < 1) break;
    const rules::Move m = plies.moveList[1][1];
    rules::MakeMove(shape, g.position, g.sideToMove, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                    m.PunchRow(), m.PunchCol());
    g.sideToMove = rules::Opponent(g.sideToMove);
  }
  return g;
}

struct Run {
  engine::SearchState state;
  double seconds = 0;
};

// One search to the position's depth: the straightforward one with its leaf
// listings on a stream of their own, the fast one bare.
template <bool kFast>
Run SearchOnce(const BenchPosition& b, const Game& g) {
  static rules::Plies plies;  // large; kept out of the stack
  Run run;
  rules::Rng rng(kSeed + 1);
  rules::LoadPosition(b.shape, plies, g.position, g.sideToMove);
  run.state.level = 9;
  run.state.depthLimit = b.depth;
  engine::ClearSearchResult(run.state);
  const Clock::time_point start = Clock::now();
  if constexpr (kFast) {
    engine::NullHooks hooks;
    engine::FastSearchBestMove(b.shape, plies, rng, run.state, hooks);
  } else {
    OwnLeafStream hooks(rng);
    engine::SearchBestMove(b.shape, plies, rng, run.state, hooks);
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

bool Same(const engine::SearchState& a, const engine::SearchState& b) {
  return a.chosenMove == b.chosenMove && a.chosenScore == b.chosenScore &&
         a.plyBest[1] == b.plyBest[1] && a.maxDepth == b.maxDepth && a.evalCount == b.evalCount &&
         a.completedDepth == b.completedDepth;
}

bool Wanted(const char* name, int argc, char** argv) {
  if (argc < 2) return true;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-16s %5s %11s %14s %14s %8s\n", "position", "depth", "evals", "straight/s",
              "fast/s", "ratio");
  double slowSeconds = 0;
  double fastSeconds = 0;
  long long evals = 0;
  bool allSame = true;
  for (const BenchPosition& b : kPositions) {
    if (!Wanted(b.name, argc, argv)) continue;
    const Game g = Play(b.shape, b.moves);
    const Run slow = SearchOnce<false>(b, g);
    // The fast search is timed over repeated runs of at least a second in all.
    Run fast;
    double fastTotal = 0;
    int repeats = 0;
    do {
      fast = SearchOnce<true>(b, g);
      fastTotal += fast.seconds;
      ++repeats;
    } while (fastTotal < 1.0);
    const double fastEach = fastTotal / repeats;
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
