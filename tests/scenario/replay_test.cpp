// Watching a recorded game again: a game of WHITE at the keyboard against the
// computer on flipped rows, stepped through by key and by a click, shows at every move
// the board the game showed when that move's turn began, the moves in its
// column and "MOVE n OF m"; P plays on from the move shown, asking first when
// a game in progress would be replaced. A record that cannot be followed is
// shown with its reason and line, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "match/game_record.h"
#include "match/replay.h"
#include "match/saved_game.h"
#include "match/settings_file.h"
#include "platform/data_file.h"
#include "platform/key.h"
#include "rules/text.h"
#include "scenario.h"
#include "ui/message.h"
#include "ui/picture.h"
#include "ui/screen_geometry.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

// WHITE at the keyboard against the computer, a pace delay of 1 s (every
// turn is seen as it begins), level 1, board row 1 at the bottom.
constexpr const char* kHumanAgainstComputerFlipped = "1,2,1,1\r\n-1\r\n7,4,2,3\r\n";
constexpr int kListTop = 3;

// The squares of the board as the screen shows them.
std::string BoardText(Scenario& s) {
  const rules::BoardShape& shape = s.Program().Shape();
  std::string text;
  for (int row = ui::ScreenRowOf(shape, 1); row <= ui::ScreenRowOf(shape, shape.rows) + 2; ++row) {
    text += s.Row(row, 29, 28 + 5 * shape.cols) + "\n";
  }
  return text;
}

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

match::ReplaySource Load(const Scenario& s, int game) {
  auto loaded = match::LoadReplay(s.Dir().File("KORVALDO.LOG"), game);
  EXPECT_TRUE(std::holds_alternative<match::ReplaySource>(loaded));
  return std::get<match::ReplaySource>(loaded);
}

