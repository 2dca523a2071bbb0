// A request to terminate (SIGTERM, SIGHUP, the terminal gone) at the moments
// of a turn and of the end of a game where the match loop's bookkeeping is
// not finished yet: the files must hold what a quit at that moment would
// keep, so the next run neither repeats a turn, nor resumes a finished game,
// nor loses its result. And a kill, which writes nothing: the saved game of
// the turn's start is resumed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "match/game_record.h"
#include "match/saved_game.h"
#include "match/score_file.h"
#include "platform/data_file.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"

namespace korvaldo::testing {
namespace {

using platform::InputEvent;

// WHITE human, BLACK computer, a pace delay of 2 s, level 1.
constexpr const char* kSlowComputer = "1,2,2,1\r\n0\r\n7,4,2,3\r\n";

// A kill: the run stops dead where it is, nothing more is written.
struct Killed {};

void Terminate(Scenario& s) {
  s.Terminal().Event(InputEvent::Kind::Terminate, 0);
}

// Looks every millisecond of virtual time until check says to stop; the
// scenario's own player must have stopped (its looks share the one script).
void WatchClosely(Scenario& s, std::function<bool()> check) {
  s.Terminal().Then(
      [&s, check] {
        if (check()) WatchClosely(s, check);
      },
      0.001);
}

std::optional<match::SavedGame> SavedGameIn(const Scenario& s) {
  if (!s.Dir().Exists("KORVALDO.TMP")) return std::nullopt;
  match::SavedGame saved;
  if (!match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved)) return std::nullopt;
  return saved;
}

match::MatchTally TallyIn(const Scenario& s) {
  match::MatchTally tally{};
  EXPECT_TRUE(match::ReadScoreFile(s.Dir().Read("KORVALDO.SCR"), tally));
  return tally;
}

// The turn has begun (its counters are up, its tone plays) and nothing of it
// is played yet: the saved game is that turn, not the one after it. With the
// sound on, the tone of every turn is a wait in which the request can come.
TEST(Terminate, AtTheStartOfATurnSavesThatTurn) {
  struct Case {
    int game, move;
  };
  // The first turn of a later game, and a later turn of the first game.
  for (const Case c : {Case{2, 1}, Case{1, 4}}) {
    SCOPED_TRACE("game " + std::to_string(c.game) + " move " + std::to_string(c.move));
    Scenario s("");  // sound on
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    rules::GameState atStart;
    const auto watch = [&] {
      WatchClosely(s, [&] {
        const rules::GameState& g = s.Program().Game();
        if (!s.Program().Session().clockRunning || s.Program().Match().gameNumber != c.game ||
            g.moveNumber != c.move) {
          return true;
        }
        atStart = g;
        Terminate(s);
        return false;
      });
    };
    // Outlives the branches below: the hooks run later, inside s.Run().
    std::optional<double> since;
    if (c.game == 1) {
      s.onLook = [&] {
        if (!s.RowStarts(1, "DIFFICULTY LEVEL") || s.Row(1, 39, 39) != " ") return true;
        s.Type("1");
        watch();
        return false;
      };
    } else {
      // Close to the end of the wait for the next game, which starts it unattended.
      s.onNextGamePrompt = [&] {
        if (!since) since = s.Clock().Monotonic();
        if (s.Clock().Monotonic() < *since + 599) return true;
        watch();
        return false;
      };
    }
    EXPECT_EQ(s.Run(), 0);
    ASSERT_EQ(atStart.moveNumber, c.move);
    const std::optional<match::SavedGame> saved = SavedGameIn(s);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->moveNumber, c.move);
    EXPECT_EQ(saved->sideToMove, atStart.sideToMove);
    EXPECT_EQ(saved->roundNumber, atStart.roundNumber);
    EXPECT_EQ(saved->gamePosition, atStart.gamePosition);
  }
}

