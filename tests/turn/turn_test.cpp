// The computer's turn on a scripted terminal and a virtual clock: the minimum
// thinking time, the thinking-time limit, the fallback move, the keys that
// stop the search, a quit confirmed during it, and the turn without a move;
// and the same search giving a hint.
#include "turn/computer_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/diagram.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "platform/key.h"
#include "rules/apply.h"
#include "rules/movegen.h"
#include "rules/text.h"
#include "support/world.h"
#include "ui/message.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;
namespace {

using testing::FromDiagram;
using testing::Layout;

// Every note queued, as (hz, seconds).
struct NoteLog final : platform::SoundOutput {
  explicit NoteLog(std::vector<std::pair<double, double>>& n) : notes(n) {}
  void Note(double hz, double seconds) override { notes.emplace_back(hz, seconds); }
  std::vector<std::pair<double, double>>& notes;
};

const Layout kEmpty =
    FromDiagram({"........", "........", "........", "........", "........", "........"});
const Layout kMiddle = FromDiagram({"#.W#..", "##B..#", ".#.#..", "..#..."});

struct Turn {
  explicit Turn(const Layout& layout, int level, bool sound = false) {
    w.shape = layout.shape;
    w.game.gamePosition = layout.position;
    w.game.sideToMove = rules::kWhite;
    w.settings.playerKind = {0, 2, 1};
    w.settings.level = level;
    w.settings.soundOn = sound;
    w.sound.AddOutput(std::make_unique<NoteLog>(notes));
  }
  void Play() {
    before = w.game.gamePosition;
    start = w.console.Now();
    outcome = ComputerMove(w.ui, search, pool);
  }
  [[nodiscard]] bool Moved() const { return !(w.game.gamePosition == before); }
  [[nodiscard]] std::string MessageLine(int side) const {
    return w.Row(ui::MessageLinePos(w.shape, side).row, 29, 80);
  }
  [[nodiscard]] std::string MoveText() const {
    const rules::Move& m = w.game.chosenMove;
    return rules::MoveText(w.shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
  }

  korvaldo::testing::World w;
  SearchState search;
  SearchPool pool{1};
  std::vector<std::pair<double, double>> notes;
  rules::Position before;
  double start = 0;
  ComputerOutcome outcome = ComputerOutcome::kNoMove;
};

constexpr double kTick = 1 / 18.2;
const std::string kBlankLine(52, ' ');

TEST(ComputerMove, AtLevelOneEarlyItWaitsTheMinimumTimeThenPlaysARandomLegalMove) {
  Turn t(kEmpty, 1);
  std::string lineBefore, lineAfter;
  t.w.terminal.Then([&] { lineBefore = t.MessageLine(rules::kWhite); }, 0.95)
      .Then([&] { lineAfter = t.MessageLine(rules::kWhite); }, 0.1);
  t.Play();
  EXPECT_FALSE(t.search.searchAbort);
  EXPECT_EQ(t.outcome, ComputerOutcome::kMoved);
  EXPECT_EQ(t.search.maxDepth, 1);
  EXPECT_EQ(t.search.evalCount, 48);
  // The search chose nothing: the fallback is a placement, played after 1 s.
  const rules::Move& m = t.w.game.chosenMove;
  ASSERT_TRUE(m.InUse());
  EXPECT_TRUE(rules::IsLegalMove(t.w.shape, t.before, rules::kWhite, m.FromRow(), m.FromCol(),
                                 m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol()));
  EXPECT_EQ(t.w.game.gamePosition.at(m.ToRow(), m.ToCol()), -1);
  EXPECT_EQ(lineBefore, kBlankLine);
  EXPECT_EQ(lineAfter.substr(0, t.MoveText().size()), t.MoveText());
}

TEST(ComputerMove, TheThinkingTimeLimitPlaysTheBestMoveSoFarAndTheMinimumTimeStillHolds) {
  struct Case {
    int limit;
    float moveDelay;
    double playedAt;  // seconds after the turn began
  };
  for (const Case c : {Case{2, 0.1f, 2.0}, Case{1, 3.0f, 3.0}}) {
    // Level 9 on an empty 6 x 8 board would think for hours.
    Turn t(kEmpty, 9);
    t.w.settings.thinkLimit = c.limit;
    t.w.settings.moveDelay = c.moveDelay;
    t.w.terminal.SetTimePerRead(0.01);  // the search takes virtual time
    double movedAt = -1;
    t.w.terminal.SetOnPresent([&](const platform::TextScreen&) {
      if (movedAt < 0 && t.Moved()) movedAt = t.w.console.Now() - t.start;
    });
    t.Play();
    ASSERT_TRUE(t.Moved()) << c.limit;
    EXPECT_FALSE(t.search.searchAbort) << c.limit;
    EXPECT_EQ(t.search.stopReason, StopReason::kTimeLimit) << c.limit;
    EXPECT_LT(t.search.completedDepth, t.search.maxDepth) << c.limit;
    // The move played is the best one found when the limit stopped the search.
    EXPECT_EQ(t.w.game.chosenMove, t.search.chosenMove) << c.limit;
    EXPECT_GE(movedAt, c.playedAt) << c.limit;
    EXPECT_LT(movedAt, c.playedAt + 0.1) << c.limit;
  }
}

TEST(ComputerMove, TheThinkingTimeLimitWaitsForTheFirstBestMove) {
  Turn t(kEmpty, 9);
  t.w.settings.thinkLimit = 1;
  t.w.settings.moveDelay = 0.1f;
  // The literal order, slow enough that the first best move (after the first
  // reply of the second iteration) comes later than the limit.
  t.w.settings.literalSearch = true;
  t.w.terminal.SetTimePerRead(0.05);
  bool bestAtLimit = true;
  t.w.terminal.Then([&] { bestAtLimit = t.search.chosenMove.InUse(); }, 1.0);
  t.Play();
  EXPECT_FALSE(bestAtLimit);
  ASSERT_TRUE(t.Moved());
  EXPECT_EQ(t.search.stopReason, StopReason::kTimeLimit);
  // Stopped at the next keyboard check after that move became the best.
  EXPECT_EQ(t.search.iterDepth, 2);
  EXPECT_EQ(t.search.plyTry[1], 2);
}

TEST(HintMove, GivesTheComputersMoveWithoutPlayingItOrWaiting) {
  Turn turn(kMiddle, 3);
  turn.Play();
  Turn t(kMiddle, 3);
  t.w.settings.moveDelay = 5.0f;
  const rules::GameState before = t.w.game;
  const double start = t.w.console.Now();
  const std::optional<rules::Move> hint = HintMove(t.w.ui, t.search, t.pool);
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(*hint, turn.w.game.chosenMove);  // the same search from the same stream
  EXPECT_LT(t.w.console.Now() - start, 1.0);
  EXPECT_EQ(t.w.game.gamePosition, before.gamePosition);
  EXPECT_EQ(t.w.game.chosenMove, before.chosenMove);
  EXPECT_EQ(t.w.game.historyIndex, before.historyIndex);
  // Its read-outs are the computer's: the evaluations it counted.
  EXPECT_EQ(t.w.Row(ui::MessageLinePos(t.w.shape, rules::kWhite).row, 1, 6), "EVALS:");
}

// The column beside the board after a hint: the ordered search's line of
// play, blank past its end; with the literal search every slot holds a
// ply's best move, as it was when the root's best last changed.
TEST(HintMove, TheColumnShowsTheOrderedLineOfPlayOrTheLiteralBestMoves) {
  for (const bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "ordered");
    Turn t(kMiddle, 5);
    t.w.settings.literalSearch = literal;
    ASSERT_TRUE(HintMove(t.w.ui, t.search, t.pool).has_value());
    const SearchState& s = t.search;
    EXPECT_EQ(s.lineOfPlay, !literal);
    // The column as the last iteration showed it, as far as the side's half
    // of the board holds it.
    ASSERT_GE(s.completedDepth, 4);
    const int slots = std::min(s.completedDepth - 1, ui::MessageAreaLines(t.w.shape));
    bool ended = false;
    for (int slot = 2; slot <= slots; ++slot) {
      SCOPED_TRACE(::testing::Message() << "slot " << slot);
      ui::MessageAreaPos(t.w.ui, slot, rules::kWhite);
      const int row = t.w.screen.CursorRow();
      const int col = t.w.screen.CursorCol();
      const std::string shown = t.w.Row(row, col, col + 9);
      if (literal) {
        EXPECT_NE(shown, std::string(10, ' '));
        continue;
      }
      const rules::Move& m = s.bestLine[static_cast<std::size_t>(slot)];
      ended = ended || !m.InUse();
      std::string text =
          ended ? "" : rules::MoveText(t.w.shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
      text.resize(10, ' ');
      EXPECT_EQ(shown, text);
    }
    // Here the line of play runs to the horizon.
    EXPECT_FALSE(ended);
  }
}

TEST(HintMove, StopsAsTheComputersSearchDoes) {
  struct Case {
    const char* name;
    int level;
    int limit;
    const char* keys;  // each typed a second after the one before (a best move exists by then)
    bool hint;
    StopReason stopReason;
  };
  const Case cases[] = {
      {"Esc, best move refused", 9, 0, "\x1bN", false, StopReason::kEsc},
      {"Esc, best move accepted", 9, 0, "\x1bY", true, StopReason::kAcceptBest},
      {"the thinking-time limit", 9, 2, "", true, StopReason::kTimeLimit},
  };
  for (const Case& c : cases) {
    Turn t(kEmpty, c.level);
    t.w.settings.thinkLimit = c.limit;
    t.w.terminal.SetTimePerRead(0.01);
    if (*c.keys != '\0') t.w.terminal.Type(c.keys, 1.0);
    const rules::Position before = t.w.game.gamePosition;
    const double start = t.w.console.Now();
    const std::optional<rules::Move> hint = HintMove(t.w.ui, t.search, t.pool);
    EXPECT_EQ(hint.has_value(), c.hint) << c.name;
    EXPECT_EQ(t.search.stopReason, c.stopReason) << c.name;
    EXPECT_EQ(t.search.searchAbort, !c.hint) << c.name;
    if (hint) {
      EXPECT_EQ(*hint, t.search.chosenMove) << c.name;
    }
    if (c.limit > 0) {
      EXPECT_NEAR(t.w.console.Now() - start, c.limit, 0.05) << c.name;
    }
    EXPECT_EQ(t.w.game.gamePosition, before) << c.name;
  }
}

TEST(ComputerMove, EscBeforeAnyBestMoveOnlySoundsTheShortTone) {
  Turn t(kEmpty, 1, true);
  t.w.terminal.SetTimePerRead(0.01);  // a slow search, so the key comes during it
  t.w.terminal.Press(platform::Key::Char(platform::kEsc), 0.05);
  t.Play();
  EXPECT_TRUE(t.search.searchAbort);
  EXPECT_EQ(t.search.stopReason, StopReason::kEsc);
  EXPECT_EQ(t.outcome, ComputerOutcome::kStartAgain);
  EXPECT_FALSE(t.Moved());
  EXPECT_EQ(t.MessageLine(rules::kBlack), kBlankLine);
  ASSERT_EQ(t.notes.size(), 2u);
  EXPECT_EQ(t.notes[0].first, 1666);
  EXPECT_NEAR(t.notes[0].second, 0.5 * kTick, 1e-9);
  EXPECT_EQ(t.notes[1].first, 0);
}

TEST(ComputerMove, EscWithABestMoveAsksOnTheOtherSidesLine) {
  struct Case {
    char answer;
    StopReason stopReason;
    bool moved;
  };
  for (const Case c :
       {Case{'N', StopReason::kEsc, false}, Case{'Y', StopReason::kAcceptBest, true}}) {
    Turn t(kMiddle, 2, true);
    // The literal order: slow enough here for the keys to come during the search.
    t.w.settings.literalSearch = true;
    t.w.settings.moveDelay = 5.0f;
    std::string question, lineSoonAfter;
    t.w.terminal.Press(platform::Key::Char(platform::kEsc), 0.1)
        .Then([&] { question = t.MessageLine(rules::kBlack); }, 0.05)
        .Type(std::string(1, c.answer), 0.05)
        .Then([&] { lineSoonAfter = t.MessageLine(rules::kWhite); }, 0.5);
    t.Play();
    EXPECT_EQ(question.substr(0, 32), "ACCEPT CURRENT BEST MOVE (Y/N)? ") << c.answer;
    EXPECT_EQ(t.Moved(), c.moved) << c.answer;
    EXPECT_EQ(t.MessageLine(rules::kBlack), kBlankLine) << c.answer;
    EXPECT_EQ(t.notes.front().first, 1900) << c.answer;
    EXPECT_EQ(t.search.stopReason, c.stopReason) << c.answer;
    if (c.moved) {
      // The best move so far is played at once, well before the 5 s minimum.
      EXPECT_FALSE(t.search.searchAbort);
      EXPECT_EQ(t.w.game.chosenMove, t.search.chosenMove);
      EXPECT_EQ(lineSoonAfter.substr(0, t.MoveText().size()), t.MoveText());
    } else {
      EXPECT_TRUE(t.search.searchAbort);
    }
  }
}

TEST(ComputerMove, AQuitConfirmedDuringTheAcceptQuestionEndsItAsNoAndStopsTheTurn) {
  // The quit prompt (F1) sets quitRequested while the question waits; the
  // question must not wait for its answer any longer.
  Turn t(kMiddle, 2);
  // The literal order: slow enough here for the keys to come during the search.
  t.w.settings.literalSearch = true;
  t.w.settings.moveDelay = 5.0f;
  double quitAt = 0;
  t.w.terminal.Press(platform::Key::Char(platform::kEsc), 0.1)
      .Then(
          [&] {
            quitAt = t.w.console.Now();
            t.w.session.quitRequested = true;
          },
          0.1)
      .Type("n", 10.0);
  t.Play();
  EXPECT_EQ(t.w.terminal.Remaining(), 1u);  // the "n" was never needed
  EXPECT_LT(t.w.console.Now() - quitAt, 1.0);
  EXPECT_TRUE(t.search.searchAbort);
  EXPECT_EQ(t.search.stopReason, StopReason::kQuit);
  EXPECT_FALSE(t.Moved());
  EXPECT_EQ(t.MessageLine(rules::kBlack), kBlankLine);
}

TEST(ComputerMove, QuestionsDuringTheSearchTakeTheirAnswerAtTheQuestionWithSoundOn) {
  // The tone before each question lets the screen be shown, and the EVALS
  // figure be written for it: the question still ends where its text ends,
  // so a click on its Y answers it and the echo never lands after EVALS.
  struct Case {
    const char* name;
    platform::Key key;
    int questionSide;
    std::string_view question;
    bool click;  // answered by a click on the question's Y, else by typing N
    StopReason stopReason;
  };
  const Case cases[] = {
      {"accept by click", platform::Key::Char(platform::kEsc), rules::kBlack,
       "ACCEPT CURRENT BEST MOVE (Y/N)? ", true, StopReason::kAcceptBest},
      {"accept refused", platform::Key::Char(platform::kEsc), rules::kBlack,
       "ACCEPT CURRENT BEST MOVE (Y/N)? ", false, StopReason::kEsc},
      {"abort by click", platform::Key::Char('!'), rules::kWhite,
       "ABORT GAME AND START ANOTHER (Y/N)? ", true, StopReason::kAbortGame},
  };
  for (const Case& c : cases) {
    Turn t(kMiddle, 2, true);
    // The literal order: slow enough here for the keys to come during the search.
    t.w.settings.literalSearch = true;
    t.w.mouse.mouseAvail = true;
    t.w.settings.moveDelay = 5.0f;
    const int row = ui::MessageLinePos(t.w.shape, c.questionSide).row;
    const int evalsRow = ui::MessageLinePos(t.w.shape, rules::kWhite).row;
    std::string stray;  // whatever a frame showed between the figure and the message line
    t.w.terminal.SetOnPresent([&](const platform::TextScreen& frame) {
      const std::string_view afterFigure = frame.RowText(evalsRow).substr(15, 13);
      if (afterFigure.find_first_not_of(' ') != std::string_view::npos) stray = afterFigure;
    });
    t.w.terminal.Press(c.key, 0.1);
    if (c.click) {
      t.w.terminal.Click(row, 29 + static_cast<int>(c.question.size()) - 6, 0.2);
    } else {
      t.w.terminal.Type("n", 0.2);
    }
    t.Play();
    EXPECT_EQ(t.w.terminal.Remaining(), 0u) << c.name;
    EXPECT_EQ(stray, "") << c.name;
    EXPECT_EQ(t.w.Row(evalsRow, 16, 28), std::string(13, ' ')) << c.name;
    EXPECT_EQ(t.search.stopReason, c.stopReason) << c.name;
    EXPECT_EQ(t.Moved(), c.stopReason == StopReason::kAcceptBest) << c.name;
  }
}

TEST(ComputerMove, AbortAnsweredNoLetsTheSearchGoOnAsIfNothingHappened) {
  Turn quiet(kMiddle, 2);
  quiet.Play();
  Turn t(kMiddle, 2);
  t.w.terminal.Press(platform::Key::Char('!'), 0.1).Type("N", 0.1);
  t.Play();
  EXPECT_EQ(t.w.terminal.Remaining(), 0u);
  EXPECT_FALSE(t.search.searchAbort);
  EXPECT_EQ(t.search.completedDepth, 3);
  EXPECT_EQ(t.search.evalCount, quiet.search.evalCount);
  EXPECT_EQ(t.w.game.chosenMove, quiet.w.game.chosenMove);
  EXPECT_TRUE(t.Moved());
}

TEST(ComputerMove, StopsThatEndTheTurnWithoutAMove) {
  struct Case {
    const char* name;
    platform::Key key;
    StopReason stopReason;
    ComputerOutcome outcome;
  };
  const Case cases[] = {
      {"abort confirmed", platform::Key::Char('!'), StopReason::kAbortGame,
       ComputerOutcome::kAbortGame},
      {"quit confirmed", platform::Key::Function(1), StopReason::kQuit, ComputerOutcome::kQuit},
  };
  for (const Case& c : cases) {
    Turn t(kMiddle, 2, true);
    // The literal order: slow enough here for the keys to come during the search.
    t.w.settings.literalSearch = true;
    // F1 stands for the quit prompt answered yes.
    t.w.console.SetKeyHandler(1, [&] { t.w.session.quitRequested = true; });
    t.w.console.EnableKey(1, true);
    t.w.terminal.Press(c.key, 0.1).Type("Y", 0.1);
    t.Play();
    EXPECT_TRUE(t.search.searchAbort) << c.name;
    EXPECT_EQ(t.search.stopReason, c.stopReason) << c.name;
    EXPECT_EQ(t.outcome, c.outcome) << c.name;
    EXPECT_FALSE(t.Moved()) << c.name;
    // The falling run of the abort tune, or no sound at all.
    EXPECT_EQ(t.notes.size() > 2, c.stopReason == StopReason::kAbortGame) << c.name;
  }
}

TEST(ComputerMove, DiagnosticsTraceTheSearchAndLevelTwoWaitsForAKeyAfterEachMoveMade) {
  // One move: to (2,2) punching (3,5), after which BLACK has none.
  const Layout one = FromDiagram({"W#####", "#.####", "####.#", "#####B"});
  Turn t(one, 1);
  t.w.settings.diagLevel = 2;
  t.w.terminal.Type("x", 3.0);
  t.Play();
  EXPECT_EQ(t.w.terminal.Remaining(), 0u);  // the search waited for the key
  EXPECT_GT(t.w.console.Now() - t.start, 3.0);
  EXPECT_EQ(t.search.chosenScore, kWinValue);
  // The trace line of ply 1 (row 8 on four rows), dimmed once taken back.
  EXPECT_EQ(t.w.Row(8, 1, 22), "W 1  1/ 1 1 1 -> 2 2 T");
  EXPECT_EQ(rules::ForegroundOfAttribute(t.w.screen.AttrAt(8, 1)), 7);
  EXPECT_EQ(t.w.Row(2, 1, 45), "L: 1 Q: 32767 LO:-32767 HI: 32767 BEST: 32767");
}

TEST(ComputerMove, NoMoveFoundIsShownOnlyWithDiagnostics) {
  const Layout stuck = FromDiagram({"W#....", "##....", "......", ".....B"});
  for (const int diag : {0, 1}) {
    Turn t(stuck, 3);
    t.w.settings.diagLevel = diag;
    // The key comes after the minimum thinking time (keys before it are dropped).
    if (diag > 0) t.w.terminal.Type("x", 1.5);
    t.Play();
    EXPECT_FALSE(t.Moved());
    EXPECT_FALSE(t.w.game.chosenMove.InUse());
    EXPECT_EQ(t.w.Row(2, 1, 13) == "NO MOVE FOUND", diag > 0) << diag;
    EXPECT_EQ(t.w.terminal.Remaining(), 0u) << diag;  // the key was waited for
  }
}

}  // namespace
}  // namespace korvaldo::turn
