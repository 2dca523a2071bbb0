// What the game's turn costs the fast search: the computer's whole turn
// (ComputerMove, with the EVALS figure, the best-move display and the event
// pumping of the game) on a scripted terminal and the virtual clock, against
// the bare fast search with hooks that do nothing, on the same positions from
// the same generator state. Prints both evaluations per second and the share
// the turn keeps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "engine/computer_move.h"
#include "engine/fast_search.h"
#include "engine/search_state.h"
#include "engine/turn_hooks.h"
#include "engine/turn_hooks_paced.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/scripted_terminal.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "ui/context.h"

namespace {

using namespace korvaldo;
// Processor time of this thread: other work on the machine does not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The services of a game on a scripted terminal and the virtual clock.
struct Services {
  platform::VirtualClock clock;
  platform::ScriptedTerminal terminal{clock};
  platform::TextScreen screen;
  platform::Console console{screen, terminal, clock};
  platform::Sound sound{clock};
  rules::Rng rng{1};
  rules::Settings settings;
  rules::BoardShape shape{6, 8, false, false};
  rules::GameState game;
  rules::Plies plies;
  ui::MouseState mouse;
  ui::Session session;
  ui::Ui ui{screen, console, sound, rng, settings, shape, game, plies, mouse, session};
};

struct TurnPosition {
  const char* name;
  bool rook;
  std::initializer_list<std::string_view> rows;  // '.' empty, '#' hole, 'W', 'B'; WHITE to move
  int depth;
};

const TurnPosition kPositions[] = {
    {"6x8 king early",
     false,
     {"........", ".#....W.", ".....#..", ".B......", "........", "........"},
     4},
    {"6x8 king middle",
     false,
     {"......#.", ".###...#", ".#..#...", "..W.###.", ".##..#.B", "...#...."},
     5},
    {"6x8 rook middle",
     true,
     {"..#..#..", ".#.....#", "..#.W.B.", ".#####.#", "........", ".....###"},
     4},
    {"5x7 king late", false, {"####...", "####.#.", "#####.#", "..##...", "BW##.#."}, 10},
};

constexpr std::uint64_t kSeed = 777;
constexpr int kRepeats = 7;

void SetUp(Services& w, const TurnPosition& t) {
  w.shape = {static_cast<int>(t.rows.size()), static_cast<int>(t.rows.begin()->size()), t.rook,
             false};
  w.game = rules::GameState{};
  int r = 0;
  for (const std::string_view text : t.rows) {
    ++r;
    for (int c = 1; c <= w.shape.cols; ++c) {
      const char ch = text[static_cast<std::size_t>(c - 1)];
      w.game.gamePosition.at(r, c) = ch == '#'   ? rules::cellHole
                                     : ch == 'W' ? rules::PieceCode(w.shape, rules::kWhite)
                                     : ch == 'B' ? rules::PieceCode(w.shape, rules::kBlack)
                                                 : rules::cellEmpty;
    }
  }
  w.game.sideToMove = rules::kWhite;
  w.settings.playerKind = {0, 2, 1};
  w.settings.level = 9;
  w.settings.soundOn = false;
  w.settings.moveDelay = 0.1f;
  w.rng.Seed(kSeed);
}

struct Timed {
  engine::SearchState state;
  double seconds = 0;
};

// The computer's whole turn.
Timed Turn(const TurnPosition& t) {
  static Services w;
  SetUp(w, t);
  Timed run;
  run.state.depthLimit = t.depth;
  const double start = CpuSeconds();
  engine::ComputerMove(w.ui, run.state);
  run.seconds = CpuSeconds() - start;
  return run;
}

// The search alone, with hooks that do nothing.
Timed Bare(const TurnPosition& t) {
  static Services w;
  SetUp(w, t);
  Timed run;
  run.state.level = w.settings.level;
  run.state.depthLimit = t.depth;
  engine::ClearSearchResult(run.state);
  rules::LoadPosition(w.shape, w.plies, w.game.gamePosition, w.game.sideToMove);
  engine::NullHooks hooks;
  const double start = CpuSeconds();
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

}  // namespace

int main() {
  std::printf("%-16s %5s %11s %14s %14s %7s\n", "position", "depth", "evals", "bare/s", "turn/s",
              "kept");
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
  return same ? EXIT_SUCCESS : EXIT_FAILURE;
}
