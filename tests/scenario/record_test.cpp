// The record of every game in whole runs: a match read back into the
// positions the games went through, a quit game resumed in its own record,
// and a record cut short after any byte, which the next run resumes or
// starts anew after, keeping every byte it held.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "match/game_record.h"
#include "match/replay.h"
#include "match/saved_game.h"
#include "platform/key.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"
#include "ui/message.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

// The computer on both sides, a pace delay of 1 s, level 1, board row 1 at the bottom.
constexpr const char* kComputerOnlyFlipped = "2,2,1,1\r\n-1\r\n7,4,2,3\r\n";

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The game as the program holds it, in the saved game's fields.
match::SavedGame Now(Scenario& s) {
  const match::Program& p = s.Program();
  return match::SaveGameState(p.Game(), p.Shape(), p.Match().clocks);
}

// Whether the turn in progress has not played its move yet: then the game is
// what the record's state after the moves before it must be.
bool AtTurnStart(Scenario& s) {
  const match::Program& p = s.Program();
  return p.Session().clockRunning && !MoveOnTheBoard(p);
}

TEST(RecordScenario, AWholeMatchReadsBackIntoThePositionsOfItsGames) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnlyFlipped);
  s.answers.rook = true;
  constexpr int kGames = 3;
  // By game and move number: the game as each turn began (every turn lasts
  // at least the pace delay, and the screen is looked at four times a second).
  std::map<int, std::map<int, match::SavedGame>> seen;
  std::map<int, std::string> results;
  std::map<int, rules::GameState> ends;
  s.onLook = [&] {
    if (AtTurnStart(s)) {
      seen[s.Program().Match().gameNumber][s.Program().Game().moveNumber] = Now(s);
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    const int game = s.Program().Match().gameNumber;
    results[game] = Trimmed(s.Row(22));
    ends[game] = s.Program().Game();
    if (game < kGames) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);

  const std::vector<match::GameRecord> records =
      match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kGames));
  for (int game = 1; game <= kGames; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    const match::GameRecord& record = records[static_cast<std::size_t>(game - 1)];
    const rules::GameState& end = ends[game];
    EXPECT_EQ(record.header.boardRows, s.Program().Shape().rows);
    EXPECT_TRUE(record.header.rookOption);
    EXPECT_TRUE(record.header.flipRows);
    EXPECT_EQ(record.header.playerKind, (std::array<int, 3>{0, 2, 2}));
    EXPECT_EQ(record.header.firstSide, end.firstSide);
    EXPECT_EQ(record.result, results[game]);
    EXPECT_FALSE(record.aborted);

    const match::Replay replay = match::ReplayGame(record);
    EXPECT_EQ(replay.error, "");
    const std::size_t moves = replay.states.size() - 1;
    EXPECT_GE(moves, 4u);
    // Every turn that played a move was seen as it began, and equals the replay.
    for (std::size_t k = 0; k < moves; ++k) {
      const auto found = seen[game].find(static_cast<int>(k + 1));
      ASSERT_NE(found, seen[game].end()) << "move " << k + 1;
      EXPECT_TRUE(match::SameGame(found->second, replay.states[k])) << "before move " << k + 1;
    }
    // The last move's position and the ring as the game ended.
    EXPECT_EQ(replay.states.back().gamePosition, end.gamePosition);
    EXPECT_EQ(replay.states.back().positionHistory, end.positionHistory);
    EXPECT_EQ(replay.states.back().historyIndex, end.historyIndex);
  }
}

