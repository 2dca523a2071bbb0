// Whole runs of the program: a game between a human and the computer, an
// unattended computer-only match, quitting and resuming a game, the keys
// that are off in some phases, the clocks, and the thinking-time limit.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "match/saved_game.h"
#include "match/score_file.h"
#include "platform/data_file.h"
#include "platform/key.h"
#include "rules/text.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"
#include "ui/picture.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

TEST(Scenario, HumanAgainstComputerPlaysAGameToItsResult) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  std::string result, clocks;
  s.onNextGamePrompt = [&] {
    // The rows are copied while the prompt is up, because Quit follows and the checks run after
    // the program has ended.
    result = s.Row(22);
    clocks = s.Row(23);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);

  const match::MatchState& match = s.Program().Match();
  // The winner's name before this phrase and the number of rounds after it depend on play, so
  // neither is pinned.
  EXPECT_NE(result.find("WINS GAME NUMBER 1 IN"), std::string::npos) << result;
  // The clocks have stopped: no current move is shown while the next game is awaited.
  EXPECT_EQ(clocks.substr(0, 34), std::string(34, ' ')) << clocks;
  // Screen columns count from 1 and string indexes from 0, so index 34 is column 35, where the
  // clock text begins.
  EXPECT_EQ(clocks.substr(34, 6), "WHITE:") << clocks;
  // The sum over ties, WHITE's wins and BLACK's wins must be 1: the game was counted once, whoever
  // won it.
  EXPECT_EQ(match.matchTally[0] + match.matchTally[1] + match.matchTally[2], 1);
  EXPECT_GE(s.Program().Game().moveNumber, 5);
  // The totals are in the score file; no game is left to resume.
  match::MatchTally saved{};
  EXPECT_TRUE(match::ReadScoreFile(s.Dir().Read("KORVALDO.SCR"), saved));
  // Comparing with the totals in memory shows that the file was written after the result was
  // counted, not before.
  EXPECT_EQ(saved, match.matchTally);
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
  // The settings were written back.
  EXPECT_EQ(s.Dir().Read("KORVALDO.SET").substr(0, 29), " 1             2             ");
}

TEST(Scenario, AComputerOnlyMatchRunsUnattended) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  // A question stays up for many looks. Sets of game numbers reduce those to one entry for each
  // game that asked.
  std::set<int> rookAsked, levelAsked;
  bool sizeAsked = false;
  s.onLook = [&] {
    const int game = s.Program().Match().gameNumber;
    if (s.RowStarts(4, "ROOK OPTION")) rookAsked.insert(game);
    if (s.RowStarts(1, "DIFFICULTY LEVEL")) levelAsked.insert(game);
    if (s.RowStarts(5, "NO. OF BOARD ROWS")) sizeAsked = true;
    return true;
  };
  s.onNextGamePrompt = [&] {
    if (s.Program().Match().gameNumber < 6) return true;  // nobody presses a key
    Quit(s);
    return false;
  };
  const double start = s.Clock().Monotonic();
  EXPECT_EQ(s.Run(), 0);

  const match::MatchState& match = s.Program().Match();
  EXPECT_EQ(match.gameNumber, 6);
  EXPECT_EQ(match.matchTally[0] + match.matchTally[1] + match.matchTally[2], 6);
  // Games 1 to 5 each end in a wait of 600 s for a key that never comes, so the scenario's clock
  // must move on by at least 3000 s.
  EXPECT_GE(s.Clock().Monotonic() - start, 5 * 600.0);  // five waits ran out
  EXPECT_EQ(rookAsked, std::set<int>{1});
  EXPECT_EQ(levelAsked, std::set<int>{1});
  EXPECT_FALSE(sizeAsked);
  // With the size question never shown, the program settles the board itself. The checks accept
  // its whole range, 5 or 6 rows by 7 or 8 columns, not one size.
  const rules::BoardShape& shape = s.Program().Shape();
  EXPECT_TRUE(shape.rows == 5 || shape.rows == 6);
  EXPECT_TRUE(shape.cols == 7 || shape.cols == 8);
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
}