// A game of 5 x 7 that BLACK, the computer, is to go on with in round 17.
match::SavedGame BlackToMoveInRound17() {
  match::SavedGame g = SavedGameDiagram({".......",  //
                                         "..W....",  //
                                         ".......",  //
                                         "....B..",  //
                                         "#######"},
                                        {rules::kBlack, rules::kBlack, 33, 17});
  g.gameTime = 300;
  g.sideTime = {0, 140, 160};
  return g;
}

// BLACK's move is on the board and announced; the pause after it runs.
bool BlacksMoveIsAnnounced(Scenario& s) {
  const ui::ScreenPos black = ui::MessageLinePos(s.Program().Shape(), rules::kBlack);
  return s.Program().Session().clockRunning && s.Program().Game().sideToMove == rules::kBlack &&
         s.Row(black.row, black.col, black.col + 1).find(',') == 1;
}

// The request comes in the pause after the computer's move: the move counts
// as made, with everything the rest of the turn does after it.
TEST(Terminate, AfterTheComputersMoveFinishesTheTurn) {
  // No countdown: the position joins the ring and WHITE's turn is saved.
  {
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kSlowComputer);
    ASSERT_TRUE(platform::ReplaceFile(s.Dir().File("KORVALDO.TMP"),
                                      match::WriteSavedGame(BlackToMoveInRound17())));
    rules::Position played{};
    s.onLook = [&] {
      if (!BlacksMoveIsAnnounced(s)) return true;
      played = s.Program().Game().gamePosition;
      Terminate(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    const std::optional<match::SavedGame> saved = SavedGameIn(s);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gamePosition, played);
    EXPECT_EQ(saved->sideToMove, rules::kWhite);
    EXPECT_EQ(saved->moveNumber, 34);
    EXPECT_EQ(saved->roundNumber, 17);
    EXPECT_EQ(saved->historyIndex, 1);
    EXPECT_EQ(saved->positionHistory[1], played);
  }
  // BLACK refused a draw and its move in the round due ends the countdown:
  // the game is a draw, counted, and there is nothing to resume.
  {
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kSlowComputer);
    s.Dir().Write("KORVALDO.SCR", " 3             12            4 \r\n");
    match::SavedGame due = BlackToMoveInRound17();
    due.drawCountdownOn = true;
    due.drawRefuser = rules::kBlack;
    due.drawDueRound = 17;
    ASSERT_TRUE(platform::ReplaceFile(s.Dir().File("KORVALDO.TMP"), match::WriteSavedGame(due)));
    bool announced = false;
    s.onLook = [&] {
      if (!BlacksMoveIsAnnounced(s)) return true;
      announced = true;
      Terminate(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(announced);
    EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
    EXPECT_EQ(TallyIn(s), (match::MatchTally{4, 12, 4}));
  }
}

// A request to terminate at each kind of point inside a move, from the
// moment the move is on the board until its turn has ended: the files are
// those of the same turn ended cleanly, as the start of the next turn saves
// them, but for the time a pause cut short did not take (the clocks, and the
// seconds of the move's line in the record).
TEST(Terminate, InsideAMoveLeavesTheFilesOfTheTurnEndedCleanly) {
  struct Case {
    const char* name;
    const char* commandLine;  // "S": silent
    int side;                 // BLACK is the computer, WHITE is at the keyboard
    bool musicWait;           // the request waits until the move's tone is queued
  } const cases[] = {
      {"in the computer's pause", "S", rules::kBlack, false},
      {"in the wait for the computer's move tone", "", rules::kBlack, true},
      {"right after the human's move is applied", "", rules::kWhite, false},
  };
  const auto withoutSeconds = [](std::string text) {
    return std::regex_replace(text, std::regex("[0-9]+ SEC"), "SEC");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    match::SavedGame from = BlackToMoveInRound17();
    if (c.side == rules::kWhite) {
      from.sideToMove = rules::kWhite;
      from.moveNumber = 34;
    }
    // The same run twice: ended cleanly (killed once the next turn has
    // begun, which has saved it), and terminated inside the move.
    struct Files {
      match::SavedGame saved;
      std::string record;
    };
    const auto run = [&](bool terminate) {
      Scenario s(c.commandLine);
      s.Dir().Write("KORVALDO.SET", kSlowComputer);
      EXPECT_TRUE(platform::ReplaceFile(s.Dir().File("KORVALDO.TMP"), match::WriteSavedGame(from)));
      bool requested = false;
      const auto watch = [&] {
        WatchClosely(s, [&] {
          const match::Program& p = s.Program();
          if (p.Game().moveNumber > from.moveNumber) {
            if (!terminate) throw Killed{};
            return false;
          }
          if (!terminate || !MoveOnTheBoard(p)) return true;
          if (c.musicWait && s.Program().Sound().NotesQueued() == 0) return true;
          requested = true;
          Terminate(s);
          return false;
        });
      };
      // The player answers the level; then the test takes over: it types
      // WHITE's move, or watches BLACK think.
      s.onLook = [&] {
        if (!s.Program().Session().clockRunning) return true;
        if (c.side == rules::kWhite) {
          const ui::ScreenPos at = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
          if (s.Row(at.row, at.col).rfind("YOUR MOVE? ", 0) != 0) return true;
          s.Type(s.WhiteMoveDigits().value_or(""));
        }
        watch();
        return false;
      };
      if (terminate) {
        EXPECT_EQ(s.Run(), 0);
        EXPECT_TRUE(requested);
      } else {
        EXPECT_THROW(s.Run(), Killed);
      }
      const std::optional<match::SavedGame> saved = SavedGameIn(s);
      EXPECT_TRUE(saved.has_value());
      return Files{saved.value_or(match::SavedGame{}), s.Dir().Read("KORVALDO.LOG")};
    };
    const Files clean = run(false);
    Files terminated = run(true);
    ASSERT_EQ(clean.saved.moveNumber, from.moveNumber + 1);  // the next turn
    terminated.saved.gameTime = clean.saved.gameTime;
    terminated.saved.sideTime = clean.saved.sideTime;
    EXPECT_EQ(terminated.saved, clean.saved);
    EXPECT_EQ(withoutSeconds(terminated.record), withoutSeconds(clean.record));
    EXPECT_NE(clean.record.find("MOVE " + std::to_string(from.moveNumber) + " "),
              std::string::npos);
  }
}

// The request comes while the result of a resumed game is shown: the result
// is counted and the finished game is not offered again.
TEST(Terminate, WhileTheResultIsShownCountsItAndKeepsNoGame) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kSlowComputer);
  s.Dir().Write("KORVALDO.SCR", " 3             12            4 \r\n");
  // First run: a few moves, then quit; the game is saved.
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning || s.Program().Game().moveNumber < 4) return true;
    s.Press(platform::Key::Function(1));
    s.Type("y");
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_TRUE(SavedGameIn(s).has_value());

  // Second run: the game is resumed and played to its result.
  int winner = -1;
  s.onLook = [&] {
    const bool shown = s.Row(22).find("GAME NUMBER 1") != std::string::npos;
    if (!shown || s.Row(21).find("PRESS ANY KEY") != std::string::npos) return true;
    winner = s.Program().Game().winner;
    Terminate(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_GE(winner, 0);
  match::MatchTally expected{3, 12, 4};
  expected[static_cast<std::size_t>(winner)] += 1;
  EXPECT_EQ(TallyIn(s), expected);
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
}

// Lines of the record of the games that start with the text.
int RecordLinesStarting(const Scenario& s, std::string_view start) {
  const std::string log = s.Dir().Read("KORVALDO.LOG");
  int n = 0;
  for (std::size_t pos = 0; pos < log.size();) {
    std::size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    if (std::string_view(log).substr(pos, end - pos).rfind(start, 0) == 0) ++n;
    pos = end + 1;
  }
  return n;
}

// WHITE offers a draw, BLACK (at the keyboard too) refuses it, and the window
// is closed at WHITE's prompt after it: the refusal is in the record as the
// saved game is, so the next run goes on in the game's record.
TEST(Terminate, AfterARefusedDrawTheResumedGameJoinsItsRecord) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,1,.1,1\r\n0\r\n7,4,2,3\r\n");
  s.answers.playBlack = true;
  int stage = 0;  // 0 the offer to make, 1 to confirm, 2 to refuse, 3 refused
  const auto whiteLine = [&] {
    const ui::ScreenPos at = ui::MessageLinePos(s.Program().Shape(), rules::kWhite);
    return s.Row(at.row, at.col);
  };
  s.onPrompt = [&](int side) {
    if (side != rules::kWhite || s.Program().Game().moveNumber < 3) return true;
    if (stage == 0) {
      s.Type("D");
      stage = 1;
      return false;
    }
    if (stage < 3 || !s.Program().Game().drawCountdownOn) return false;
    Terminate(s);
    stage = 4;
    return false;
  };
  s.onLook = [&] {
    if (stage == 1 && whiteLine().rfind("OFFER A DRAW (Y/N)? ", 0) == 0) {
      s.Type("y");
      stage = 2;
    } else if (stage == 2 && whiteLine().rfind("ACCEPT A DRAW (Y/N)? ", 0) == 0) {
      s.Type("n");
      stage = 3;
    }
    return stage < 4;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(stage, 4);
  const std::optional<match::SavedGame> saved = SavedGameIn(s);
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->drawCountdownOn);
  EXPECT_EQ(RecordLinesStarting(s, "ROUND "), 1);

  // The next run resumes the game in its record: no second header, and the
  // moves before the refusal can be taken back.
  bool resumed = false;
  s.onPrompt = nullptr;
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning) return true;
    resumed = true;
    EXPECT_TRUE(s.Program().Game().drawCountdownOn);
    EXPECT_FALSE(s.Program().Match().takeBack.Empty());
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(RecordLinesStarting(s, "GAME "), 1);
  EXPECT_EQ(RecordLinesStarting(s, "RESUMED "), 1);
}