// Plays WHITE against the computer on a 4 x 6 board and quits once the game
// reaches `quitAt`; the saved game it left.
match::SavedGame PlayAndQuit(Scenario& s, int quitAt) {
  s.onLook = [&s, quitAt] {
    if (!s.Program().Session().clockRunning || s.Program().Game().moveNumber < quitAt) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  match::SavedGame saved;
  EXPECT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  return saved;
}

TEST(RecordScenario, AQuitGameGoesOnInItsRecordWhenItIsResumed) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  const match::SavedGame quit = PlayAndQuit(s, 4);

  std::string result;
  s.onLook = nullptr;
  s.onNextGamePrompt = [&] {
    result = Trimmed(s.Row(22));
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);

  const std::vector<match::GameRecord> records =
      match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
  ASSERT_EQ(records.size(), 1u);
  const match::GameRecord& r = records[0];
  EXPECT_FALSE(r.header.from);
  EXPECT_EQ(r.result, result);
  const match::Replay replay = match::ReplayGame(r);
  EXPECT_EQ(replay.error, "");
  // The run resumed the game where the quit left it.
  std::size_t movesBefore = 0;
  bool resumed = false;
  for (const match::RecordEntry& e : r.entries) {
    if (e.kind == match::RecordEntry::Kind::kResumed) {
      resumed = true;
      break;
    }
    movesBefore += e.kind == match::RecordEntry::Kind::kMove ? 1 : 0;
  }
  EXPECT_TRUE(resumed);
  EXPECT_EQ(movesBefore + 1, static_cast<std::size_t>(quit.moveNumber));
  ASSERT_GT(replay.states.size(), movesBefore);
  EXPECT_TRUE(match::SameGame(replay.states[movesBefore], quit));
  EXPECT_EQ(replay.states.back().gamePosition, s.Program().Game().gamePosition);
}

// A game aborted ("!" answered yes) at WHITE's prompt or while the computer
// thinks: the screen shows the draw as for any draw, the record marks it
// ABORTED just before its result, and the replay of the record says so.
TEST(RecordScenario, AnAbortedGameIsMarkedSoInTheRecordAndItsReplay) {
  struct Case {
    const char* name;
    bool duringTheThink;  // "!" while BLACK, the computer, thinks
  };
  for (const Case c : {Case{"at WHITE's prompt", false}, Case{"while BLACK thinks", true}}) {
    SCOPED_TRACE(c.name);
    Scenario s;
    // BLACK at level 9 thinks long enough for the key (each look at the
    // input costs virtual time) and answers WHITE's placement at the limit.
    s.Dir().Write("KORVALDO.SET",
                  c.duringTheThink ? "1,2,.1,9\r\n0\r\n7,4,2,3\r\n" : kHumanAgainstComputer);
    if (c.duringTheThink) s.answers.level = 9;
    s.Options().thinkLimit = 5;
    const std::string question = "ABORT GAME AND START ANOTHER (Y/N)? ";
    bool sent = false, answered = false;
    s.onCreate = [&](match::Program& p) {
      if (c.duringTheThink) s.Terminal().SetTimePerRead(0.01);
      s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
        const rules::GameState& g = p.Game();
        if (!p.Session().clockRunning) return;
        const std::string line(frame.RowText(ui::MessageLinePos(p.Shape(), g.sideToMove).row));
        if (c.duringTheThink && !sent && g.sideToMove == rules::kBlack && g.moveNumber >= 2 &&
            line.substr(28, 8) == "THINKING") {
          s.Terminal().PressNow(Key::Char('!'));
          sent = true;
        } else if (sent && !answered && line.substr(28) == question + std::string(16, ' ')) {
          s.Terminal().PressNow(Key::Char('y'));
          answered = true;
        }
      });
    };
    s.onPrompt = [&](int) {
      if (c.duringTheThink || sent || s.Program().Game().moveNumber < 3) return !sent;
      s.Type("!");
      sent = true;
      return false;
    };
    std::string result;
    s.onNextGamePrompt = [&] {
      result = Trimmed(s.Row(22));
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    ASSERT_TRUE(answered);
    EXPECT_EQ(result.rfind("DRAW IN GAME NUMBER 1 IN ", 0), 0u) << result;
    const std::string log = s.Dir().Read("KORVALDO.LOG");
    const std::string end = "\r\nABORTED\r\n" + result + "\r\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    const std::vector<match::GameRecord> records = match::ReadGameRecords(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].aborted);
    EXPECT_EQ(records[0].result, result);

    // The replay at its last move.
    const auto loaded = match::LoadReplay(s.Dir().File("KORVALDO.LOG"), 0);
    ASSERT_TRUE(std::holds_alternative<match::ReplaySource>(loaded));
    s.titleScreen = false;
    s.Options().replay = std::get<match::ReplaySource>(loaded);
    s.onCreate = nullptr;
    s.onPrompt = nullptr;
    s.onNextGamePrompt = nullptr;
    std::string shown;
    s.onLook = [&] {
      shown = Trimmed(s.Row(22));
      s.Press(Key::Char('q'));
      return false;
    };
    // The replay starts at move 0: End goes to the last one.
    s.onCreate = [&](match::Program&) { s.Terminal().Press(Key::Extended(79), 0.1); };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(shown, "ABORTED: " + result);
  }
}

