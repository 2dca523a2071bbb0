// The last turn the counters can number: a game at the end of its move or
// round count ends there as a draw, and the screen, the totals, the saved
// game and the record agree on where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/game_record.h"
#include "match/record_replay.h"
#include "match/saved_game.h"
#include "rules/endgame.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"
#include "ui/picture.h"

namespace korvaldo::testing {
namespace {

// A computer-only game resumed two turns before the limit, in moves or in
// rounds, or at it: the turns before it are played and recorded, the turn
// numbered 32767 is shown as it begins, and nothing is played in it.
TEST(TurnLimitScenario, TheTurnAtTheCountersLastNumberEndsTheGameAsADraw) {
  struct Case {
    const char* name;
    TurnCount start;
    int movesPlayed;
    const char* turnLine;  // as the game ends
    const char* result;
  } const cases[] = {
      {"moves",
       {rules::kWhite, rules::kWhite, 32765, 16383},
       2,
       "GAME:    1  ROUND:16384  MOVE:32767",
       "DRAW IN GAME NUMBER 1 IN 16384 ROUNDS"},
      {"rounds",
       {rules::kBlack, rules::kWhite, 200, 32766},
       1,
       "GAME:    1  ROUND:32767  MOVE:  201",
       "DRAW IN GAME NUMBER 1 IN 32767 ROUNDS"},
      {"at the limit",
       {rules::kWhite, rules::kWhite, 32767, 16384},
       0,
       "GAME:    1  ROUND:16384  MOVE:32767",
       "DRAW IN GAME NUMBER 1 IN 16384 ROUNDS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    s.Dir().Write("KORVALDO.TMP", match::WriteSavedGame(SavedGameDiagram(
                                      {"......", "......", "......", "......"}, c.start)));
    int highestMove = 0, highestRound = 0;
    std::string turnLine, result;
    s.onLook = [&] {
      highestMove = std::max(highestMove, s.Program().Game().moveNumber);
      highestRound = std::max(highestRound, s.Program().Game().roundNumber);
      return true;
    };
    s.onNextGamePrompt = [&] {
      turnLine = s.Row(1, 1, 35);
      result = s.Row(22);
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);

    EXPECT_EQ(turnLine, c.turnLine);
    EXPECT_NE(result.find(c.result), std::string::npos) << result;
    EXPECT_EQ(s.Program().Match().matchTally, (match::MatchTally{1, 0, 0}));
    EXPECT_LE(highestMove, rules::kLastTurnNumber);
    EXPECT_LE(highestRound, rules::kLastTurnNumber);
    // The record holds the moves before the limit and the draw, and replays
    // to the game as it stood there.
    const std::vector<match::GameRecord> records =
        match::ReadGameRecords(s.Dir().Read("KORVALDO.LOG"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entries.size(), static_cast<std::size_t>(c.movesPlayed));
    ASSERT_TRUE(records[0].result);
    EXPECT_EQ(records[0].result->rfind(c.result, 0), 0u) << *records[0].result;
    const match::Replay replay = match::ReplayGame(records[0]);
    EXPECT_EQ(replay.error, "");
    ASSERT_FALSE(replay.states.empty());
    // That is the game the screen showed last, and a saved game holds it as it is.
    const match::SavedGame& last = replay.states.back();
    EXPECT_EQ(ui::Picture(
                  "GAME:#####  ROUND:#####  MOVE:#####",
                  {1, static_cast<double>(last.roundNumber), static_cast<double>(last.moveNumber)}),
              turnLine);
    match::SavedGame saved;
    ASSERT_TRUE(match::ReadSavedGame(match::WriteSavedGame(last), saved));
    EXPECT_TRUE(match::SameGame(saved, last));
  }
}

}  // namespace
}  // namespace korvaldo::testing