// Plays one game on a 4 x 6 board; the board the screen showed as each turn
// began, by the number of moves played before it.
std::map<int, std::string> RecordOneGame(Scenario& s) {
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputerFlipped);
  std::map<int, std::string> boards;
  s.onLook = [&] {
    const match::Program& p = s.Program();
    if (p.Session().clockRunning && !MoveOnTheBoard(p)) {
      boards[p.Game().moveNumber - 1] = BoardText(s);
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    boards[s.Program().Game().moveNumber - 1] = BoardText(s);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  s.onLook = nullptr;
  s.onNextGamePrompt = nullptr;
  return boards;
}

match::SavedGame Now(Scenario& s) {
  const match::Program& p = s.Program();
  return match::SaveGameState(p.Game(), p.Shape(), p.Match().clocks);
}

TEST(ReplayScenario, StepsThroughARecordedGameAndPlaysOnFromAMove) {
  Scenario s;
  const std::map<int, std::string> boards = RecordOneGame(s);
  const match::ReplaySource source = Load(s, 0);
  const match::Replay replay = match::ReplayGame(source.record);
  ASSERT_EQ(replay.error, "");
  const int last = static_cast<int>(replay.states.size()) - 1;
  ASSERT_GE(last, 4);
  // The moves as the record has them (the game took none back): side and text.
  std::vector<std::pair<int, std::string>> moves;
  for (const match::RecordEntry& e : source.record.entries) {
    ASSERT_EQ(e.kind, match::RecordEntry::Kind::kMove);
    std::string text = std::to_string(e.toRow) + "," + std::to_string(e.toCol);
    if (e.punchRow > 0)
      text += " (" + std::to_string(e.punchRow) + "," + std::to_string(e.punchCol) + ")";
    moves.emplace_back(e.side, text);
  }
  ASSERT_EQ(moves.size(), static_cast<std::size_t>(last));
  ASSERT_FALSE(s.Dir().Exists("KORVALDO.TMP"));

  s.titleScreen = false;
  s.Options().replay = source;
  int checks = 0;  // the checks the script reached
  // What the screen must show after k moves.
  const auto expectShown = [&](int k) {
    ++checks;
    SCOPED_TRACE("after move " + std::to_string(k));
    EXPECT_EQ(Trimmed(s.Row(2)), "MOVE " + std::to_string(k) + " OF " + std::to_string(last));
    ASSERT_TRUE(boards.count(k));
    EXPECT_EQ(BoardText(s), boards.at(k));
    const match::SavedGame& state = replay.states[static_cast<std::size_t>(k)];
    EXPECT_TRUE(
        s.RowStarts(1, "GAME:    1  ROUND:" + ui::Picture("#####", {double(state.roundNumber)}) +
                           "  MOVE:" + ui::Picture("#####", {double(state.moveNumber)})));
    if (k > 0) {
      const auto& [side, text] = moves[static_cast<std::size_t>(k - 1)];
      const ui::ScreenPos line = ui::MessageLinePos(s.Program().Shape(), side);
      EXPECT_EQ(Trimmed(s.Row(line.row, line.col)), text);
      EXPECT_TRUE(s.RowStarts(kListTop + std::min(k, 18) - 1,
                              ">" + ui::Picture("###", {double(k)}) + " " +
                                  (side == rules::kWhite ? "WHITE " : "BLACK ") + text));
    }
    EXPECT_EQ(s.Row(22).find(*source.record.result) != std::string::npos, k == last);
  };
  s.onCreate = [&](match::Program&) {
    platform::ScriptedTerminal& t = s.Terminal();
    t.SetMouseButtons(3);
    t.Then([&] { expectShown(0); }, 0.5);
    t.Press(Key::Extended(platform::scan::kRight)).Press(Key::Char(' '));
    t.Press(Key::Extended(platform::scan::kRight)).Then([&] { expectShown(3); });
    t.Press(Key::Extended(platform::scan::kLeft)).Then([&] { expectShown(2); });
    t.Press(Key::Extended(79)).Then([&] { expectShown(last); });  // End
    t.Press(Key::Extended(71)).Then([&] { expectShown(0); });     // Home
    t.Press(Key::Extended(platform::scan::kLeft)).Then([&] { expectShown(0); });
    t.Click(kListTop + 1, 5).Then([&] { expectShown(2); });
    // P: no game is in progress, so none is asked about.
    t.Type("p").Then(
        [&] {
          ++checks;
          EXPECT_TRUE(s.Program().Session().clockRunning);
          EXPECT_TRUE(match::SameGame(Now(s), replay.states[2]));
          EXPECT_EQ(s.Dir().Read("KORVALDO.TMP"), match::WriteSavedGame(replay.states[2]));
          EXPECT_EQ(s.Program().Settings().playerKind, source.record.header.playerKind);
          EXPECT_EQ(s.Program().Settings().level, source.record.header.level);
          EXPECT_TRUE(s.Program().Shape().flipRows);
          EXPECT_EQ(s.Row(1).find("DIFFICULTY LEVEL"), std::string::npos);
        },
        0.05);
    t.Function(1, 0.5).Type("y");
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(checks, 8);

  // A game is in progress now: P asks before it replaces it, and N keeps it.
  const std::string inProgress = s.Dir().Read("KORVALDO.TMP");
  ASSERT_FALSE(inProgress.empty());
  s.Options().replay = Load(s, 1);
  s.onCreate = [&](match::Program&) {
    platform::ScriptedTerminal& t = s.Terminal();
    t.Press(Key::Extended(platform::scan::kRight), 0.5).Type("p");
    t.Then(
        [&] {
          ++checks;
          const match::Program& p = s.Program();
          const ui::ScreenPos line = ui::MessageLinePos(p.Shape(), p.Game().sideToMove);
          EXPECT_EQ(s.Row(line.row, line.col, line.col + 35),
                    "REPLACE THE GAME IN PROGRESS (Y/N)? ");
        },
        1.5);
    t.Type("n").Then(
        [&] {
          ++checks;
          EXPECT_EQ(s.Dir().Read("KORVALDO.TMP"), inProgress);
          EXPECT_FALSE(s.Program().Session().clockRunning);
          EXPECT_EQ(Trimmed(s.Row(2)), "MOVE 1 OF " + std::to_string(last));
        },
        1);
    t.Type("p").Type("y", 1.5).Then(
        [&] {
          ++checks;
          EXPECT_TRUE(s.Program().Session().clockRunning);
          EXPECT_TRUE(match::SameGame(Now(s), replay.states[1]));
        },
        0.5);
    t.Function(1, 0.5).Type("y");
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(checks, 11);
}

// A record whose third line does not follow from the game so far.
TEST(ReplayScenario, ARecordThatCannotBeFollowedIsNamedWithItsReasonAndLine) {
  constexpr const char* kHeader =
      "GAME 2026-12-25 17:03:12  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS NO  WHITE KBD  BLACK CMP"
      "  LEVEL 1  WHITE OPENS\r\nMOVE 1  ROUND 1  WHITE  2,3  1 SEC\r\n";
  const struct {
    const char* line3;
    const char* reason;
  } kCases[] = {
      {"MOVE 2  ROUND 1  BLACK  2,3  1 SEC", "THE MOVE IS NOT LEGAL IN THE GAME SO FAR"},
      {"MOVE 3  ROUND 2  BLACK  3,3  1 SEC",
       "MOVE 3 ROUND 2 BLACK DOES NOT FOLLOW: THE GAME IS AT MOVE 2 ROUND 1 WITH BLACK TO MOVE"},
      {"3 MOVES TAKEN BACK", "THERE ARE NOT 3 MOVES TO TAKE BACK"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line3);
    Scenario s;
    s.Dir().Write("KORVALDO.LOG", std::string(kHeader) + c.line3 +
                                      "\r\nMOVE 4  ROUND 2  WHITE  2,4 (1,1)  1 SEC\r\n");
    s.titleScreen = false;
    s.Options().replay = Load(s, 1);
    bool checked = false;
    s.onCreate = [&](match::Program&) {
      platform::ScriptedTerminal& t = s.Terminal();
      t.Press(Key::Extended(79), 0.5).Then([&] {
        checked = true;
        EXPECT_EQ(Trimmed(s.Row(2)), "MOVE 1 OF 1");
        EXPECT_EQ(Trimmed(Trimmed(s.Row(21)) + " " + Trimmed(s.Row(22))),
                  std::string("THE RECORD CANNOT BE FOLLOWED PAST MOVE 1: LINE 3: ") + c.reason);
      });
      // P plays nothing on from it; Esc leaves.
      t.Type("p").Press(Key::Char(platform::kEsc), 0.5);
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(s.Dir().EntryCount(), 1u) << "only the record is in the folder";
  }
}

// The bench's record of two games: the second one resumed from a saved game
// at move 31, with a move taken back and played otherwise, and cut off by a
// line that does not follow.
TEST(ReplayScenario, AResumedRecordCountsOnFromItsSavedGameAndListsTheLineAsItStands) {
  Scenario s;
  const auto loaded = match::LoadReplay(KORVALDO_TWO_GAMES_LOG, 2);
  ASSERT_TRUE(std::holds_alternative<match::ReplaySource>(loaded));
  s.titleScreen = false;
  s.Options().replay = std::get<match::ReplaySource>(loaded);
  bool checked = false;
  s.onCreate = [&](match::Program&) {
    platform::ScriptedTerminal& t = s.Terminal();
    t.Then(
        [&] {
          EXPECT_EQ(Trimmed(s.Row(2)), "MOVE 30 OF 32");
          EXPECT_EQ(s.Row(kListTop, 1, 21), "  31 WHITE 3,3 (4,3) ");
          EXPECT_EQ(s.Row(kListTop + 1, 1, 21), "  32 BLACK 2,7 (2,5) ");
        },
        0.5);
    t.Press(Key::Extended(79)).Then([&] {
      checked = true;
      EXPECT_EQ(Trimmed(s.Row(2)), "MOVE 32 OF 32");
      EXPECT_EQ(s.Row(kListTop + 1, 1, 21), "> 32 BLACK 2,7 (2,5) ");
      EXPECT_TRUE(s.RowStarts(21, "THE RECORD CANNOT BE FOLLOWED PAST MOVE 32: LINE 14: MOVE 34"));
    });
    t.Type("p").Type("q", 0.5);
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(s.Dir().EntryCount(), 0u) << "nothing is written";
}

// A kill: the run stops dead where it is, nothing more is written.
struct Killed {};

std::string MessageLine(Scenario& s, int side) {
  const ui::ScreenPos line = ui::MessageLinePos(s.Program().Shape(), side);
  return Trimmed(s.Row(line.row, line.col));
}

// P at the end of a game that is over and counted says so and plays nothing
// on; P at the end of the log's own game in progress resumes it as it stands,
// without asking to replace it, and the record's players and level are in
// the settings file with it, before anything of the game is played.
TEST(ReplayScenario, PAtTheEndPlaysOnlyTheGameInProgressOn) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  s.onNextGamePrompt = [&] {
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  s.onNextGamePrompt = nullptr;
  const std::string scores = s.Dir().Read("KORVALDO.SCR");
  const std::string log = s.Dir().Read("KORVALDO.LOG");
  ASSERT_NE(log.find(" GAME NUMBER 1 "), std::string::npos);

  s.titleScreen = false;
  s.Options().replay = Load(s, 0);
  bool said = false;
  s.onCreate = [&](match::Program&) {
    platform::ScriptedTerminal& t = s.Terminal();
    t.Press(Key::Extended(79), 0.5)
        .Type("p")
        .Then(
            [&] {
              said = true;
              EXPECT_FALSE(s.Program().Session().clockRunning);
              EXPECT_EQ(MessageLine(s, s.Program().Game().sideToMove),
                        "THIS GAME IS OVER: IT CANNOT BE PLAYED ON");
            },
            0.5);
    t.Press(Key::Char(platform::kEsc), 0.5);
  };
  // Should P play on all the same, that game ends at once and the run quits.
  s.onNextGamePrompt = [&] {
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(said);
  EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), scores);
  EXPECT_EQ(s.Dir().Read("KORVALDO.LOG"), log);
  EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));

  // A game of WHITE against the computer, quit in its fourth turn or later;
  // then the folder's settings say the computer plays both sides at level 3.
  s.titleScreen = true;
  s.Options().replay.reset();
  s.onCreate = nullptr;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning || s.Program().Game().moveNumber < 4) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  s.onLook = nullptr;
  const std::string inProgress = s.Dir().Read("KORVALDO.TMP");
  match::SavedGame quit;
  ASSERT_TRUE(match::ReadSavedGame(inProgress, quit));
  s.Dir().Write("KORVALDO.SET", "2,2,.1,3\r\n0\r\n7,4,2,3\r\n");

  s.titleScreen = false;
  s.Options().replay = Load(s, 0);
  ASSERT_EQ(s.Options().replay->gameIndex, 2);
  bool resumed = false;
  s.onCreate = [&](match::Program&) { s.Terminal().Press(Key::Extended(79), 0.5).Type("p"); };
  s.onLook = [&] {
    if (MessageLine(s, s.Program().Game().sideToMove).rfind("REPLACE", 0) == 0) {
      ADD_FAILURE() << "P asked to replace the game";
      s.Type("n");
      s.Press(Key::Char(platform::kEsc));
      return false;
    }
    if (!s.Program().Session().clockRunning) return true;
    resumed = true;
    EXPECT_TRUE(match::SameGame(Now(s), quit));
    EXPECT_EQ(s.Program().Match().clocks.gameTime, quit.gameTime);
    throw Killed{};
  };
  EXPECT_THROW(s.Run(), Killed);
  EXPECT_TRUE(resumed);
  ui::Settings settings;
  bool flipRows = true;
  ASSERT_TRUE(match::ReadSettingsFile(s.Dir().Read("KORVALDO.SET"), settings, flipRows));
  EXPECT_EQ(settings.playerKind, (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(settings.level, 1);
  EXPECT_FALSE(flipRows);
  // The game went on in its own record.
  EXPECT_EQ(match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG")).size(), 2u);
}

// Watching needs no lock, so a replay runs beside the game that holds the
// folder; P takes the lock, and while the other game holds it, P says so and
// the replay goes on.
TEST(ReplayScenario, PlaysOnOnlyOnceItHoldsTheFoldersLock) {
  Scenario s;
  (void)RecordOneGame(s);
  const std::string lockFile = s.Dir().File("KORVALDO.LCK");
  std::optional<platform::FolderLock> other(std::in_place, lockFile);
  ASSERT_EQ(other->GetState(), platform::FolderLock::State::Held);
  std::optional<platform::FolderLock> mine;
  s.titleScreen = false;
  s.Options().replay = Load(s, 0);
  s.Options().folderLock.take = [&] { return match::TakeFolderLock(mine, lockFile); };
  s.Options().folderLock.release = [&] { mine.reset(); };
  int checks = 0;
  s.onCreate = [&](match::Program&) {
    platform::ScriptedTerminal& t = s.Terminal();
    t.Press(Key::Extended(platform::scan::kRight), 0.5)
        .Type("p")
        .Then(
            [&] {
              ++checks;
              EXPECT_FALSE(s.Program().Session().clockRunning);
              EXPECT_EQ(MessageLine(s, s.Program().Game().sideToMove),
                        "ANOTHER GAME IS RUNNING IN THIS FOLDER");
              EXPECT_FALSE(mine.has_value());
              EXPECT_FALSE(s.Dir().Exists("KORVALDO.TMP"));
            },
            0.5);
    t.Press(Key::Extended(platform::scan::kRight)).Then([&] {
      ++checks;
      EXPECT_EQ(Trimmed(s.Row(2)).rfind("MOVE 2 OF ", 0), 0u);
      other.reset();  // the other game ends
    });
    t.Type("p").Then(
        [&] {
          ++checks;
          EXPECT_TRUE(s.Program().Session().clockRunning);
          EXPECT_EQ(s.Program().Game().moveNumber, 3);
          const platform::FolderLock third(lockFile);
          EXPECT_EQ(third.GetState(), platform::FolderLock::State::Busy);
        },
        0.5);
    t.Function(1, 0.5).Type("y");
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(checks, 3);
}

TEST(ReplaySource, NamesALogItCannotUse) {
  TempDir dir;
  dir.Write("junk.log", "not a record\r\n");
  const std::string header =
      "GAME 2026-12-25 17:03:12  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS NO  WHITE KBD  BLACK CMP"
      "  LEVEL 1  WHITE OPENS\r\n";
  dir.Write("one.log", header);
  dir.Write("two.log", header + "DRAW IN GAME NUMBER 1 IN 1 ROUND (TIME: 0 SEC)\r\n" + header);
  const struct {
    std::string file;
    int game;
    std::string error;  // empty: the game is loaded
    int index = 0;      // the game loaded
  } kCases[] = {
      {dir.File("missing.log"), 0, dir.File("missing.log") + ": cannot be read"},
      {dir.Path().string(), 0, dir.Path().string() + ": is a directory"},
      {"/dev/zero", 0, "/dev/zero: is not a regular file"},
      {dir.File("junk.log"), 0, dir.File("junk.log") + ": holds no recorded game"},
      {dir.File("one.log"), 2,
       dir.File("one.log") + ": holds 1 recorded game; there is no game 2"},
      {dir.File("one.log"), 1, "", 1},
      {dir.File("one.log"), 0, "", 1},
      {dir.File("two.log"), 1, "", 1},
      {dir.File("two.log"), 0, "", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file + " game " + std::to_string(c.game));
    const auto loaded = match::LoadReplay(c.file, c.game);
    if (c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<match::ReplaySource>(loaded));
      EXPECT_EQ(std::get<match::ReplaySource>(loaded).gameIndex, c.index);
      EXPECT_EQ(std::get<match::ReplaySource>(loaded).record.header.boardCols, 6);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
      EXPECT_EQ(std::get<std::string>(loaded), c.error);
    }
  }
}

}  // namespace
}  // namespace korvaldo::testing