// Both sides at the keyboard: WHITE offers a draw, which is refused for
// BLACK at the keyboard; BLACK is handed to the computer at its prompt by F4.
// The refusal is in the record before WHITE's move of that turn, and the game
// quit with its countdown running goes on in the same record.
TEST(RecordScenario, ARefusedDrawIsRecordedAndTheResumedCountdownGoesOnInTheRecord) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,1,.1,1\r\n0\r\n7,4,2,3\r\n");
  s.answers.thinking = 3;  // WHITE's move comes well after the draw dialog
  bool offered = false, handedOver = false;
  s.onLook = [&] {
    const match::Program& p = s.Program();
    if (!p.Session().clockRunning) return true;
    const rules::GameState& g = p.Game();
    const auto prompt = [&](int side) {
      const ui::ScreenPos line = ui::MessageLinePos(p.Shape(), side);
      return s.Row(line.row, line.col, line.col + 10) == "YOUR MOVE? ";
    };
    if (g.sideToMove == rules::kBlack && !handedOver && prompt(rules::kBlack)) {
      s.Press(Key::Function(4));
      handedOver = true;
    }
    if (g.sideToMove == rules::kWhite && g.moveNumber >= 3 && !offered && prompt(rules::kWhite)) {
      s.Type("d");
      s.Terminal().Wait(1);
      s.Type("y");  // "OFFER A DRAW (Y/N)? "
      s.Terminal().Wait(1);
      s.Type("n");  // "ACCEPT A DRAW (Y/N)? ", answered for BLACK
      offered = true;
    }
    if (g.moveNumber >= 7) {
      Quit(s);
      return false;
    }
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_TRUE(offered);
  match::SavedGame quit;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), quit));
  EXPECT_TRUE(quit.drawCountdownOn);
  EXPECT_EQ(quit.drawRefuser, rules::kBlack);

  s.onLook = [&] {
    if (!s.Program().Session().clockRunning || s.Program().Game().moveNumber < 9) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  match::SavedGame again;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), again));

  const std::vector<match::GameRecord> records =
      match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
  ASSERT_EQ(records.size(), 1u);
  const std::vector<match::RecordEntry>& entries = records[0].entries;
  std::size_t refusal = 0;
  while (refusal < entries.size() &&
         entries[refusal].kind != match::RecordEntry::Kind::kDrawRefused) {
    ++refusal;
  }
  ASSERT_LT(refusal + 1, entries.size());
  EXPECT_EQ(entries[refusal].side, rules::kWhite);
  EXPECT_EQ(entries[refusal + 1].kind, match::RecordEntry::Kind::kMove);
  EXPECT_EQ(entries[refusal + 1].side, rules::kWhite);
  const match::Replay replay = match::ReplayGame(records[0]);
  EXPECT_EQ(replay.error, "");
  EXPECT_TRUE(match::SameGame(replay.states[static_cast<std::size_t>(quit.moveNumber - 1)], quit));
  EXPECT_TRUE(match::SameGame(replay.states.back(), again));
  EXPECT_TRUE(replay.states.back().drawCountdownOn);
}

