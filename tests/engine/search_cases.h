// The tables of search cases the searches are checked on: positions of
// played games on every board, with king moves and the rook option, early to
// late, levels 1 to 7, capped at the deepest iteration the straightforward
// search follows cheaply; positions with a known end; the searches that give
// the reference results, the ordered search on the pool, and the checks the
// tables share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram.h"
#include "engine/evaluate.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "random_game.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"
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
// levels 1 to lastLevel, every stride-th of the table; a case whose literal
// tree does not fit budgetChecks keyboard checks is capped at the deepest
// iteration that does. The positions come from firstSeed on, each search's
// seed is the position's times seedFactor.
inline std::vector<Case> Cases(int stride, int budgetChecks, int lastLevel = 7,
                               std::uint64_t firstSeed = 700, std::uint64_t seedFactor = 7919) {
  const int phases[] = {2, 5, 35, 60, 80};  // moves played, in percent of the squares
  std::vector<Case> cases;
  std::uint64_t seed = firstSeed;
  for (const rules::BoardShape& shape : AllShapes()) {
    const int squares = shape.rows * shape.cols;
    for (const int phase : phases) {
      for (int level = 1; level <= lastLevel; ++level) {
        if (++seed % static_cast<std::uint64_t>(stride) != 0) continue;
        Case c;
        c.shape = shape;
        c.game = RandomGame(shape, seed, std::max(1, squares * phase / 100));
        c.level = level;
        c.seed = seed * seedFactor;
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

// What a failure names the case by.
inline std::string Describe(const Case& c) {
  std::ostringstream out;
  out << c.shape.rows << "x" << c.shape.cols << (c.shape.rookOption ? " rook" : " king")
      << " moves " << c.game.movesPlayed << " level " << c.level << " depth limit " << c.depthLimit;
  return out.str();
}

// b found what the reference a found: the chosen move and value, the root's
// value, the depths, a whole search; with counts, the same evaluation count.
inline void ExpectSameResult(const engine::SearchState& a, const engine::SearchState& b,
                             bool counts = false) {
  ASSERT_EQ(b.chosenMove, a.chosenMove);
  ASSERT_EQ(b.chosenScore, a.chosenScore);
  ASSERT_EQ(b.plyBest[1], a.plyBest[1]);
  ASSERT_EQ(b.maxDepth, a.maxDepth);
  if (counts) {
    ASSERT_EQ(b.evalCount, a.evalCount);
  }
  ASSERT_EQ(b.completedDepth, a.completedDepth);
  ASSERT_FALSE(b.searchAbort);
  ASSERT_EQ(b.currentPly, 0);
}

// The best line of a whole search of the case, when it belongs to the
// chosen move, is a line of play: each move legal in turn from the case's
// position, no longer than the iteration it comes from, and ending at the
// horizon or at a game's end (a side to move without a move), where the
// value the search gives that position, seen from the root, is the chosen
// value. Returns the line's length (0 when it is not the chosen move's).
inline int ExpectLineOfPlay(const Case& c, const engine::SearchState& s) {
  if (!s.chosenMove.InUse() || !(s.bestLine[1] == s.chosenMove)) return 0;
  EXPECT_TRUE(s.lineOfPlay);
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(1);
  int length = 0;
  while (length < engine::kMaxSearchDepth &&
         s.bestLine[static_cast<std::size_t>(length + 1)].InUse()) {
    const int p = ++length;
    const rules::Move& m = s.bestLine[static_cast<std::size_t>(p)];
    rules::CopyPly(plies, p);
    const int side = plies.sideAtPly[static_cast<std::size_t>(p)];
    EXPECT_TRUE(rules::IsLegalMove(c.shape, plies.board[static_cast<std::size_t>(p)], side,
                                   m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(),
                                   m.PunchCol()))
        << "move " << p << " of the line";
    if (::testing::Test::HasFailure()) return length;
    rules::MakeMove(c.shape, plies.board[static_cast<std::size_t>(p)], side, m.FromRow(),
                    m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
  }
  EXPECT_LE(length, s.completedDepth);
  // The position the line ends in, scored as the search scores a leaf.
  const int end = length + 1;
  const auto at = static_cast<std::size_t>(end);
  rules::CopyPly(plies, end);
  const int side = plies.sideAtPly[at];
  const int other = rules::Opponent(side);
  std::array<int, 3> mobility{};
  mobility[static_cast<std::size_t>(side)] = rules::GenerateMoves(c.shape, plies, end, rng);
  if (mobility[static_cast<std::size_t>(side)] < 1) plies.board[at].SetNoMoveFlag(side, 1);
  int value = engine::kLossValue;
  if (length == s.completedDepth) {
    plies.sideAtPly[at] = other;
    mobility[static_cast<std::size_t>(other)] = rules::GenerateMoves(c.shape, plies, end, rng);
    if (mobility[static_cast<std::size_t>(other)] < 1) plies.board[at].SetNoMoveFlag(other, 1);
    plies.sideAtPly[at] = side;
    value = engine::EvaluatePly(c.shape, plies, end, mobility);
  } else if (mobility[static_cast<std::size_t>(side)] >= 1) {
    ADD_FAILURE() << "the line of " << length
                  << " moves ends before the horizon and the game's end";
    return length;
  }
  EXPECT_EQ(length % 2 == 0 ? value : -value, s.chosenScore) << "line of " << length << " moves";
  return length;
}

// The root's listed moves of the case (300 at most).
inline int RootMoveCount(const Case& c) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(1);
  rules::CopyPly(plies, 1);
  return rules::GenerateMoves(c.shape, plies, 1, rng);
}

// How much of what matters a table of cases reached, from each case's
// reference result: a move chosen, a win or loss proved, a capped search, a
// root capped at 300 moves, a root with no move, three plies or more.
struct Coverage {
  int cases = 0, chosen = 0, proved = 0, capped = 0, cappedRoots = 0, noMove = 0, deep = 0;
  void Add(const Case& c, const engine::SearchState& reference) {
    ++cases;
    chosen += reference.chosenMove.InUse();
    proved += std::abs(reference.plyBest[1]) == engine::kWinValue;
    capped += c.depthLimit > 0;
    deep += reference.completedDepth >= 3;
    const int rootMoves = RootMoveCount(c);
    cappedRoots += rootMoves == rules::kMaxMoves;
    noMove += rootMoves == 0;
  }
  // The shares every table of the search tests reaches.
  void ExpectTheCasesThatMatter() const {
    EXPECT_GT(chosen, cases / 2);
    EXPECT_GT(proved, cases / 40);
    EXPECT_GT(capped, cases / 10);
    EXPECT_GT(cappedRoots, cases / 30);
    EXPECT_GT(deep, cases / 5);
  }
};

// The case's whole ordered search on the pool, capped at depthLimit.
inline engine::SearchState OnPool(engine::SearchPool& pool, const Case& c, int depthLimit,
                                  engine::SearchObserver& observer) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  engine::SearchState s = Fresh(c, depthLimit);
  pool.SearchOrdered(c.shape, plies, rng, s, observer);
  return s;
}

// Stops the search at its n-th look at the events, as Esc would.
struct StopAt : engine::SearchObserver {
  void Poll(engine::SearchState& s) override {
    if (++polls == stopAt) {
      s.searchAbort = true;
      s.stopReason = engine::StopReason::kEsc;
    }
  }
  int polls = 0;
  int stopAt = 0;
};

// A search of some seconds on one thread (early in a 6 x 8 game at the level
// given) stopped from the caller's thread at its first, second and 30th look
// at the events, and one the events end by throwing (a request to terminate
// does): each ends there, with the workers stopped; afterwards the pool
// searches a capped search as new, as the oracle does it.
inline void ExpectStopsAndSearchesOnAsNew(engine::SearchPool& pool, int level) {
  Case c;
  c.shape = {6, 8, false, false};
  c.game = RandomGame(c.shape, 9, 3);
  c.level = level;
  c.seed = 5;
  for (const int stopAt : {1, 2, 30}) {
    StopAt observer;
    observer.stopAt = stopAt;
    const engine::SearchState s = OnPool(pool, c, 0, observer);
    EXPECT_TRUE(s.searchAbort) << stopAt;
    EXPECT_EQ(s.stopReason, engine::StopReason::kEsc);
    EXPECT_EQ(s.currentPly, 0);
    EXPECT_EQ(observer.polls, stopAt);
    // Stopped at the first look, before any move was tried: nothing chosen.
    if (stopAt == 1) {
      EXPECT_FALSE(s.chosenMove.InUse());
    }
  }
  struct Ends : engine::SearchObserver {
    void Poll(engine::SearchState&) override {
      if (++polls == 20) throw std::runtime_error("terminated");
    }
    int polls = 0;
  } ends;
  EXPECT_THROW((void)OnPool(pool, c, 0, ends), std::runtime_error);
  engine::SearchObserver quiet;
  const engine::SearchState a = Straightforward(c, 2);
  const engine::SearchState b = OnPool(pool, c, 2, quiet);
  EXPECT_EQ(b.chosenMove, a.chosenMove);
  EXPECT_EQ(b.chosenScore, a.chosenScore);
  EXPECT_EQ(b.plyBest[1], a.plyBest[1]);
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
