// The ordered search against the literal-order search, and the ordered
// search on all threads against one, in one run: for every bench position
// and the start of a 6 x 8 game (the empty board, and after one placement;
// king moves and the rook option), at each depth from 1 on whose literal
// search finishes within the time limit, the evaluation counts of the
// literal search and of the ordered one on one thread and on all threads,
// the times of the literal search and of the ordered one on one and on all
// threads, the literal order's evaluations over the ordered one's, and for
// the ordered search the time on all threads over the time on one and the
// evaluation inflation (the evaluations on all threads over those on one);
// at the deeper depths up to 10, the ordered search's alone, while it takes
// less than the limit. A search of less than a tenth of a second is timed at
// its fastest of five runs, one of less than 2 s at its fastest of three
// (the runs on one and on all threads taken in turns). A row whose time on
// all threads is above 1.1 times the time on one plus 2 ms is marked
// "SLOWER"; the last line counts them. Checks that all three found the same
// move, values and depth. Where the threads lose, the last columns tell: the
// evaluations a second of the ordered search on one thread and of each
// thread on all of them (in millions), and the share of the time the threads
// on all of them ran (their CPU time over threads x time; the rest they
// waited, for work or for the lock, or the machine ran other work).
// The threads: KORVALDO_THREADS, else every CPU the process may run on.
//
//   korvaldo-ordered-bench [--seconds S] [--depth D] [--ordered-only | --pool-only | --one-only]
//                          [NAME...]
//     S: the longest a literal search is let run (60); D: only that depth;
//     --ordered-only: no literal searches (for profiling the ordered one);
//     --pool-only: the same, and the ordered search on all threads alone;
//     --one-only: the ordered search on one thread alone, run once, with
//       its choice (move, chosen value, root value, completed depth), to
//       compare the evaluation counts of two builds and their choices at
//       depths too deep for the literal search
//     NAME: only those positions
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_args.h"
#include "bench_support.h"
#include "engine/fast_search.h"
#include "engine/ordered_search.h"
#include "engine/search_pool.h"
#include "rules/board.h"