// A kill in the pause after a game's result is shown: the game is over in
// the files already. The next run starts a new game instead of resuming the
// finished one, and the record holds that game's result once, the totals
// count it once.
TEST(Kill, InThePauseAfterTheResultLeavesTheGameFinishedInTheFiles) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "2,2,3,1\r\n0\r\n7,4,2,3\r\n");  // a pause of 3 s
  s.Dir().Write("KORVALDO.SCR", " 3             12            4 \r\n");
  int winner = -1;
  s.onLook = [&] {
    const bool shown = s.Row(22).find("GAME NUMBER 1") != std::string::npos;
    if (!shown || s.Row(21).find("PRESS ANY KEY") != std::string::npos) return true;
    winner = s.Program().Game().winner;
    throw Killed{};
  };
  EXPECT_THROW(s.Run(), Killed);
  ASSERT_GE(winner, 0);
  match::MatchTally expected{3, 12, 4};
  expected[static_cast<std::size_t>(winner)] += 1;

  bool started = false;
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning) return true;
    started = true;
    EXPECT_EQ(s.Program().Game().moveNumber, 1);  // a new game, not the finished one
    EXPECT_EQ(s.Program().Match().matchTally, expected);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(started);
  EXPECT_EQ(TallyIn(s), expected);
  EXPECT_EQ(RecordLinesStarting(s, "GAME "), 2);
  EXPECT_EQ(RecordLinesStarting(s, "WHITE WINS") + RecordLinesStarting(s, "BLACK WINS") +
                RecordLinesStarting(s, "DRAW IN"),
            1);
}