TEST(Scenario, ConsecutiveGamesAlternateTheSideThatOpens) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  std::vector<int> opener;  // by game
  s.onLook = [&] {
    const rules::GameState& g = s.Program().Game();
    const int game = s.Program().Match().gameNumber;
    // Records one opener per game: in game 2 the size is 1, less than 2, so the side is added, and
    // further looks find 2 < 2 false. Waiting for the clock keeps the set-up phase, when firstSide
    // may still belong to the game before, out of the list.
    if (s.Program().Session().clockRunning && static_cast<int>(opener.size()) < game) {
      opener.push_back(g.firstSide);
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    if (s.Program().Match().gameNumber < 4) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  // A missing entry would leave the loop below with fewer pairs to compare, or none, so the count
  // is asserted first.
  ASSERT_EQ(opener.size(), 4u);
  // Sides are numbered 1 and 2, so 3 minus one side gives the other: 3 - 1 = 2 and 3 - 2 = 1.
  for (std::size_t i = 1; i < opener.size(); ++i) EXPECT_EQ(opener[i], 3 - opener[i - 1]);
}

TEST(Scenario, QuittingMidGameAndStartingAgainResumesTheSameGame) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  // These answers give a 5 x 7 board with the rook option on. The second run has to show the same
  // shape without asking for it.
  s.answers = {5, 7, true, 1, 0};
  s.onLook = [&] {
    const rules::GameState& g = s.Program().Game();
    // Quitting waits for move 4, so that both sides have moved and the history and clocks hold
    // something to restore.
    if (!s.Program().Session().clockRunning || g.moveNumber < 4) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_TRUE(s.Dir().Exists("KORVALDO.TMP"));
  // The state and the clocks are taken by value. The second run changes what s.Program() returns,
  // and a reference could end up comparing the resumed game with itself.
  const rules::GameState before = s.Program().Game();
  const match::GameClocks clocks = s.Program().Match().clocks;
  // If no time had passed here, the clock checks after resuming could not tell restored clocks
  // from ones started again at zero.
  EXPECT_GT(clocks.gameTime, 0);

  bool sizeAsked = false;
  bool checked = false;
  // The second Run uses the same directory, so it finds the files the first one left. This
  // callback replaces the first, which would have quit at move 4 without checking anything.
  s.onLook = [&] {
    if (s.RowStarts(5, "NO. OF BOARD ROWS") || s.RowStarts(4, "ROOK OPTION")) sizeAsked = true;
    if (!s.Program().Session().clockRunning) return true;
    const rules::GameState& g = s.Program().Game();
    const rules::BoardShape& shape = s.Program().Shape();
    EXPECT_EQ(s.Program().Match().gameNumber, 1);
    EXPECT_EQ(s.Row(1, 1, 5), "GAME:");
    EXPECT_EQ(g.sideToMove, before.sideToMove);
    EXPECT_EQ(g.moveNumber, before.moveNumber);
    EXPECT_EQ(g.roundNumber, before.roundNumber);
    EXPECT_EQ(g.firstSide, before.firstSide);
    EXPECT_EQ(g.gamePosition, before.gamePosition);
    EXPECT_EQ(g.historyIndex, before.historyIndex);
    EXPECT_EQ(shape.rows, 5);
    EXPECT_EQ(shape.cols, 7);
    EXPECT_TRUE(shape.rookOption);
    const match::GameClocks& now = s.Program().Match().clocks;
    EXPECT_GE(now.gameTime, clocks.gameTime);
    // One tick may fall between resuming and the first look with the clock running, hence the
    // allowance of 1 above the saved time.
    EXPECT_LE(now.gameTime, clocks.gameTime + 1);
    EXPECT_EQ(now.sideTime[1] + now.sideTime[2], now.gameTime);
    checked = true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  // The expectations inside the callback run only if the clock starts, so without this flag a run
  // that never resumed play would pass unnoticed.
  EXPECT_TRUE(checked);
  EXPECT_FALSE(sizeAsked);
  EXPECT_TRUE(s.Dir().Exists("KORVALDO.TMP"));
}

// A press report whose release never comes, at WHITE's move prompt: F1 and Y
// still end the program at once, with the game saved.
TEST(Scenario, APressWithoutItsReleaseDoesNotHoldUpTheQuit) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.onCreate = [&](match::Program&) { s.Terminal().SetMouseButtons(3); };
  double quitAt = 0;
  s.onLook = [&] {
    // The message line moves with the board's shape, so its place is looked up at each look. The
    // last column is inclusive: col to col + 9 are the ten characters of "YOUR MOVE?".
    const ui::ScreenPos line = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
    if (!s.Program().Session().clockRunning ||
        s.Row(line.row, line.col, line.col + 9) != "YOUR MOVE?")
      return true;
    s.Terminal().SetIdleLimit(60);  // a wait that never ends fails the test
    // The press is queued ahead of the quit keys, so the program has to deal with it first, and no
    // release follows.
    s.Terminal().MouseAt({25, 40, 1}, 0.1);
    Quit(s);
    quitAt = s.Clock().Monotonic();
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  // The limit of 5 s is far below the idle limit of 60 s, so a quit that had to wait for some
  // timeout would also fail.
  EXPECT_LT(s.Clock().Monotonic() - quitAt, 5.0);
  EXPECT_TRUE(s.Program().Session().quitRequested);
  match::SavedGame saved;
  EXPECT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
}

TEST(Scenario, AResumedGameKeepsItsDrawCountdown) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  // Each round has two moves, so move 14 is the second move of round 7, and it is WHITE's turn.
  match::SavedGame saved = SavedGameDiagram({"#......",  //
                                             "..W....",  //
                                             ".......",  //
                                             "....B..",  //
                                             "......."},
                                            {rules::kWhite, rules::kBlack, 14, 7});
  // The sides' times must add up to the game time, here 140 + 160 = 300, as the program's own
  // clocks do.
  saved.gameTime = 300;
  saved.sideTime = {0, 140, 160};
  saved.drawCountdownOn = true;
  saved.drawRefuser = rules::kBlack;
  saved.drawDueRound = 12;
  saved.drawMark = {0, 2, 3};
  // Asserted because without this file the program would set up a new game and the checks below
  // would mean nothing.
  ASSERT_TRUE(platform::ReplaceFile(s.Dir().File("KORVALDO.TMP"), match::WriteSavedGame(saved)));

  bool checked = false;
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning) return true;
    // The panel right of a 5 x 7 board: rows 12..14 from column 65.
    EXPECT_EQ(s.Row(12, 65, 71), "DRAW IN");
    // The panel shows the rounds left, not the round the draw falls due: 12 - 7 = 5.
    EXPECT_EQ(s.Row(13, 65, 69), "    5");
    EXPECT_EQ(s.Row(1, 1, 50), "GAME:    1  ROUND:    7  MOVE:   14  PLAYER: WHITE");
    const rules::GameState& g = s.Program().Game();
    EXPECT_TRUE(g.drawCountdownOn);
    EXPECT_EQ(g.drawRefuser, rules::kBlack);
    EXPECT_EQ(g.drawDueRound, 12);
    checked = true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(checked);
  match::SavedGame again;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), again));
  EXPECT_TRUE(again.drawCountdownOn);
  // The due round is stored as a round number and not as rounds left, so saving and resuming leave
  // it at 12.
  EXPECT_EQ(again.drawDueRound, 12);
  EXPECT_EQ(again.moveNumber, 14);
  EXPECT_EQ(again.gamePosition, saved.gamePosition);
}

