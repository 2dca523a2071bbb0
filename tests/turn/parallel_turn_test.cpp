// The computer's turn with its search on several threads, on a scripted
// terminal and the virtual clock: the ordered search plays what the
// one-thread turn plays, and the keys that stop the search (Esc with its
// question, "!", a confirmed quit) and the thinking-time limit work while the
// workers think; the literal order's search, asked for with a pool of
// several threads, runs on one thread as without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/search_pool.h"
#include "platform/key.h"
#include "rules/board.h"
#include "turn/turn_fixture.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;
namespace {

using testing::Layout;

// A pool that shares every iteration from depth 2 on among its workers, so
// that the stops below come while the workers think.
SearchPool& SharingPool() {
  static SearchPool pool(4, 20, -1, 0);
  return pool;
}

TEST(ParallelTurn, TheLiteralSearchRunsOnOneThreadWithAPoolOfSeveralAndShowsTheSameScreen) {
  SearchPool pool(4);
  struct Case {
    const Layout* layout;
    int level;
    std::uint64_t seed;
  };
  for (const Case c : {Case{&kEarly, 2, 1}, Case{&kEarly, 3, 2}, Case{&kMiddle, 3, 3}}) {
    Turn one(*c.layout, c.level, c.seed);
    one.Play(nullptr);
    Turn many(*c.layout, c.level, c.seed);
    many.Play(&pool);
    ASSERT_TRUE(one.Moved());
    EXPECT_EQ(many.w.game.chosenMove, one.w.game.chosenMove) << c.seed;
    EXPECT_EQ(many.search.evalCount, one.search.evalCount) << c.seed;
    EXPECT_EQ(many.search.chosenScore, one.search.chosenScore) << c.seed;
    EXPECT_EQ(many.w.game.gamePosition, one.w.game.gamePosition) << c.seed;
    // The whole count, the best-move display, the move played.
    EXPECT_EQ(many.Row(rules::kWhite, 1, 15), Figure(one.search.evalCount)) << c.seed;
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      EXPECT_EQ(many.w.Row(row), one.w.Row(row)) << "seed " << c.seed << " row " << row;
    }
  }
}

TEST(ParallelTurn, TheThinkingTimeLimitStopsTheWorkersAtTheBestMoveSoFar) {
  Turn t(kEarly, 9, 7, false);
  t.w.settings.thinkLimit = 5;
  rules::Move bestThen{};
  t.OnceChosen([&] {
    // Nothing is typed: the time alone must be seen.
    t.w.clock.Advance(6);
    bestThen = t.search.chosenMove;
  });
  t.Play(&SharingPool());
  ASSERT_TRUE(bestThen.InUse());
  EXPECT_EQ(t.search.stopReason, StopReason::kTimeLimit);
  EXPECT_TRUE(t.Moved());
  EXPECT_EQ(t.w.game.chosenMove, t.search.chosenMove);
  // Level 9 here is a search of minutes: it was stopped well before its end.
  EXPECT_LT(t.search.completedDepth, t.search.maxDepth);
}

TEST(ParallelTurn, AbortAnsweredNoLetsTheWorkersGoOnAsIfNothingHappened) {
  Turn quiet(kEarly, 5, 4, false);
  quiet.Play(nullptr);
  Turn t(kEarly, 5, 4, false);
  // Once the workers are at it.
  t.OnceScored(2000, [&] { t.w.terminal.Press(platform::Key::Char('!'), 0).Type("N", 0.05); });
  t.Play(&SharingPool());
  EXPECT_EQ(t.w.terminal.Remaining(), 0u);
  EXPECT_FALSE(t.search.searchAbort);
  EXPECT_EQ(t.search.chosenScore, quiet.search.chosenScore);
  EXPECT_EQ(t.search.completedDepth, quiet.search.completedDepth);
  EXPECT_EQ(t.w.game.chosenMove, quiet.w.game.chosenMove);
  EXPECT_TRUE(t.Moved());
}

TEST(ParallelTurn, AConfirmedQuitStopsTheWorkers) {
  Turn t(kEarly, 9, 9, false);
  // F1 stands for the quit prompt answered yes.
  t.w.console.SetKeyHandler(1, [&] { t.w.session.quitRequested = true; });
  t.w.console.EnableKey(1, true);
  t.w.terminal.Function(1, 0.02);
  t.Play(&SharingPool());
  EXPECT_TRUE(t.search.searchAbort);
  EXPECT_EQ(t.search.stopReason, StopReason::kQuit);
  EXPECT_FALSE(t.Moved());
  // Level 9 here is a search of minutes: it was stopped well before its end.
  EXPECT_LT(t.search.completedDepth, t.search.maxDepth);
}

TEST(ParallelTurn, TheOrderedSearchOnSeveralThreadsPlaysWhatItPlaysOnOne) {
  SearchPool pool(4);
  struct Case {
    const Layout* layout;
    int level;
    std::uint64_t seed;
  };
  for (const Case c : {Case{&kEarly, 3, 1}, Case{&kEarly, 4, 2}, Case{&kMiddle, 4, 3}}) {
    Turn one(*c.layout, c.level, c.seed, false);
    one.Play();
    Turn many(*c.layout, c.level, c.seed, false);
    many.Play(&pool);
    ASSERT_TRUE(one.Moved());
    EXPECT_EQ(many.w.game.chosenMove, one.w.game.chosenMove) << c.seed;
    EXPECT_EQ(many.search.chosenScore, one.search.chosenScore) << c.seed;
    EXPECT_EQ(many.search.completedDepth, one.search.completedDepth) << c.seed;
    EXPECT_EQ(many.w.game.gamePosition, one.w.game.gamePosition) << c.seed;
    // The figure left is the pool's own whole count.
    EXPECT_EQ(many.Row(rules::kWhite, 1, 15), Figure(many.search.evalCount)) << c.seed;
  }
}

TEST(ParallelTurn, EscDuringTheOrderedSearchOnSeveralThreadsOffersTheBestMoveProvedSoFar) {
  SearchPool pool(4);
  for (const char answer : {'N', 'Y'}) {
    // Level 9 early on the largest board: far longer than the test.
    Turn t(kEarly, 9, 7, false);
    std::string question;
    rules::Move bestThen{};
    t.OnceChosen([&] {
      t.w.terminal.Press(platform::Key::Char(platform::kEsc), 0)
          .Then(
              [&] {
                question = t.Row(rules::kBlack, 29, 60);
                bestThen = t.search.chosenMove;
              },
              0.01)
          .Type(std::string(1, answer), 0.01);
    });
    t.Play(&pool);
    EXPECT_EQ(question, "ACCEPT CURRENT BEST MOVE (Y/N)? ") << answer;
    EXPECT_EQ(t.search.stopReason, answer == 'Y' ? StopReason::kAcceptBest : StopReason::kEsc)
        << answer;
    EXPECT_EQ(t.Moved(), answer == 'Y') << answer;
    if (answer == 'Y') {
      ASSERT_TRUE(bestThen.InUse());
      EXPECT_EQ(t.w.game.chosenMove, bestThen);
    }
  }
}

}  // namespace
}  // namespace korvaldo::turn