// What a kill leaves at each step of a game's end once its marker is
// written: the result in the record or not yet, the totals counted or not
// yet, the saved game still there or removed. The next start finishes the
// end: nothing is resumed, the totals count the game once, the record holds
// its result once, and the marker is gone.
TEST(Kill, DuringTheEndOfAGameTheNextStartFinishesIt) {
  struct Case {
    const char* name;
    bool resultRecorded, totalsWritten, savedGameRemoved;
  } const cases[] = {
      {"marker only", false, false, false},
      {"result recorded", true, false, false},
      {"totals written", true, true, false},
      {"saved game removed", true, true, true},
  };
  const std::string result = "DRAW IN GAME NUMBER 1 IN 17 ROUNDS (TIME: 300 SEC)\r\n";
  match::RecordHeader h;
  h.dateTime = "2026-12-25 10:00:00";
  h.boardRows = 5;
  h.boardCols = 7;
  h.playerKind = {0, 1, 2};
  h.firstSide = rules::kBlack;
  h.from = BlackToMoveInRound17();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.SCR", c.totalsWritten ? " 4             12            4 \r\n"
                                                  : " 3             12            4 \r\n");
    if (!c.savedGameRemoved) {
      s.Dir().Write("KORVALDO.TMP", match::WriteSavedGame(BlackToMoveInRound17()));
    }
    s.Dir().Write("KORVALDO.LOG", match::HeaderLine(h) + (c.resultRecorded ? result : ""));
    s.Dir().Write("KORVALDO.END", " 4             12            4 \r\n" + result);
    bool asked = false;
    s.onLook = [&] {
      if (s.RowStarts(5, "NO. OF BOARD ROWS")) asked = true;
      if (!s.Program().Session().clockRunning) return true;
      EXPECT_EQ(s.Program().Match().matchTally, (match::MatchTally{4, 12, 4}));
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(asked);  // a new game was set up
    EXPECT_FALSE(s.Dir().Exists("KORVALDO.END"));
    EXPECT_EQ(TallyIn(s), (match::MatchTally{4, 12, 4}));
    EXPECT_EQ(RecordLinesStarting(s, "DRAW IN GAME NUMBER 1 IN 17 ROUNDS"), 1);
  }
}

