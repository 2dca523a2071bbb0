// The status areas, the clock tick and the end-of-game lines.
#include "match/status.h"

#include <gtest/gtest.h>

#include <string>

#include "match/saved_game.h"
#include "match_world.h"
#include "platform/text_screen.h"

namespace korvaldo::match {
namespace {

using platform::MakeAttribute;
using testing::MatchWorld;

TEST(ClockText, HoursMinutesAndSecondsOfTwoDigits) {
  struct Case {
    double seconds;
    const char* text;
  };
  // A part of a second is dropped, not rounded: 59.9 shows 59. 3661 is 3600 + 60 + 1, and 359999
  // is the last value that fits the two-digit fields.
  const Case cases[] = {
      {0, "00:00:00"},
      {3661, "01:01:01"},
      {59.9, "00:00:59"},
      {99 * 3600 + 59 * 60 + 59, "99:59:59"},
      {100 * 3600, "00:6000:00"},  // hours above 99 show as 00, the minutes unreduced
  };
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

TEST(ShowResult, TextNamesTheWinnerTheRoundsAndTheTime) {
  struct Case {
    int winner, gameNumber, rounds;
    double time;
    const char* text;
  };
  // Winner 0 is a draw, and a count of 1 drops the S of ROUNDS. The text draws on the game, the
  // match state and its clocks, so a row has to fill all three.
  const Case cases[] = {
      {1, 3, 12, 345, "WHITE WINS GAME NUMBER 3 IN 12 ROUNDS (TIME: 345 SEC)"},
      {2, 1, 1, 9, "BLACK WINS GAME NUMBER 1 IN 1 ROUND (TIME: 9 SEC)"},
      {0, 1, 1, 9, "DRAW IN GAME NUMBER 1 IN 1 ROUND (TIME: 9 SEC)"},
      {0, 120, 2, 0, "DRAW IN GAME NUMBER 120 IN 2 ROUNDS (TIME: 0 SEC)"},
  };
  for (const Case& c : cases) {
    MatchWorld w;
    w.game.winner = c.winner;
    w.game.roundNumber = c.rounds;
    w.state.gameNumber = c.gameNumber;
    w.state.clocks.gameTime = c.time;
    EXPECT_EQ(ResultText(w.m), c.text);
  }
}

TEST(ShowResult, IsCentredOnRow22InTheWinnersBlinkingColour) {
  MatchWorld w;
  w.settings.blackColour = 4;
  w.game.winner = 2;
  w.game.roundNumber = 1;
  w.state.gameNumber = 1;
  w.state.clocks.gameTime = 9;
  w.screen.Locate(22, 1);
  // This older text in columns 1 to 8 must be gone afterwards: 15 blanks, 49 characters and 16
  // blanks fill the 80 columns.
  w.screen.Print("old text");
  ShowResult(w.m);
  // 49 characters: 40.5 - 24 = 16.5 starts them in column 16 (halves to even).
  const std::string text = "BLACK WINS GAME NUMBER 1 IN 1 ROUND (TIME: 9 SEC)";
  EXPECT_EQ(w.Row(22), std::string(15, ' ') + text + std::string(16, ' '));
  // The side's colour 4 plus 8 for bright and 16 for blinking makes 28, on background 1.
  EXPECT_EQ(w.screen.AttrAt(22, 16), MakeAttribute(4 + 8 + 16, 1));
  w.game.winner = 0;
  ShowResult(w.m);
  // A draw uses 7 + 8 + 16 = 31. Its line has 46 characters and starts in column 18, so column 20
  // lies inside it.
  EXPECT_EQ(w.screen.AttrAt(22, 20), MakeAttribute(31, 1));
}

TEST(ShowTurnLine, CountersAndTheSideToMoveInItsColour) {
  MatchWorld w;
  w.settings.blackColour = 4;
  w.state.gameNumber = 2;
  w.game.roundNumber = 7;
  w.game.moveNumber = 13;
  w.game.sideToMove = rules::kBlack;
  ShowTurnLine(w.m);
  EXPECT_EQ(w.Row(1, 1, 50), "GAME:    2  ROUND:    7  MOVE:   13  PLAYER: BLACK");
  // The name starts in column 46 and the blank before it keeps colour 7, so the change of colour
  // falls exactly between them.
  EXPECT_EQ(w.screen.AttrAt(1, 46), MakeAttribute(4, 1));
  EXPECT_EQ(w.screen.AttrAt(1, 45), MakeAttribute(7, 1));
}

TEST(ShowMatchLine, TotalsInTheirColours) {
  MatchWorld w;
  w.state.matchTally = {3, 12, 4};
  ShowMatchLine(w.m);
  // The tie total has six columns and each side's total four, so 9999 fills a side's space, the
  // same limit ReadScoreFile keeps.
  EXPECT_EQ(w.Row(24, 1, 43), "MATCHES: TIE:     3  WHITE:  12  BLACK:   4");
  EXPECT_EQ(w.screen.AttrAt(24, 1), MakeAttribute(5, 1));
  EXPECT_EQ(w.screen.AttrAt(24, 10), MakeAttribute(w.settings.tieColour, 1));
  EXPECT_EQ(w.screen.AttrAt(24, 23), MakeAttribute(w.settings.whiteColour, 1));
  EXPECT_EQ(w.screen.AttrAt(24, 35), MakeAttribute(w.settings.blackColour, 1));
}

TEST(ShowTimePanel, TheCurrentMoveShowsOnlyWhileAGameRuns) {
  MatchWorld w;
  w.state.clocks.sideTime = {0, 70, 1234567};
  w.state.clocks.moveTime = {0, 0, 12};
  w.game.sideToMove = rules::kBlack;
  w.screen.Locate(23, 1);
  // These 35 characters cover the area the panel leaves blank while no game runs, so the 34 blanks
  // below show that it was cleared.
  w.screen.Print("leftover leftover leftover leftover");
  ShowTimePanel(w.m);
  EXPECT_EQ(w.Row(23, 1, 70), std::string(34, ' ') + "WHITE:     70 SEC  BLACK:1234567 SEC");
  w.session.clockRunning = true;
  ShowTimePanel(w.m);
  EXPECT_EQ(w.Row(23, 1, 24), "CURRENT MOVE:     12 SEC");
  EXPECT_EQ(w.screen.AttrAt(23, 1), MakeAttribute(w.settings.blackColour, 1));
}

TEST(ClockTick, ChargesTheSideToMoveOnlyWhileAGameRuns) {
  MatchWorld w;
  w.game.sideToMove = rules::kWhite;
  // Colours and cursor are set away from what a tick draws on rows 23 and 25, so the checks at the
  // end would notice a tick that did not put them back.
  w.screen.SetColour(14, 3);
  w.screen.Locate(5, 6);
  ClockTick(w.m);
  EXPECT_EQ(w.state.clocks.gameTime, 0);
  EXPECT_EQ(w.Row(25, 72, 79), "12:00:00");  // the virtual clock's time of day
  EXPECT_EQ(w.Row(23, 1, 34), std::string(34, ' '));

  w.session.clockRunning = true;
  ClockTick(w.m);
  ClockTick(w.m);
  w.game.sideToMove = rules::kBlack;
  ClockTick(w.m);
  EXPECT_EQ(w.state.clocks.gameTime, 3);
  EXPECT_EQ(w.state.clocks.sideTime[1], 2);
  EXPECT_EQ(w.state.clocks.sideTime[2], 1);
  EXPECT_EQ(w.state.clocks.moveTime[2], 1);
  EXPECT_EQ(w.Row(25, 63, 70), "00:00:03");
  EXPECT_EQ(w.Row(23, 1, 24), "CURRENT MOVE:      1 SEC");
  // The interrupted work goes on where it was, in its colours.
  EXPECT_EQ(w.screen.CursorRow(), 5);
  EXPECT_EQ(w.screen.CursorCol(), 6);
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(14, 3));
}

// At 99:59:59 the clocks stop: the game clock shows no more, and a saved game
// with more would be damaged.
TEST(ClockTick, TheClocksStopAtTheMostTheGameClockShows) {
  MatchWorld w;
  w.session.clockRunning = true;
  w.game.sideToMove = rules::kBlack;
  w.state.clocks.gameTime = match::kMaxClock - 1;
  w.state.clocks.sideTime = {0, 0, match::kMaxClock - 1};
  w.state.clocks.moveTime = {0, 0, match::kMaxClock - 1};
  // The first tick reaches 359999 and the other two must leave it there. At 360000 the text would
  // be 00:6000:00, 10 characters that run from column 63 into the time of day at 72.
  for (int i = 0; i < 3; ++i) ClockTick(w.m);
  EXPECT_EQ(w.state.clocks.gameTime, match::kMaxClock);
  EXPECT_EQ(w.state.clocks.sideTime[2], match::kMaxClock);
  EXPECT_EQ(w.state.clocks.moveTime[2], match::kMaxClock);
  EXPECT_EQ(w.Row(25, 63, 71), "99:59:59 ");
}

TEST(ShowGameClock, DiagnosticsAddTheMemoryFigure) {
  MatchWorld w;
  ShowGameClock(w.m);
  EXPECT_EQ(w.Row(3, 72, 78), std::string(7, ' '));
  w.settings.diagLevel = 1;
  ShowGameClock(w.m);
  // The test fixes no value, only that the figure reaches column 78.
  EXPECT_NE(w.screen.CharAt(3, 78), ' ');
}

TEST(NextGamePrompt, CountdownStandsInTheLastThreeColumns) {
  MatchWorld w;
  ShowNextGamePrompt(w.m);
  const std::string text = "PRESS ANY KEY FOR NEXT GAME    ";
  EXPECT_EQ(w.Row(21, 26, 56), text);
  EXPECT_EQ(w.screen.AttrAt(21, 26), MakeAttribute(1, 7));
  // The prompt goes first, because its four closing blanks cover columns 53 to 56 and would wipe a
  // countdown shown earlier. Each number is right-aligned in 54 to 56 and overwrites the last: 7.4
  // after 600 leaves two blanks and a 7.
  ShowCountdown(w.m, 600);
  EXPECT_EQ(w.Row(21, 54, 56), "600");
  ShowCountdown(w.m, 7.4f);
  EXPECT_EQ(w.Row(21, 26, 56), "PRESS ANY KEY FOR NEXT GAME   7");
  EXPECT_EQ(w.screen.AttrAt(21, 56), MakeAttribute(4, 7));

  MatchWorld mono;
  mono.settings.colourOn = false;
  ShowNextGamePrompt(mono.m);
  ShowCountdown(mono.m, 5);
  EXPECT_EQ(mono.screen.AttrAt(21, 26), MakeAttribute(0, 7));
  EXPECT_EQ(mono.screen.AttrAt(21, 56), MakeAttribute(0, 7));
}

}  // namespace
}  // namespace korvaldo::match