TEST(Scenario, QuitWhileTheNextGameIsAwaitedKeepsNoSavedGame) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  // The totals stand in the order ties, WHITE, BLACK, as the match line checked below shows them.
  s.Dir().Write("KORVALDO.SCR", " 3             12            4 \r\n");
  std::string matchLineAtStart;
  s.onLook = [&] {
    // Only the first sighting is kept, since the line changes once the game that is now played has
    // been counted.
    if (matchLineAtStart.empty() && s.RowStarts(24, "MATCHES:"))
      matchLineAtStart = s.Row(24, 1, 43);
    return true;
  };
  s.onNextGamePrompt = [&] {
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  // The totals of earlier runs are shown before the first game ends.
  EXPECT_EQ(matchLineAtStart, "MATCHES: TIE:     3  WHITE:  12  BLACK:   4");
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
  // The earlier totals make 3 + 12 + 4 = 19, and the one game finished in this run brings them to
  // 20.
  EXPECT_EQ(s.Program().Match().matchTally[0] + s.Program().Match().matchTally[1] +
                s.Program().Match().matchTally[2],
            20);
}

TEST(Scenario, F1IsOffWhileAFinishedGameIsShown) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,2,2,1\r\n0\r\n7,4,2,3\r\n");  // a pace delay of 2 s
  bool pressed = false;
  bool boxSeen = false;
  s.onLook = [&] {
    if (s.Row(12, 37, 41) == "QUIT?") boxSeen = true;
    const std::string result = s.Row(22);
    const bool shown = result.find("GAME NUMBER") != std::string::npos;
    // F1 is pressed once, after the result has appeared but before the prompt for the next game.
    // The pace delay of 2 s keeps that stretch long enough for a look to fall into it.
    if (shown && !pressed && s.Row(21).find("PRESS ANY KEY") == std::string::npos) {
      s.Press(Key::Function(1));
      pressed = true;
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    // If no look had met that stretch, F1 would never have been pressed and the missing box would
    // prove nothing. Both flags are checked before Quit, whose own F1 brings up the box.
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(boxSeen);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.Program().Match().gameNumber, 1);
}

