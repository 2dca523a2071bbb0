// What the game's turn costs the fast search: the computer's whole turn
// (ComputerMove, with the EVALS figure, the best-move display and the event
// pumping of the game) on a scripted terminal and the virtual clock, against
// the bare fast search with hooks that do nothing, on the same positions from
// the same generator state, both in the listing's order on one thread (the
// literal order's search runs on one thread only). Prints both evaluations
// per second (processor time) and the share the turn keeps.
//
//   korvaldo-turn-bench
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "engine/fast_search.h"
#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "support/world.h"
#include "turn/computer_move.h"

namespace {

using namespace korvaldo;
using bench::CpuSeconds;
using testing::World;

// Bench positions, each searched to the depth given here: deep enough that
// the turn runs for a while, so that its fixed costs do not count.
struct TurnPosition {
  const char* name;
  int depth;
};

const TurnPosition kPositions[] = {
    {"6x8 king early", 4},
    {"6x8 king middle", 5},
    {"6x8 rook middle", 4},
    {"5x7 king late", 10},
};

constexpr std::uint64_t kSeed = 777;
constexpr int kRepeats = 15;

void SetUp(World& w, const TurnPosition& t) {
  const bench::BenchPosition& b = bench::PositionNamed(t.name);
  w.shape = bench::ShapeOf(b);
  w.game = rules::GameState{};
  w.game.gamePosition = bench::PositionOf(b);
  w.game.sideToMove = rules::kWhite;
  w.settings.playerKind = {0, 2, 1};
  w.settings.level = 9;
  w.settings.soundOn = false;
  w.settings.moveDelay = 0.1f;
  w.settings.literalSearch = true;
  w.rng.Seed(kSeed);
}

struct Timed {
  engine::SearchState state;
  double seconds = 0;
};

// The computer's whole turn.
Timed Turn(const TurnPosition& t) {
  static World w;
  SetUp(w, t);
  Timed run;
  run.state.depthLimit = t.depth;
  const double start = CpuSeconds();
  static engine::SearchPool own(1);
  turn::ComputerMove(w.ui, run.state, own);
  run.seconds = CpuSeconds() - start;
  return run;
}

// The search alone, with hooks that do nothing.
Timed Bare(const TurnPosition& t) {
  static World w;
  SetUp(w, t);
  Timed run;
  run.state.level = w.settings.level;
  run.state.depthLimit = t.depth;
  engine::ClearSearchResult(run.state);
  rules::LoadPosition(w.shape, w.plies, w.game.gamePosition, w.game.sideToMove);
  const double start = CpuSeconds();
  engine::NullHooks hooks;
  engine::FastSearchBestMove(w.shape, w.plies, w.rng, run.state, hooks);
  run.seconds = CpuSeconds() - start;
  return run;
}

// The fastest of several runs of each, taken in turns.
void Measure(const TurnPosition& t, Timed& bare, Timed& turn) {
  bare = Bare(t);
  turn = Turn(t);
  for (int k = 1; k < kRepeats; ++k) {
    const Timed b = Bare(t);
    if (b.seconds < bare.seconds) bare = b;
    const Timed u = Turn(t);
    if (u.seconds < turn.seconds) turn = u;
  }
}

bool Table(const char* title) {
  std::printf("%s\n%-16s %5s %11s %14s %14s %7s\n", title, "position", "depth", "evals", "bare/s",
              "turn/s", "kept");
  bool same = true;
  for (const TurnPosition& t : kPositions) {
    Timed bare;
    Timed turn;
    Measure(t, bare, turn);
    const auto n = static_cast<double>(bare.state.evalCount);
    same = same && turn.state.evalCount == bare.state.evalCount;
    std::printf(
        "%-16s %5d %11lld %14.0f %14.0f %6.1f%%%s\n", t.name, bare.state.completedDepth,
        static_cast<long long>(bare.state.evalCount), n / bare.seconds,
        static_cast<double>(turn.state.evalCount) / turn.seconds,
        100.0 * (static_cast<double>(turn.state.evalCount) / turn.seconds) / (n / bare.seconds),
        turn.state.evalCount == bare.state.evalCount ? "" : "  COUNTS DIFFER");
    std::fflush(stdout);
  }
  return same;
}

}  // namespace

int main() {
  return Table("one thread (processor time)") ? EXIT_SUCCESS : EXIT_FAILURE;
}
