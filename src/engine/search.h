// What every search of the computer opponent shares: the depth of the last
// iteration, the hooks type through which a search reaches the keyboard, the
// read-outs and the diagnostics trace, and what the caller clears before a
// search. The searches are templates on the hooks type, so those calls cost
// no virtual call and a search with NullHooks runs without any screen at all.
// (The straightforward search, the reference the others are tested against,
// is reference/straightforward_search.h, for the tests and benchmarks only.)
//
// The engine's files, from the bottom up:
//   search_state.h     the state of one search, plain data
//   evaluate.*         the static evaluation of a side and of a ply
//   bitboard.*         positions as bit sets: move counts and scores without
//                      listing a move
//   node_stream.h      each node's own stream of listing orders
//   search.*           this file: what every search shares
//   fast_search.*      the search in the listing's order (the literal order),
//                      always on one thread
//   ordered_search.*   the ordered search (likeliest moves first) with its
//                      table of values, killers and history, on one thread;
//   ordered_*.h        its parts by concern: the table, the move order, the
//                      leaves, the frontier proofs, the node, the root
//                      (ordered_search_class.h says which holds what)
//   ordered_split.*    the ordered search on the pool's workers, and which
//                      iterations it shares with them
//   worker_crew.*, pool_hooks.h, poll_gate.h
//                      the pool's threads, their hooks, when events are
//                      looked at
//   search_pool.*      the entry of the ordered search on one or more threads
//   thread_count.*, fatal.*  the thread count asked for; the program's halt
//
// A hooks type provides (see NullHooks):
//   DiscardKeys()                 empty the keyboard buffer at the start
//   Poll()                        cheap look at the events, at every move tried
//   CheckInterrupt(SearchState&)  the keyboard check, at the first move tried
//                                 and every fourth after; may set searchAbort
//   OnEvaluated(const SearchState&)          a leaf was scored (EVALS)
//   ClearBestLine(), ShowBestLine(const SearchState&, int lastPly)
//   DiagLevel()                   read at every node entry; above 0 the
//                                 diagnostics calls below are made
//   ShowPlyBoard(const rules::Position&)
//   TraceMove(const SearchState&, int flag, int ply, int side, int index,
//             int count, int r, int c, int nr, int nc, bool ok)
//   ShowWindow(const SearchState&, int ply)
//   ShowNodeResult(const SearchState&, int ply)
//   HighlightTrace(int mode, int ply)   mode 0 dims, 1 brightens
//   ReportProblem(int side, int ply, int index, int count, int r, int c,
//                 int nr, int nc, int cellFrom, int cellTo)
//   WaitKey()
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/evaluate.h"
#include "engine/fatal.h"
#include "engine/node_stream.h"
#include "engine/search_state.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"

namespace korvaldo::engine {

// The depth of the last iteration: level + 1; at least 4 with fewer than 8
// open squares (squares that are not holes), else at least 3 with fewer than
// 11; and 1 instead of 2 while the board has few holes (at most a seventh of
// the squares on boards above 24 squares, a tenth otherwise). Kept in 1..10.
[[nodiscard]] int MaxDepthFor(const rules::BoardShape& shape, const rules::Position& board,
                              int level);

// Hooks that do nothing: for the analysis command, benchmarks and tests.
struct NullHooks {
  void DiscardKeys() {}
  void Poll() {}
  void CheckInterrupt(SearchState&) {}
  void OnEvaluated(const SearchState&) {}
  void ClearBestLine() {}
  void ShowBestLine(const SearchState&, int) {}
  int DiagLevel() { return 0; }
  void ShowPlyBoard(const rules::Position&) {}
  void TraceMove(const SearchState&, int, int, int, int, int, int, int, int, int, bool) {}
  void ShowWindow(const SearchState&, int) {}
  void ShowNodeResult(const SearchState&, int) {}
  void HighlightTrace(int, int) {}
  void ReportProblem(int, int, int, int, int, int, int, int, int, int) {}
  void WaitKey() {}
};

// Works out s.maxDepth for the position and returns the depth of the last
// iteration: maxDepth, or s.depthLimit below it.
[[nodiscard]] int LastIterationDepth(const rules::BoardShape& shape, const rules::Position& board,
                                     SearchState& s);

// Begins iteration `depth` in the state: a fresh best line, the outermost
// windows at every ply, currentPly 0.
inline void BeginIterationWindows(SearchState& s, int depth) {
  s.iterDepth = depth;
  for (std::size_t p = 0; p <= kMaxSearchDepth; ++p) {
    s.bestLine[p].field[0] = 0;
    s.plyAlpha[p] = kLossValue;
    s.plyBeta[p] = kWinValue;
  }
  s.currentPly = 0;
}

// The window of the node at ply p, from its parent's (negamax: the parent's
// bounds negated and swapped), and no best value yet.
inline void OpenNodeWindow(SearchState& s, int p) {
  const auto at = static_cast<std::size_t>(p);
  s.plyBeta[at] = -s.plyAlpha[at - 1];
  s.plyAlpha[at] = -s.plyBeta[at - 1];
  s.plyBest[at] = kLossValue;
}

// Whether a new best root value (in s.plyBest[1]) becomes the chosen move:
// in every iteration but the depth-1 one, which chooses only a proved win or
// loss.
[[nodiscard]] inline bool RootBestIsChosen(const SearchState& s) {
  return !(s.iterDepth == 1 && std::abs(s.plyBest[1]) != kWinValue);
}

// The start of every search: the best-move display cleared, no evaluation
// counted, the first keyboard check at the first move tried, the keyboard
// buffer emptied. Returns the seed of the nodes' streams, the one number a
// search draws from rng. (Hooks: a search's hooks, or the pool's observer.)
template <class Hooks>
std::uint64_t StartSearch(SearchState& s, Hooks& hooks, rules::Rng& rng) {
  hooks.ClearBestLine();
  s.evalCount = 0;
  s.pollCountdown = 0;
  hooks.DiscardKeys();
  return rng.Next();
}

// A move tried, in every search: the events looked at, and at every fourth
// move the keyboard check. True when the search is to stop.
template <class Hooks>
[[nodiscard]] bool MoveTried(SearchState& s, Hooks& hooks) {
  hooks.Poll();
  if (--s.pollCountdown < 0) {
    s.pollCountdown = 3;
    hooks.CheckInterrupt(s);
  }
  return s.searchAbort;
}

// The iterative deepening of every search: iterations 1 to lastDepth, each
// begun with BeginIterationWindows; iteration(depth) searches one and returns
// false when the search was stopped (searchAbort). A stop, or a forced win or
// loss proved, ends it; completedDepth is the deepest iteration that ran to
// its end.
template <class Iteration>
void RunIterations(SearchState& s, int lastDepth, Iteration&& iteration) {
  s.completedDepth = 0;
  for (int depth = 1; depth <= lastDepth; ++depth) {
    BeginIterationWindows(s, depth);
    const bool whole = iteration(depth);
    if (s.currentPly != 0) Fatal("search: the ply count is not back at 0 after an iteration");
    if (!whole || s.searchAbort) break;
    s.completedDepth = depth;
    if (std::abs(s.plyBest[1]) == kWinValue) break;
  }
}

// Clears what the caller clears before a search: the chosen move and its
// value, and the best line.
void ClearSearchResult(SearchState& state);

}  // namespace korvaldo::engine