TEST(Scenario, F7AndF8AreOffDuringTheLevelQuestion) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.answers.level = 0;
  // Stage 0 waits for the question and presses F8, stage 1 checks that nothing moved and types 3,
  // stage 2 waits for play and presses F8 again, and stage 3 waits for level 4 and quits.
  int stage = 0;
  s.onLook = [&] {
    const bool asking = s.RowStarts(1, "DIFFICULTY LEVEL (");
    if (stage == 0 && asking) {
      // F8 raises the level by one, so had these three presses counted, the next look would find 4
      // instead of 1.
      for (int i = 0; i < 3; ++i) s.Press(Key::Function(8));
      stage = 1;
    } else if (stage == 1 && asking) {
      // The keys reached the question as ordinary keys: the level did not move.
      EXPECT_EQ(s.Program().Settings().level, 1);
      EXPECT_EQ(s.Row(25, 46, 60), "F7/F8=LEVEL (1)");
      s.Type("3");
      stage = 2;
    } else if (stage == 2 && s.Program().Session().clockRunning) {
      EXPECT_EQ(s.Row(25, 46, 60), "F7/F8=LEVEL (3)");
      // The same key that did nothing during the question must now work, taking the level from 3
      // to 4.
      s.Press(Key::Function(8));
      stage = 3;
    } else if (stage == 3 && s.Program().Settings().level == 4) {
      EXPECT_EQ(s.Row(25, 46, 60), "F7/F8=LEVEL (4)");
      Quit(s);
      return false;
    }
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  // Stage 3 is set as F8 is pressed. That the level then rose to 4 is shown by the quit, which
  // that branch reaches only at level 4.
  EXPECT_EQ(stage, 3);
}

