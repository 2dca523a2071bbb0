// The table of search cases the ordered search is checked on: positions of
// played games on every board, with king moves and the rook option, early to
// late, levels 1 to 7, capped at the deepest iteration the straightforward
// search follows cheaply; positions with a known end; and the searches that
// give the reference results.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "diagram.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "random_game.h"
#include "rules/board.h"
#include "straightforward_search.h"

// The sanitizers make every search far slower: the tests then run fewer cases.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define KORVALDO_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define KORVALDO_SLOW_BUILD 1
#endif
#endif

namespace korvaldo::testing {

struct Case {
  rules::BoardShape shape;
  GamePosition game;
  int level = 1;
  int depthLimit = 0;
  std::uint64_t seed = 0;
};

inline engine::SearchState Fresh(const Case& c, int depthLimit) {
  engine::SearchState s;
  s.level = c.level;
  s.depthLimit = depthLimit;
  engine::ClearSearchResult(s);
  return s;
}

// A whole search of the case's position by `search` (a function of the
// shape, plies, generator, state and hooks), capped at depthLimit.
template <class Search>
engine::SearchState SearchCase(const Case& c, int depthLimit, Search&& search) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  engine::SearchState s = Fresh(c, depthLimit);
  engine::NullHooks hooks;
  search(c.shape, plies, rng, s, hooks);
  return s;
}

// The fast search in the listing's order, and the straightforward one.
inline engine::SearchState Literal(const Case& c, int depthLimit) {
  return SearchCase(c, depthLimit, engine::FastSearchBestMove<engine::NullHooks>);
}
inline engine::SearchState Straightforward(const Case& c, int depthLimit) {
  return SearchCase(c, depthLimit, engine::SearchBestMove<engine::NullHooks>);
}

// Stops a one-thread literal search at a given keyboard check.
struct Budget : engine::NullHooks {
  void CheckInterrupt(engine::SearchState& s) {
    if (++checks == stopAtCheck) s.searchAbort = true;
  }
  int checks = 0;
  int stopAtCheck = 0;
};

// Early to late positions on every board, king moves and the rook option,
// levels 1 to 7; a case whose literal tree is too large for the
// straightforward search is capped at the deepest iteration that fits.
inline std::vector<Case> Cases(int stride, int budgetChecks) {
  const int phases[] = {2, 5, 35, 60, 80};  // moves played, in percent of the squares
  std::vector<Case> cases;
  std::uint64_t seed = 700;
  for (const rules::BoardShape& shape : AllShapes()) {
    const int squares = shape.rows * shape.cols;
    for (const int phase : phases) {
      for (int level = 1; level <= 7; ++level) {
        if (++seed % static_cast<std::uint64_t>(stride) != 0) continue;
        Case c;
        c.shape = shape;
        c.game = RandomGame(shape, seed, std::max(1, squares * phase / 100));
        c.level = level;
        c.seed = seed * 7919;
        rules::Plies plies;
        rules::LoadPosition(shape, plies, c.game.position, c.game.sideToMove);
        rules::Rng rng(c.seed);
        engine::SearchState s = Fresh(c, 0);
        Budget budget;
        budget.stopAtCheck = budgetChecks;
        engine::FastSearchBestMove(shape, plies, rng, s, budget);
        if (s.searchAbort) c.depthLimit = std::max(1, s.completedDepth);
        cases.push_back(c);
      }
    }
  }
  return cases;
}

// Positions with a known end: a win in one, a loss in four, no move at all.
inline std::vector<Case> EndCases() {
  const Layout layouts[] = {
      FromDiagram({"B#....", "#.....", "......", ".....W"}),
      FromDiagram({"######", "#..W..", "B#####", "....##"}),
      FromDiagram({"W#....", "##....", "......", ".....B"}),
      FromDiagram({"##.#.#W", "#......", "..B#.##", "#....#."}, true),
  };
  std::vector<Case> cases;
  std::uint64_t seed = 31;
  for (const auto& l : layouts) {
    for (const int level : {1, 3, 5}) {
      Case c;
      c.shape = l.shape;
      c.game.shape = l.shape;
      c.game.position = l.position;
      c.level = level;
      c.seed = ++seed;
      cases.push_back(c);
    }
  }
  return cases;
}

}  // namespace korvaldo::testing