// A kill at any moment of a computer-only match loses at most the move in
// progress: the saved game is the turn that was being played, as the start of
// that turn wrote it, and the next run resumes it with the totals intact.
TEST(Kill, AtAnyMomentOfAGameTheNextRunResumesTheTurnInProgress) {
  for (const int look : {1, 9, 23, 58, 101, 167, 244, 333}) {
    SCOPED_TRACE("killed at look " + std::to_string(look));
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    s.Dir().Write("KORVALDO.SCR", " 3             12            4 \r\n");
    int looks = 0;
    bool inGame = false;
    rules::GameState atKill;
    match::MatchTally tally{};
    rules::Position turnStart{};
    s.onNextGamePrompt = [&] {
      s.Press(platform::Key::Char(' '));
      return true;
    };
    s.onLook = [&] {
      if (++looks < look || !s.Program().Session().clockRunning) return true;
      inGame = true;
      atKill = s.Program().Game();
      tally = s.Program().Match().matchTally;
      turnStart = TurnStartPosition(s.Program());
      throw Killed{};
    };
    EXPECT_THROW(s.Run(), Killed);
    ASSERT_TRUE(inGame);
    const std::optional<match::SavedGame> saved = SavedGameIn(s);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->moveNumber, atKill.moveNumber);
    EXPECT_EQ(saved->sideToMove, atKill.sideToMove);
    EXPECT_EQ(saved->gamePosition, turnStart);
    EXPECT_EQ(TallyIn(s), tally);

    // The next run, from the moment its first game begins.
    bool resumed = false;
    s.onNextGamePrompt = nullptr;
    s.onLook = [&] {
      if (!s.RowStarts(1, "DIFFICULTY LEVEL") || s.Row(1, 39, 39) != " ") return true;
      s.Type("1");
      WatchClosely(s, [&] {
        if (!s.Program().Session().clockRunning) return true;
        const rules::GameState& g = s.Program().Game();
        EXPECT_EQ(s.Program().Match().gameNumber, 1);
        EXPECT_EQ(g.moveNumber, atKill.moveNumber);
        EXPECT_EQ(g.roundNumber, atKill.roundNumber);
        EXPECT_EQ(g.sideToMove, atKill.sideToMove);
        EXPECT_EQ(g.gamePosition, turnStart);
        EXPECT_EQ(s.Program().Match().matchTally, tally);
        resumed = true;
        s.Press(platform::Key::Function(1));
        s.Type("y");
        return false;
      });
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(resumed);
  }
}