namespace {

using namespace korvaldo;
using bench::BenchPosition;

constexpr std::uint64_t kSeed = 20240601;
// A deeper iteration costs some tens of times more than the one before.
constexpr double kGrowthGuess = 30.0;
// A search shorter than kShortSearch is timed at its fastest of kShortRuns
// runs, one shorter than kSearch at its fastest of kRuns: on a machine
// shared with other work a single run can be some tens of percent slow.
constexpr double kShortSearch = 0.1;
constexpr int kShortRuns = 5;
constexpr double kSearch = 2.0;
constexpr int kRuns = 3;
// What the ordered search on all threads may take at most: this times its
// time on one thread, plus kSlack seconds.
constexpr double kSlower = 1.1;
constexpr double kSlack = 0.002;

struct Subject {
  std::string name;
  rules::BoardShape shape;
  rules::Position position;
  int side = rules::kWhite;
};

struct Run {
  engine::SearchState state;
  double seconds = 0;
  double cpuSeconds = 0;  // of every thread of the process
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

enum class Kind { kLiteral, kOrdered, kOrderedPool };

struct Searchers {
  engine::SearchPool& pool;
  engine::OrderedTables& tables;
};

Run SearchOnce(const Subject& b, int depth, Kind kind, Searchers& by) {
  static rules::Plies plies;  // large; kept out of the stack
  Run run;
  rules::Rng rng(kSeed);
  rules::LoadPosition(b.shape, plies, b.position, b.side);
  run.state.level = 9;
  run.state.depthLimit = depth;
  engine::ClearSearchResult(run.state);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  engine::NullHooks hooks;
  if (kind == Kind::kLiteral) {
    engine::FastSearchBestMove(b.shape, plies, rng, run.state, hooks);
  } else if (kind == Kind::kOrdered) {
    engine::OrderedSearchBestMove(b.shape, plies, rng, run.state, hooks, by.tables);
  } else {
    engine::SearchObserver quiet;
    by.pool.SearchOrdered(b.shape, plies, rng, run.state, quiet);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = CpuSeconds() - cpuStart;
  return run;
}

// How many runs a search of that many seconds is timed at the fastest of.
int RunsFor(double seconds) {
  return seconds < kShortSearch ? kShortRuns : seconds < kSearch ? kRuns : 1;
}

// Keeps the times of `next` in `run` when it was the faster.
void KeepFaster(Run& run, const Run& next) {
  if (next.seconds >= run.seconds) return;
  run.seconds = next.seconds;
  run.cpuSeconds = next.cpuSeconds;
}

// A short search at its fastest of several runs (the counts of the first).
Run Timed(const Subject& b, int depth, Kind kind, Searchers& by) {
  Run run = SearchOnce(b, depth, kind, by);
  for (int k = 1; k < RunsFor(run.seconds); ++k) KeepFaster(run, SearchOnce(b, depth, kind, by));
  return run;
}

// The ordered search on all threads and on one, their runs taken in turns,
// so that other work on the machine slows both alike.
void TimedInTurns(const Subject& b, int depth, Searchers& by, Run& all, Run& one) {
  all = SearchOnce(b, depth, Kind::kOrderedPool, by);
  one = SearchOnce(b, depth, Kind::kOrdered, by);
  for (int k = 1; k < RunsFor(std::max(all.seconds, one.seconds)); ++k) {
    KeepFaster(all, SearchOnce(b, depth, Kind::kOrderedPool, by));
    KeepFaster(one, SearchOnce(b, depth, Kind::kOrdered, by));
  }
}

bool SameChoice(const engine::SearchState& a, const engine::SearchState& b) {
  return a.chosenMove == b.chosenMove && a.chosenScore == b.chosenScore &&
         a.plyBest[1] == b.plyBest[1] && a.completedDepth == b.completedDepth;
}

std::vector<Subject> Subjects() {
  std::vector<Subject> list;
  for (const bool rook : {false, true}) {
    const rules::BoardShape shape{6, 8, rook, false};
    Subject empty{rook ? "6x8 rook start" : "6x8 king start", shape, {}, rules::kWhite};
    list.push_back(empty);
    // After one placement: WHITE's piece near the middle, BLACK to move.
    Subject placed{rook ? "6x8 rook placed" : "6x8 king placed", shape, {}, rules::kBlack};
    placed.position.at(3, 4) = rules::PieceCode(shape, rules::kWhite);
    placed.position.SetPiece(rules::kWhite, 3, 4);
    list.push_back(placed);
  }
  for (const BenchPosition& b : bench::kPositions) {
    list.push_back({b.name, bench::ShapeOf(b), bench::PositionOf(b), rules::kWhite});
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  double limit = 60.0;
  int onlyDepth = 0;
  bool orderedOnly = false;
  bool poolOnly = false;
  bool oneOnly = false;
  std::vector<const char*> names;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--seconds") == 0 && k + 1 < argc) {
      limit = std::atof(argv[++k]);
    } else if (std::strcmp(argv[k], "--depth") == 0 && k + 1 < argc) {
      onlyDepth = std::atoi(argv[++k]);
    } else if (std::strcmp(argv[k], "--ordered-only") == 0) {
      orderedOnly = true;
    } else if (std::strcmp(argv[k], "--one-only") == 0) {
      oneOnly = true;
    } else if (std::strcmp(argv[k], "--pool-only") == 0) {
      orderedOnly = true;
      poolOnly = true;
    } else {
      names.push_back(argv[k]);
    }
  }
  const auto wanted = [&](const std::string& name) {
    if (names.empty()) return true;
    for (const char* n : names) {
      if (name == n) return true;
    }
    return false;
  };
  const int all = oneOnly ? 1 : bench::ThreadsFromEnvironment();
  engine::SearchPool pool(all);
  engine::OrderedTables tables;
  Searchers by{pool, tables};
  if (oneOnly) {
    std::printf("%-16s %5s %11s %9s %s\n", "position", "depth", "ordered", "ord 1 s",
                "move (from, to, punch) chosen root depth");
    for (const Subject& b : Subjects()) {
      if (!wanted(b.name)) continue;
      for (int depth = 1; depth <= engine::kMaxSearchDepth; ++depth) {
        if (onlyDepth > 0 && depth != onlyDepth) continue;
        const Run one = SearchOnce(b, depth, Kind::kOrdered, by);
        const auto& f = one.state.chosenMove.field;
        std::printf("%-16s %5d %11lld %9.3f (%d,%d) (%d,%d) (%d,%d) %d %d %d\n", b.name.c_str(),
                    depth, static_cast<long long>(one.state.evalCount), one.seconds, f[1], f[2],
                    f[3], f[4], f[5], f[6], one.state.chosenScore, one.state.plyBest[1],
                    one.state.completedDepth);
        std::fflush(stdout);
        if (one.state.completedDepth < depth ||
            (onlyDepth == 0 && one.seconds * kGrowthGuess > limit))
          break;
      }
    }
    return EXIT_SUCCESS;
  }
  std::printf("threads: %d\n", all);
  std::printf("%-16s %5s %13s %11s %11s %8s %9s %9s %9s %7s %7s %6s %8s %5s\n", "position", "depth",
              "literal evals", "ordered", "ord all", "lit/ord", "lit 1 s", "ord 1 s", "ord all s",
              "all/1", "infl", "1 M/s", "all M/s/t", "busy");
  bool allSame = true;
  int rows = 0;
  int slower = 0;
  double worst = 0;
  for (const Subject& b : Subjects()) {
    if (!wanted(b.name)) continue;
    bool literalOn = !orderedOnly;
    double lastLiteral = 0;
    double lastOrdered = 0;
    for (int depth = 1; depth <= engine::kMaxSearchDepth; ++depth) {
      if (onlyDepth > 0 && depth != onlyDepth) continue;
      if (literalOn && lastLiteral * kGrowthGuess > limit) literalOn = false;
      if (!literalOn && onlyDepth == 0 && lastOrdered * kGrowthGuess > limit) break;
      Run orderedAll;
      Run ordered;
      if (poolOnly) {
        orderedAll = Timed(b, depth, Kind::kOrderedPool, by);
        ordered = orderedAll;
      } else {
        TimedInTurns(b, depth, by, orderedAll, ordered);
      }
      lastOrdered = ordered.seconds;
      bool same = SameChoice(ordered.state, orderedAll.state);
      char literal[3][16] = {"", "", ""};
      if (literalOn) {
        const Run one = Timed(b, depth, Kind::kLiteral, by);
        lastLiteral = one.seconds;
        same = same && SameChoice(one.state, ordered.state);
        std::snprintf(literal[0], sizeof literal[0], "%lld",
                      static_cast<long long>(one.state.evalCount));
        std::snprintf(literal[1], sizeof literal[1], "%.1f",
                      static_cast<double>(one.state.evalCount) /
                          static_cast<double>(std::max<std::int64_t>(1, ordered.state.evalCount)));
        std::snprintf(literal[2], sizeof literal[2], "%.3f", one.seconds);
      }
      allSame = allSame && same;
      const double ratio = orderedAll.seconds / std::max(1e-6, ordered.seconds);
      const bool over = !poolOnly && orderedAll.seconds > kSlower * ordered.seconds + kSlack;
      if (!poolOnly) {
        ++rows;
        slower += over;
        if (orderedAll.seconds > kSlack) worst = std::max(worst, ratio);
      }
      const double allThreadSeconds = all * std::max(1e-6, orderedAll.seconds);
      std::printf(
          "%-16s %5d %13s %11lld %11lld %8s %9s %9.3f %9.3f %7.2f %7.2f %6.1f %9.1f %5.2f%s%s\n",
          b.name.c_str(), depth, literal[0], static_cast<long long>(ordered.state.evalCount),
          static_cast<long long>(orderedAll.state.evalCount), literal[1], literal[2],
          ordered.seconds, orderedAll.seconds, ratio,
          static_cast<double>(orderedAll.state.evalCount) /
              static_cast<double>(std::max<std::int64_t>(1, ordered.state.evalCount)),
          1e-6 * static_cast<double>(ordered.state.evalCount) / std::max(1e-6, ordered.seconds),
          1e-6 * static_cast<double>(orderedAll.state.evalCount) / allThreadSeconds,
          orderedAll.cpuSeconds / allThreadSeconds, over ? "  SLOWER" : "",
          same ? "" : "  RESULTS DIFFER");
      std::fflush(stdout);
      // Nothing deeper: the search proved a win or a loss, or its depth is all there is.
      if (ordered.state.completedDepth < depth) break;
    }
  }
  if (!poolOnly) {
    std::printf(
        "rows: %d, slower on all threads than %.1f x one thread + %.0f ms: %d; the highest "
        "all/1 of a search over %.0f ms on all threads: %.2f\n",
        rows, kSlower, kSlack * 1000, slower, kSlack * 1000, worst);
  }
  return allSame ? EXIT_SUCCESS : EXIT_FAILURE;
}
