// The computer's turn on the fast search and on the ordered search with their
// paced hooks, on a scripted terminal and the virtual clock: the turn finds
// what the bare search finds, and once the pace has set in a key, a quit or
// the thinking-time limit still stops the search, with the EVALS figure right
// when the search stops to ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/fast_search.h"
#include "platform/key.h"
#include "rules/board.h"
#include "turn/turn_fixture.h"
#include "turn/turn_hooks_paced.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;
namespace {

using testing::Layout;

// Past the moves tried before the pace sets in.
constexpr std::int64_t kPaced = 50'000;

// The two searches, each at a level whose search of kEarly goes far past the pace.
struct Searcher {
  const char* name;
  bool literal;
  int level;
};
constexpr Searcher kSearchers[] = {{"literal", true, 2}, {"ordered", false, 4}};

TEST(PacedTurn, PlaysWhatTheBareSearchFinds) {
  struct Case {
    const Layout* layout;
    int level;
    std::uint64_t seed;
  };
  for (const Case c : {Case{&kEarly, 2, 1}, Case{&kEarly, 2, 2}, Case{&kMiddle, 3, 3}}) {
    Turn t(*c.layout, c.level, c.seed);
    t.Play();
    // The ordered search chooses the same, with its own count.
    Turn ordered(*c.layout, c.level, c.seed, false);
    ordered.Play();

    rules::Plies plies;
    rules::Rng rng(c.seed);
    SearchState bare;
    bare.level = c.level;
    ClearSearchResult(bare);
    rules::LoadPosition(c.layout->shape, plies, c.layout->position, rules::kWhite);
    NullHooks hooks;
    FastSearchBestMove(c.layout->shape, plies, rng, bare, hooks);

    ASSERT_TRUE(bare.chosenMove.InUse());
    EXPECT_EQ(t.w.game.chosenMove, bare.chosenMove) << c.seed;
    EXPECT_EQ(t.search.evalCount, bare.evalCount) << c.seed;
    EXPECT_EQ(t.search.chosenScore, bare.chosenScore) << c.seed;
    // The figure the turn leaves on the screen is the whole count.
    EXPECT_EQ(t.EvalsText(), Figure(bare.evalCount)) << c.seed;
    EXPECT_EQ(ordered.w.game.chosenMove, bare.chosenMove) << c.seed;
    EXPECT_EQ(ordered.search.chosenScore, bare.chosenScore) << c.seed;
    EXPECT_LT(ordered.search.evalCount, bare.evalCount) << c.seed;
    EXPECT_EQ(ordered.EvalsText(), Figure(ordered.search.evalCount)) << c.seed;
  }
}

TEST(PacedTurn, EscLateInALongSearchStopsItAndTheFigureIsRightWhenItAsks) {
  for (const Searcher& by : kSearchers) {
    for (const char answer : {'N', 'Y'}) {
      SCOPED_TRACE(by.name);
      Turn t(kEarly, by.level, 7, by.literal);
      std::string shown;
      std::int64_t counted = -1;
      std::string question;
      t.OnceScored(kPaced, [&] {
        t.w.terminal.Press(platform::Key::Char(platform::kEsc), 0)
            .Then(
                [&] {
                  shown = t.EvalsText();
                  counted = t.search.evalCount;
                  question = t.w.Row(ui::MessageLinePos(t.w.shape, rules::kBlack).row, 29, 60);
                },
                0.01)
            .Type(std::string(1, answer), 0.01);
      });
      t.Play();
      EXPECT_EQ(t.w.terminal.Remaining(), 0u) << answer;
      EXPECT_EQ(question, "ACCEPT CURRENT BEST MOVE (Y/N)? ") << answer;
      ASSERT_GE(counted, kPaced) << answer;
      EXPECT_EQ(shown, Figure(counted)) << answer;
      EXPECT_EQ(t.search.evalCount, counted) << answer;
      EXPECT_EQ(t.search.stopReason, answer == 'Y' ? StopReason::kAcceptBest : StopReason::kEsc)
          << answer;
      EXPECT_EQ(t.search.searchAbort, answer == 'N') << answer;
    }
  }
}

TEST(PacedTurn, AQuitConfirmedLateInALongSearchStopsIt) {
  for (const Searcher& by : kSearchers) {
    SCOPED_TRACE(by.name);
    Turn t(kEarly, by.level, 9, by.literal);
    // F1 stands for the quit prompt answered yes.
    t.w.console.SetKeyHandler(1, [&] { t.w.session.quitRequested = true; });
    t.w.console.EnableKey(1, true);
    std::int64_t pressedAt = -1;
    t.OnceScored(kPaced, [&] {
      pressedAt = t.search.evalCount;
      t.w.terminal.Function(1, 0);
    });
    t.Play();
    ASSERT_GE(pressedAt, kPaced);
    EXPECT_TRUE(t.search.searchAbort);
    EXPECT_EQ(t.search.stopReason, StopReason::kQuit);
    // Stopped at a keyboard check soon after the look at the events that ran
    // the handler: a few moves, each scoring at most one position.
    EXPECT_LE(t.search.evalCount - pressedAt, 4);
  }
}

TEST(PacedTurn, TheThinkingTimeLimitPassingLateInALongSearchStopsItAtItsBestMove) {
  for (const Searcher& by : kSearchers) {
    SCOPED_TRACE(by.name);
    Turn t(kEarly, by.level, 13, by.literal);
    t.w.settings.thinkLimit = 30;
    std::int64_t passedAt = -1;
    double passedTime = 0;
    rules::Move bestThen{};
    t.OnceScored(kPaced, [&] {
      // Nothing is typed: the time alone must be seen.
      t.w.clock.Advance(31);
      passedAt = t.search.evalCount;
      passedTime = t.w.console.Now();
      bestThen = t.search.chosenMove;
    });
    t.Play();
    ASSERT_GE(passedAt, kPaced);
    ASSERT_TRUE(bestThen.InUse());
    EXPECT_EQ(t.search.stopReason, StopReason::kTimeLimit);
    EXPECT_LE(t.search.evalCount - passedAt, 4);
    EXPECT_EQ(t.w.game.chosenMove, bestThen);
    // Played at once: the minimum thinking time is long over.
    EXPECT_LT(t.w.console.Now() - passedTime, 1.0);
  }
}

TEST(PacedTurn, EveryFrameShownDuringTheSearchCarriesTheCountOfThatMoment) {
  for (const Searcher& by : kSearchers) {
    SCOPED_TRACE(by.name);
    Turn t(kEarly, by.level, 11, by.literal);
    const int row = ui::MessageLinePos(t.w.shape, rules::kWhite).row;
    int frames = 0;
    int checked = 0;
    t.w.terminal.SetOnPresent([&](const platform::TextScreen& frame) {
      ++frames;
      if (t.search.evalCount == 0) return;  // before the first leaf or after the turn
      EXPECT_EQ(std::string(frame.RowText(row).substr(0, 15)), Figure(t.search.evalCount));
      ++checked;
    });
    t.Play();
    // A long search shows many frames, and far past the moves before the pace.
    EXPECT_GT(checked, 10);
    EXPECT_GT(t.search.evalCount, kPaced);
    EXPECT_GE(frames, checked);
  }
}

}  // namespace
}  // namespace korvaldo::turn