// Plays WHITE against the computer on a 4 x 6 board until the game reaches
// `quitAt`, and quits there.
void PlayUntil(Scenario& s, int quitAt) {
  s.onLook = [&s, quitAt] {
    if (!s.Program().Session().clockRunning || s.Program().Game().moveNumber < quitAt) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
}

// A kill after a line of the game is logged and before the next turn saves
// the game: the log holds a move, a refused draw offer or a take-back that
// the saved game does not, or a new game's header with no game saved under
// it. The next run keeps one record for the game: it drops those lines and
// goes on in the record, whose replay is the saved game as it resumed it.
TEST(Kill, AfterALineIsLoggedTheGameKeepsOneRecordThatAgreesWithTheSavedGame) {
  std::string log, tmp;
  std::vector<match::SavedGame> states;
  {
    Scenario first;
    first.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    PlayUntil(first, 6);
    log = first.Dir().Read("KORVALDO.LOG");
    tmp = first.Dir().Read("KORVALDO.TMP");
    const std::vector<match::GameRecord> records = match::ReadGameRecords(log);
    ASSERT_EQ(records.size(), 1u);
    states = match::ReplayGame(records[0]).states;
  }
  ASSERT_GE(states.size(), 6u);  // at least five moves are in the record
  const std::size_t lastMove = states.size() - 1;
  match::SavedGame quit;
  ASSERT_TRUE(match::ReadSavedGame(tmp, quit));
  match::RecordHeader nextGame;
  nextGame.dateTime = "2026-12-25 10:00:00";
  nextGame.boardRows = 4;
  nextGame.boardCols = 6;
  const std::string result = "DRAW IN GAME NUMBER 1 IN 3 ROUNDS (TIME: 9 SEC)\r\n";
  const struct Case {
    const char* name;
    std::string log;   // as the kill left it; the saved game is the turn's start
    std::string tmp;   // empty: none
    std::size_t kept;  // the bytes of the log the next run keeps
  } cases[] = {
      {"the move of the turn", log, match::WriteSavedGame(states[lastMove - 1]),
       log.rfind("MOVE " + std::to_string(lastMove) + " ")},
      {"a refused draw offer", log + match::DrawRefusedLine(quit.roundNumber, quit.sideToMove), tmp,
       log.size()},
      {"a take-back", log + match::TakeBackLine(2), tmp, log.size()},
      {"the next game's header", log + result + match::HeaderLine(nextGame), "",
       log.size() + result.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.LOG", c.log);
    if (!c.tmp.empty()) s.Dir().Write("KORVALDO.TMP", c.tmp);
    PlayUntil(s, static_cast<int>(lastMove) + 3);

    const std::string now = s.Dir().Read("KORVALDO.LOG");
    EXPECT_EQ(now.substr(0, c.kept), c.log.substr(0, c.kept));
    const std::vector<match::GameRecord> records = match::ReadGameRecords(now);
    if (c.tmp.empty()) {
      // The first game and the new one, each with its moves.
      ASSERT_EQ(records.size(), 2u) << now;
      EXPECT_FALSE(records[1].entries.empty()) << now;
      continue;
    }
    ASSERT_EQ(records.size(), 1u) << now;
    const match::GameRecord& record = records.back();
    EXPECT_FALSE(record.header.from) << now;
    const match::Replay replay = match::ReplayGame(record);
    ASSERT_EQ(replay.error, "") << now;
    const std::optional<match::SavedGame> saved = SavedGameIn(s);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(match::SameGame(replay.states.back(), *saved));
    // Each move is in the record once: none was played again after it.
    for (int move = 1; move < saved->moveNumber; ++move) {
      EXPECT_EQ(RecordLinesStarting(s, "MOVE " + std::to_string(move) + " "), 1)
          << "move " << move << "\n"
          << now;
    }
  }
}

}  // namespace
}  // namespace korvaldo::testing