TEST(Scenario, SidesSwitchedDuringTheBoardSizeQuestionCountForTheRestOfTheSetUp) {
  // Game 2 starts WHITE against the computer; F3 during its board-size
  // question hands WHITE to the computer too, so that game is a
  // computer-only one and asks neither the rook option nor the level.
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  std::set<int> rookAsked, levelAsked;
  bool switched = false, nextGameStarted = false;
  s.onLook = [&] {
    const int game = s.Program().Match().gameNumber;
    if (s.RowStarts(4, "ROOK OPTION")) rookAsked.insert(game);
    if (s.RowStarts(1, "DIFFICULTY LEVEL")) levelAsked.insert(game);
    // The flag allows a single F3, since a second press at a later look could hand WHITE back to
    // the human.
    if (game == 2 && !switched && s.RowStarts(5, "NO. OF BOARD ROWS")) {
      s.Press(Key::Function(3));
      switched = true;
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    if (s.Program().Match().gameNumber == 1) {
      // The prompt may be reported again before the space is taken. The flag stops a second space
      // from being left over for the questions of game 2.
      if (!nextGameStarted) s.Type(" ");
      nextGameStarted = true;
      return true;
    }
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(switched);
  EXPECT_EQ(s.Program().Match().gameNumber, 2);
  EXPECT_TRUE(ui::BothComputer(s.Program().Settings()));
  EXPECT_EQ(rookAsked, std::set<int>{1});
  EXPECT_EQ(levelAsked, std::set<int>{1});
}

TEST(Scenario, TheComputersThinkingNoticeShowsUntilItsMoveReplacesIt) {
  // At level 1 early in a game the search records no best move, so the
  // notice stays for the whole of the computer's least thinking time.
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  int framesThinking = 0;
  s.onCreate = [&](match::Program& p) {
    // Frames are counted as they are shown, so the notice must have reached the screen and not
    // just been set in the program.
    s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
      if (!p.Session().clockRunning || p.Game().sideToMove != rules::kBlack) return;
      const ui::ScreenPos black = ui::MessageLinePos(p.Shape(), rules::kBlack);
      // RowText gives the whole row as a string, so index 28 is column 29, where the side's
      // message starts.
      if (frame.RowText(black.row).substr(28, 8) == "THINKING") ++framesThinking;
    });
  };
  s.onLook = [&] {
    // At move 5 four moves have been made, two of them BLACK's, so the computer has thought at
    // least twice.
    if (s.Program().Game().moveNumber < 5) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_GT(framesThinking, 0);
}

TEST(Scenario, TheCursorShowsWherePromptsWaitForTypingAndNowhereElse) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.answers.rook = true;
  struct Seen {
    bool shown = false;
    int row = 0, col = 0;
  };
  std::map<std::string, Seen> seen;  // what each phase showed, at its first look
  const auto note = [&](const std::string& phase) {
    // Later looks at the same phase may come after a key was typed, with the cursor moved on, so
    // only the first one counts.
    if (seen.count(phase) != 0) return;
    const platform::TextScreen& frame = s.Terminal().LastFrame();
    seen[phase] = {frame.CursorVisible(), frame.CursorRow(), frame.CursorCol()};
  };
  s.onLook = [&] {
    const rules::GameState& g = s.Program().Game();
    const ui::ScreenPos white = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
    const ui::ScreenPos black = ui::MessageLinePos(s.Program().Shape(), rules::kBlack);
    // The prompt with its trailing space takes 27 columns, so the answer goes in column 28. The
    // blank there means nothing has been typed yet and the cursor should still stand on it. The
    // other prompts are recognised the same way.
    if (s.RowStarts(5, "NO. OF BOARD ROWS (4,5,6)? ") && s.Row(5, 28, 28) == " ") note("rows");
    if (s.RowStarts(4, "ROOK OPTION (Y/N)? ") && s.Row(4, 20, 20) == " ") note("rook");
    if (s.RowStarts(1, "DIFFICULTY LEVEL (") && s.Row(1, 39, 39) == " ") note("level");
    if (s.Program().Session().clockRunning && s.Row(white.row, 29, 39) == "YOUR MOVE? " &&
        s.Row(white.row, 40, 40) == " ") {
      note("move");
    }
    if (s.Program().Session().clockRunning && g.sideToMove == rules::kBlack &&
        s.Row(black.row, 29, 36) == "THINKING") {
      note("thinking");
    }
    if (s.Row(21).find("PRESS ANY KEY") != std::string::npos) {
      note("next game");
      Quit(s);
      return false;
    }
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  // Looked up again after the run because WHITE's row depends on the board's shape, which is
  // settled only during set-up.
  const ui::ScreenPos white = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
  struct Expect {
    const char* phase;
    bool shown;
    int row, col;
  } const expected[] = {
      {"rows", true, 5, 28},         {"rook", true, 4, 20},     {"level", true, 1, 39},
      {"move", true, white.row, 40}, {"thinking", false, 0, 0}, {"next game", false, 0, 0},
  };
  for (const Expect& e : expected) {
    // This must come before seen[e.phase], which would add an entry with the cursor hidden for a
    // phase that never came up, and "thinking" and "next game" would then pass without having been
    // seen.
    ASSERT_EQ(seen.count(e.phase), 1u) << e.phase;
    const Seen& got = seen[e.phase];
    EXPECT_EQ(got.shown, e.shown) << e.phase;
    // A hidden cursor has no place worth checking, so the zeros in those two rows of the table are
    // not compared.
    if (e.shown) {
      EXPECT_EQ(got.row, e.row) << e.phase;
      EXPECT_EQ(got.col, e.col) << e.phase;
    }
  }
}

TEST(Scenario, TheClocksCountTicksOfTheSideToMove) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  // Each answer of the human takes 3.2 s, which spans three whole ticks of a second. The remaining
  // 0.2 s may or may not reach a fourth, so the check below asks for at least 3.0 per move.
  s.answers.thinking = 3.2;
  int whiteMoves = 0;
  s.onLook = [&] {
    // The sides move in turn, so WHITE's share is taken as half the move number, rounded down: 9
    // gives 4. The value from the last look is the one used at the prompt.
    whiteMoves = s.Program().Game().moveNumber / 2;
    return true;
  };
  s.onNextGamePrompt = [&] {
    const match::GameClocks& c = s.Program().Match().clocks;
    EXPECT_EQ(c.sideTime[1] + c.sideTime[2], c.gameTime);
    EXPECT_GE(c.sideTime[1], 3.0 * whiteMoves);
    EXPECT_NE(s.Row(22).find("(TIME: " + std::to_string(static_cast<int>(c.gameTime)) + " SEC)"),
              std::string::npos);
    // Columns 35 to 70 are 36 characters, exactly the length of the picture, in which each run of
    // seven # signs is a number field.
    EXPECT_EQ(s.Row(23, 35, 70),
              ui::Picture("WHITE:####### SEC  BLACK:####### SEC", {c.sideTime[1], c.sideTime[2]}));
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  // Guards the lower bound above, which with no WHITE moves would ask only for a time of at least
  // 0.
  EXPECT_GT(whiteMoves, 1);
}

TEST(Scenario, ARequestToTerminateSavesLikeTheQuitSequence) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,2,2,1\r\n0\r\n7,4,2,3\r\n");  // a pace delay of 2 s
  rules::GameState atMove;
  s.onLook = [&] {
    const rules::GameState& g = s.Program().Game();
    const ui::ScreenPos black = ui::MessageLinePos(s.Program().Shape(), rules::kBlack);
    // BLACK's move is announced and on the board; the pause after it runs.
    const bool announced = s.Program().Session().clockRunning && g.sideToMove == rules::kBlack &&
                           s.Row(black.row, black.col, black.col + 1).find(',') == 1;
    // A comma as the second character on BLACK's line marks an announced move. Text such as
    // "THINKING" has none there.
    if (!announced) return true;
    // Copied, because the program still finishes the turn before it saves, and its own state moves
    // on.
    atMove = g;
    // The event comes 0.1 s later, well inside the pause of 2 s that follows the computer's move.
    s.Terminal().Event(platform::InputEvent::Kind::Terminate, 0.1);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  match::SavedGame saved;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  EXPECT_EQ(saved.gamePosition, atMove.gamePosition);
  EXPECT_EQ(saved.sideToMove, rules::kWhite);  // WHITE's turn comes next
  // During the pause the turn still counts as BLACK's. The save comes after it has passed on, so a
  // request made at move 4 would leave move 5 in the file, with the same position.
  EXPECT_EQ(saved.moveNumber, atMove.moveNumber + 1);
  EXPECT_TRUE(s.Dir().Exists("KORVALDO.SCR"));
  EXPECT_TRUE(s.Dir().Exists("KORVALDO.SET"));
}

TEST(Scenario, ARequestToTerminateBeforeTheFilesAreReadWritesNone) {
  Scenario s;
  // While the title screen is up the settings and totals are not read yet.
  s.onCreate = [&](match::Program&) {
    s.Terminal().Event(platform::InputEvent::Kind::Terminate, 0.5);
  };
  // The text is compared byte for byte after the run, so writing back totals that were never read
  // would show.
  s.Dir().Write("KORVALDO.SCR", " 9 \r\n");
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), " 9 \r\n");
  // The test wrote no settings file, so finding one would mean the program had saved settings it
  // had not read.
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.SET"));
}