// A game of 4 x 6 that BLACK, the computer, is to go on with in round 3.
match::SavedGame BlackToMoveInRound3() {
  return SavedGameDiagram({"#.....",  //
                           ".W....",  //
                           "....B.",  //
                           "......"},
                          {rules::kBlack, rules::kWhite, 4, 2});
}

// A request to terminate in the pause after the computer's move, which the
// match loop has not recorded yet: the move goes into the record with the
// rest of the turn, and when it ends a countdown's last round, the result
// follows it, once.
TEST(RecordScenario, ATerminateAfterTheComputersMoveRecordsTheMoveAndAnyResult) {
  for (const bool due : {false, true}) {
    SCOPED_TRACE(due ? "the countdown ends" : "no countdown");
    Scenario s;
    s.Dir().Write("KORVALDO.SET", "1,2,2,1\r\n0\r\n7,4,2,3\r\n");  // a pace delay of 2 s
    match::SavedGame start = BlackToMoveInRound3();
    if (due) {
      start.drawCountdownOn = true;
      start.drawRefuser = rules::kBlack;
      start.drawDueRound = 2;
    }
    s.Dir().Write("KORVALDO.TMP", match::WriteSavedGame(start));
    s.onLook = [&] {
      const ui::ScreenPos black = ui::MessageLinePos(s.Program().Shape(), rules::kBlack);
      if (!s.Program().Session().clockRunning ||
          s.Row(black.row, black.col + 1, black.col + 1) != ",") {
        return true;
      }
      s.Terminal().Event(platform::InputEvent::Kind::Terminate, 0);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);

    const std::vector<match::GameRecord> records =
        match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].entries.size(), 1u);
    EXPECT_EQ(records[0].entries[0].side, rules::kBlack);
    const match::Replay replay = match::ReplayGame(records[0]);
    EXPECT_EQ(replay.error, "");
    ASSERT_EQ(replay.states.size(), 2u);
    if (due) {
      ASSERT_TRUE(records[0].result);
      EXPECT_EQ(records[0].result->rfind("DRAW IN GAME NUMBER 1 IN 2 ROUNDS (TIME: ", 0), 0u);
      const std::string log = s.Dir().Read("KORVALDO.LOG");
      EXPECT_EQ(log.find("DRAW IN"), log.rfind("DRAW IN"));  // once
      EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
      continue;
    }
    EXPECT_FALSE(records[0].result);
    match::SavedGame saved;
    ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
    EXPECT_TRUE(match::SameGame(replay.states[1], saved));
  }
}

// The record of a game quit in its fourth turn or later, cut after every byte (and
// whole), with the saved game beside it: each run resumes the game, plays two
// turns and quits. The file keeps every byte it held, and its last record,
// the old one gone on or a new one started from the saved game, follows the
// game to where this run left it.
TEST(RecordScenario, ARecordCutAfterAnyByteNeverStopsTheGameNorLosesWhatItHolds) {
  std::string log, tmp;
  {
    Scenario first;
    first.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    (void)PlayAndQuit(first, 4);
    log = first.Dir().Read("KORVALDO.LOG");
    tmp = first.Dir().Read("KORVALDO.TMP");
  }
  ASSERT_EQ(match::ReadGameRecords(log).size(), 1u);
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.TMP", tmp);
    s.Dir().Write("KORVALDO.LOG", log.substr(0, cut));
    const match::SavedGame saved = PlayAndQuit(s, 6);

    const std::string now = s.Dir().Read("KORVALDO.LOG");
    ASSERT_EQ(now.substr(0, cut), log.substr(0, cut));
    const std::vector<match::GameRecord> records = match::ReadGameRecords(now);
    ASSERT_FALSE(records.empty());
    const match::Replay replay = match::ReplayGame(records.back());
    ASSERT_EQ(replay.error, "");
    EXPECT_TRUE(match::SameGame(replay.states.back(), saved));
    // Only the whole record goes on (its last line end may be missing); any
    // other cut starts a record of its own.
    EXPECT_EQ(records.back().header.from.has_value(), cut + 2 < log.size()) << now;
  }
}

}  // namespace
}  // namespace korvaldo::testing
