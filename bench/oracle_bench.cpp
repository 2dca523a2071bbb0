// Side by side in one run: the straightforward search (Search, which lists
// every move at every node) and the fast search (FastSearch) on the same
// positions, searched to the same depth from the same generator state. Prints
// each build's evaluations per second and their ratio for every position and
// in total, and checks that both found the same move, value and count.
//
//   korvaldo-oracle-bench            the whole table
//   korvaldo-oracle-bench NAME...    only the positions whose names are given
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "engine/fast_search.h"
#include "engine/search.h"
#include "rules/board.h"

namespace {

using namespace korvaldo;
// Processor time of this thread: other work on the machine does not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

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
  bool rook;
  std::initializer_list<std::string_view> rows;  // '.' empty, '#' hole, 'W', 'B'; WHITE to move
  int depth;                                     // the deepest iteration searched
};

// Early, middle and late game on the three board sizes, king moves and the
// rook option, taken from games the fast search played against itself (rook
// games are decided sooner, so their late positions have fewer holes). Each
// is searched to the deepest iteration that the straightforward search
// finishes in a few seconds and that proves no win or loss.
const BenchPosition kPositions[] = {
    {"6x8 king early",
     false,
     {"........", ".#....W.", ".....#..", ".B......", "........", "........"},
     3},
    {"6x8 king middle",
     false,
     {"......#.", ".###...#", ".#..#...", "..W.###.", ".##..#.B", "...#...."},
     4},
    {"6x8 king late",
     false,
     {"#.##.#.#", "..##....", "..#..#..", "########", "####BW#.", "#####.#."},
     8},
    {"6x8 rook early",
     true,
     {"..W#....", "..B.....", "........", "........", ".......#", "........"},
     3},
    {"6x8 rook middle",
     true,
     {"..#..#..", ".#.....#", "..#.W.B.", ".#####.#", "........", ".....###"},
     3},
    {"6x8 rook late",
     true,
     {"########", ".#...##.", "#.#####.", "..B#...#", "...#..W#", ".#.##..."},
     4},
    {"5x7 king early", false, {".......", ".#W....", "....#B.", ".......", "......."}, 3},
    {"5x7 king middle", false, {"#......", ".#W##..", "#..#.#.", "#.#.B..", ".....#."}, 4},
    {"5x7 king late", false, {"####...", "####.#.", "#####.#", "..##...", "BW##.#."}, 8},
    {"5x7 rook early", true, {".......", ".......", "...B.#.", "...W#..", "......."}, 3},
    {"5x7 rook middle", true, {"..#..#W", ".....#.", ".#.##..", "##....#", "..B.#.."}, 4},
    {"5x7 rook late", true, {".#.#...", "..##..B", "###..#.", ".W.###.", "#...#.#"}, 5},
    {"4x6 king early", false, {".....#", "..W...", ".B..#.", "......"}, 4},
    {"4x6 king middle", false, {".....#", "#..#..", "#BW##.", "......"}, 4},
    {"4x6 king late", false, {"#.###.", ".####.", "##..#.", "..BW#."}, 8},
    {"4x6 rook early", true, {"......", "..BW..", ".#....", "...#.."}, 4},
    {"4x6 rook middle", true, {".##...", "..WB.#", ".#...#", ".....#"}, 4},
    {"4x6 rook late", true, {".##..#", "..#.B.", "W.#..#", "..#.#."}, 6},
};

constexpr std::uint64_t kSeed = 20240601;

struct Game {
  rules::BoardShape shape;
  rules::Position position;
};

Game FromRows(const BenchPosition& b) {
  Game g;
  g.shape = {static_cast<int>(b.rows.size()), static_cast<int>(b.rows.begin()->size()), b.rook,
             false};
  int r = 0;
  for (const std::string_view text : b.rows) {
    ++r;
    for (int c = 1; c <= g.shape.cols; ++c) {
      const char ch = text[static_cast<std::size_t>(c - 1)];
      g.position.at(r, c) = ch == '#'   ? rules::cellHole
                            : ch == 'W' ? rules::PieceCode(g.shape, rules::kWhite)
                            : ch == 'B' ? rules::PieceCode(g.shape, rules::kBlack)
                                        : rules::cellEmpty;
    }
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
  rules::LoadPosition(g.shape, plies, g.position, rules::kWhite);
  run.state.level = 9;
  run.state.depthLimit = b.depth;
  engine::ClearSearchResult(run.state);
  const double start = CpuSeconds();
  if constexpr (kFast) {
    engine::NullHooks hooks;
    engine::FastSearchBestMove(g.shape, plies, rng, run.state, hooks);
  } else {
    OwnLeafStream hooks(rng);
    engine::SearchBestMove(g.shape, plies, rng, run.state, hooks);
  }
  run.seconds = CpuSeconds() - start;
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
    const Game g = FromRows(b);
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