TEST(Scenario, EscDuringTheComputersThinkingAfterF4HandsTheTurnToTheHuman) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.answers = {6, 8, false, 2, 0};
  // Every look at the input takes 10 ms, so the keys reach a search that runs.
  s.onCreate = [&](match::Program&) { s.Terminal().SetTimePerRead(0.01); };
  int stage = 0;
  bool blackPrompted = false;
  s.onLook = [&] {
    const ui::ScreenPos white = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
    const ui::ScreenPos black = ui::MessageLinePos(s.Program().Shape(), rules::kBlack);
    const rules::GameState& g = s.Program().Game();
    // BLACK's turn after WHITE's first move: the computer is searching.
    if (stage == 0 && g.sideToMove == rules::kBlack && g.moveNumber >= 2 &&
        s.Row(black.row, black.col, black.col + 10) != "YOUR MOVE? ") {
      // F4 comes first, as it makes BLACK a human player. Esc then breaks off the search that is
      // still running for the computer.
      s.Press(Key::Function(4));
      s.Press(Key::Char(platform::kEsc));
      stage = 1;
    } else if (stage == 1 &&
               s.Row(white.row, white.col).rfind("ACCEPT CURRENT BEST MOVE", 0) == 0) {
      // The question appears on WHITE's line although it is BLACK's turn. Answering "n" turns down
      // the move found so far, so BLACK must be prompted for one.
      s.Type("n");
    } else if (stage == 1 && s.Row(black.row, black.col, black.col + 10) == "YOUR MOVE? ") {
      blackPrompted = true;
      Quit(s);
      return false;
    }
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(stage, 1);
  EXPECT_TRUE(blackPrompted);
  // Index 2 is BLACK, and 1 stands for a human player, as in the settings text.
  EXPECT_EQ(s.Program().Settings().playerKind[2], 1);
  EXPECT_EQ(s.Program().Game().sideToMove, rules::kBlack);  // the same turn
}

