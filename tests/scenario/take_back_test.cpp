// Taking moves back in whole runs of the program: against the computer back
// to the start of the game, between two humans across a draw countdown, and
// into the moves of an earlier run of a resumed game, with every restored
// field, the screen, and the game saved on quitting.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/game_record.h"
#include "match/saved_game.h"
#include "moment.h"
#include "platform/key.h"
#include "scenario.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

// Every note queued.
struct NoteLog final : platform::SoundOutput {
  explicit NoteLog(std::vector<double>& n) : notes(n) {}
  void Note(double hz, double) override { notes.push_back(hz); }
  std::vector<double>& notes;
};

// The notes since the "U" at notes[from]: only the short low tone of nothing
// to take back, and no new prompt beep.
void ExpectTheNothingToTakeBackTone(const std::vector<double>& notes, std::size_t from) {
  EXPECT_EQ(std::vector<double>(notes.begin() + static_cast<long>(from), notes.end()),
            (std::vector<double>{50, 0}));
}

// F1, then "Y" once the prompt's tone has played (keys typed before are dropped).
void QuitAfterTheTone(Scenario& s) {
  s.Terminal().Function(1, 0.1).Type("y", 0.5);
}

TEST(TakeBack, AgainstTheComputerGoesBackTwoMovesAtATimeToTheStartOfTheGame) {
  // Sound on, to hear the tone of a take-back with nothing to take back.
  Scenario s("", 1);
  s.Dir().Write("KORVALDO.SET", "1,2,.1,1\r\n0\r\n7,4,2,3\r\n");  // WHITE human, BLACK computer
  std::vector<double> notes;
  s.onCreate = [&](match::Program& p) { p.Sound().AddOutput(std::make_unique<NoteLog>(notes)); };

  // WHITE's turns as they first came, by move number.
  std::map<int, Moment> seen;
  int pressedAt = 0;  // the move number at the last "U"
  std::vector<int> cameBackTo;
  std::size_t notesAtLastU = 0;
  double lastU = 0;
  bool nothingLeftChecked = false;
  s.onPrompt = [&](int) {
    const rules::GameState& g = s.Program().Game();
    if (pressedAt == 0) {
      seen.emplace(g.moveNumber, MomentOf(s));
      if (g.moveNumber < 7) return true;  // play three moves of WHITE first
    } else if (g.moveNumber == pressedAt) {
      return false;  // the take-back has not come yet
    } else {
      cameBackTo.push_back(g.moveNumber);
      EXPECT_EQ(MomentOf(s), seen.at(g.moveNumber)) << g.moveNumber;
    }
    pressedAt = g.moveNumber;
    notesAtLastU = notes.size();
    lastU = s.Clock().Monotonic();
    s.Type("u");
    return false;
  };
  s.onLook = [&] {
    // WHITE opened: at its first move "U" finds nothing to take back.
    const rules::GameState& g = s.Program().Game();
    if (pressedAt != 1 || s.Clock().Monotonic() < lastU + 1) return true;
    EXPECT_EQ(g.moveNumber, 1);
    EXPECT_EQ(g.gamePosition, rules::Position{});
    EXPECT_EQ(LineOf(s, rules::kWhite), "YOUR MOVE? " + std::string(41, ' '));
    ExpectTheNothingToTakeBackTone(notes, notesAtLastU);
    nothingLeftChecked = true;
    QuitAfterTheTone(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(s.Program().Game().firstSide, rules::kWhite) << "the seed must let WHITE open";
  EXPECT_EQ(cameBackTo, (std::vector<int>{5, 3, 1}));
  EXPECT_TRUE(nothingLeftChecked);
  const match::MatchTally none{};
  EXPECT_EQ(s.Program().Match().matchTally, none);
}

TEST(TakeBack, WithOnlyTheComputersOpeningMoveThereIsNothingToTakeBack) {
  // Sound on, to hear the tone of a take-back with nothing to take back.
  Scenario s("", 1);
  s.Dir().Write("KORVALDO.SET", "2,1,.1,1\r\n0\r\n7,4,2,3\r\n");  // WHITE computer, BLACK human
  s.answers.playBlack = true;
  std::vector<double> notes;
  s.onCreate = [&](match::Program& p) { p.Sound().AddOutput(std::make_unique<NoteLog>(notes)); };
  Moment atFirstPrompt;
  bool pressed = false, checked = false;
  std::size_t notesAtU = 0;
  double pressedAt = 0;
  s.onPrompt = [&](int side) {
    if (pressed) return false;
    EXPECT_EQ(side, rules::kBlack);
    atFirstPrompt = MomentOf(s);
    notesAtU = notes.size();
    pressedAt = s.Clock().Monotonic();
    s.Type("u");
    pressed = true;
    return false;
  };
  s.onLook = [&] {
    if (!pressed || s.Clock().Monotonic() < pressedAt + 3) return true;
    // The computer's placement stands, and BLACK is still to move.
    EXPECT_EQ(MomentOf(s), atFirstPrompt);
    EXPECT_EQ(s.Program().Game().moveNumber, 2);
    ExpectTheNothingToTakeBackTone(notes, notesAtU);
    checked = true;
    QuitAfterTheTone(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(s.Program().Game().firstSide, rules::kWhite) << "the seed must let WHITE open";
  EXPECT_TRUE(checked);
}

TEST(TakeBack, BetweenTwoHumansGoesBackOneMoveAtATimeAcrossADrawCountdown) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,1,.1,1\r\n0\r\n7,4,2,3\r\n");  // both human
  s.answers.playBlack = true;
  std::map<int, Moment> played;  // the game as each move was made, by move number
  enum class Stage { kPlay, kOffered, kTakingBack, kDone } stage = Stage::kPlay;
  int pressedAt = 0;
  std::vector<int> cameBackTo;
  match::GameClocks clocksAtFirstU;
  match::SavedGame quitState;
  s.onPrompt = [&](int side) {
    const rules::GameState& g = s.Program().Game();
    EXPECT_EQ(side, g.sideToMove);
    if (stage == Stage::kPlay && g.moveNumber == 3) {
      s.Type("d");  // offer a draw; it is refused below, and the move is made after
      stage = Stage::kOffered;
      return false;
    }
    if (stage == Stage::kOffered || stage == Stage::kPlay) {
      if (g.moveNumber < 5) {
        played[g.moveNumber] = MomentOf(s);
        return true;
      }
      stage = Stage::kTakingBack;
      clocksAtFirstU = s.Program().Match().clocks;
    } else if (stage == Stage::kTakingBack) {
      if (g.moveNumber == pressedAt) return false;
      cameBackTo.push_back(g.moveNumber);
      EXPECT_EQ(MomentOf(s), played.at(g.moveNumber)) << g.moveNumber;
      // The clocks keep the time already used.
      EXPECT_GE(s.Program().Match().clocks.gameTime, clocksAtFirstU.gameTime);
      if (g.moveNumber == 2) {
        stage = Stage::kDone;
        quitState = match::SaveGameState(g, s.Program().Shape(), s.Program().Match().clocks);
        QuitAfterTheTone(s);
        return false;
      }
    } else {
      return false;
    }
    pressedAt = g.moveNumber;
    s.Type("u");
    return false;
  };
  s.onLook = [&] {
    const int side = s.Program().Game().sideToMove;
    if (stage != Stage::kOffered || !s.Program().Session().clockRunning) return true;
    const std::string line = LineOf(s, side);
    if (line.rfind("OFFER A DRAW (Y/N)? ", 0) == 0 && line[20] == ' ') s.Type("y");
    if (line.rfind("ACCEPT A DRAW (Y/N)? ", 0) == 0 && line[21] == ' ') s.Type("n");
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(stage, Stage::kDone);
  EXPECT_EQ(cameBackTo, (std::vector<int>{4, 3, 2}));
  // Move 3 was made with the countdown running; before it, none ran.
  EXPECT_TRUE(played.at(3).game.drawCountdownOn);
  EXPECT_TRUE(played.at(4).game.drawCountdownOn);
  EXPECT_FALSE(played.at(2).game.drawCountdownOn);
  EXPECT_EQ(played.at(3).game.drawRefuser, rules::Opponent(played.at(3).game.sideToMove));
  // The game saved on quitting is the one taken back to.
  match::SavedGame saved;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  EXPECT_EQ(WithoutClocks(saved), WithoutClocks(quitState));
  EXPECT_EQ(WithoutClocks(saved), played.at(2).game);
}

TEST(TakeBack, AResumedGameTakesBackTheMovesOfTheRunBeforeFromItsRecord) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,1,.1,1\r\n0\r\n7,4,2,3\r\n");  // both human
  s.answers.playBlack = true;
  std::map<int, Moment> played;  // the game as each move of the first run was made
  s.onPrompt = [&](int) {
    const rules::GameState& g = s.Program().Game();
    if (g.moveNumber < 5) {
      played[g.moveNumber] = MomentOf(s);
      return true;
    }
    QuitAfterTheTone(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(played.size(), 4u);

  // The next run resumes at move 5 and goes back through the record to move 1.
  int pressedAt = 0;
  double pressedTime = 0;
  std::vector<int> cameBackTo;
  s.onPrompt = [&](int) {
    const rules::GameState& g = s.Program().Game();
    if (g.moveNumber == pressedAt) {
      if (s.Clock().Monotonic() < pressedTime + 30) return false;
      ADD_FAILURE() << "U took nothing back at move " << g.moveNumber;
      pressedAt = -1;
      QuitAfterTheTone(s);
      return false;
    }
    if (pressedAt < 0) return false;
    if (pressedAt != 0) {
      cameBackTo.push_back(g.moveNumber);
      EXPECT_EQ(MomentOf(s), played.at(g.moveNumber)) << g.moveNumber;
    }
    if (g.moveNumber == 1) {
      QuitAfterTheTone(s);
      return false;
    }
    pressedAt = g.moveNumber;
    pressedTime = s.Clock().Monotonic();
    s.Type("u");
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(cameBackTo, (std::vector<int>{4, 3, 2, 1}));
  // The record says so, and still replays to the game saved on quitting.
  const std::vector<match::GameRecord> records =
      match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
  ASSERT_EQ(records.size(), 1u);
  const match::Replay replay = match::ReplayGame(records[0]);
  EXPECT_EQ(replay.error, "");
  ASSERT_EQ(replay.states.size(), 1u);
  match::SavedGame saved;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  EXPECT_TRUE(match::SameGame(replay.states.back(), saved));
}

}  // namespace
}  // namespace korvaldo::testing