TEST(Scenario, WithAThinkingTimeLimitLevelNineAnswersAtTheLimitOrAfterTheMinimumTime) {
  struct Case {
    int limit;
    const char* settings;  // WHITE human, BLACK computer, the pace delay, level 9
    double answerAfter;
  };
  // The answer is due at the larger of the limit and the pace delay: max(2, 0.1) = 2 s in the
  // first case, where the limit decides, and max(1, 3) = 3 s in the second, where the delay does.
  const Case cases[] = {
      {2, "1,2,.1,9\r\n0\r\n7,4,2,3\r\n", 2.0},
      {1, "1,2,3,9\r\n0\r\n7,4,2,3\r\n", 3.0},
  };
  // Each case gets its own Scenario, so the game saved on quitting the first is not resumed by the
  // second.
  for (const Case& c : cases) {
    Scenario s;
    s.Options().thinkLimit = c.limit;
    s.Dir().Write("KORVALDO.SET", c.settings);
    s.answers = {6, 8, false, 9, 0};
    // BLACK's first turn as the frames show it: when it began, and when its
    // move reached the board.
    double turnFrom = -1, answeredAt = -1;
    rules::Position atTurnStart{};
    s.onCreate = [&](match::Program& program) {
      // Every look at the input takes 10 ms, so the search takes virtual time.
      s.Terminal().SetTimePerRead(0.01);
      s.Terminal().SetOnPresent([&](const platform::TextScreen&) {
        const rules::GameState& g = program.Game();
        // Once answeredAt is set, later frames are ignored, so BLACK's further turns cannot
        // overwrite the first measurement. The starting value is -1 because 0 could be a real
        // clock reading.
        if (!program.Session().clockRunning || g.sideToMove != rules::kBlack || answeredAt >= 0)
          return;
        // The first frame of the turn fixes the start time and the position. The first later frame
        // with a different position marks the answer.
        if (turnFrom < 0) {
          turnFrom = s.Clock().Monotonic();
          atTurnStart = g.gamePosition;
        } else if (g.gamePosition != atTurnStart) {
          answeredAt = s.Clock().Monotonic();
        }
      });
    };
    s.onLook = [&] {
      if (answeredAt < 0) return true;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0) << c.limit;
    ASSERT_GE(answeredAt, 0) << c.limit;
    // A frame is shown every 40 ms or so: the turn may have begun that much
    // before its first frame.
    EXPECT_GE(answeredAt - turnFrom, c.answerAfter - 0.05) << c.limit;
    // With the margins, a limit of 2 s accepts answers from 1.95 s up to just under 2.1 s. The
    // upper margin covers the frame that shows the move and the end of the search.
    EXPECT_LT(answeredAt - turnFrom, c.answerAfter + 0.1) << c.limit;
  }
}

}  // namespace
}  // namespace korvaldo::testing
