// The answer to a draw offer, by the computer's rule or by a human.
#include "ui/draw_offer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"
#include "ui/message.h"

namespace korvaldo::ui {
namespace {

using rules::kBlack;
using rules::kWhite;
using testing::World;

std::string Trimmed(std::string s) {
  // For a string of blanks the search gives npos, and npos + 1 wraps to 0, so everything is erased
  // and a blank line compares equal to "".
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string MessageText(const World& w, int side) {
  return Trimmed(w.Row(MessageLinePos(w.ui, side).row, 29, 80));
}

TEST(DrawOfferDialog, TheComputerRefusesOnlyWhen150PointsAhead) {
  struct MarginCase {
    int computerScore;
    int offererScore;
    bool accepted;
  };
  // The limit itself counts as too far ahead: 350 - 200 = 150 is refused, 349 - 200 = 149 is
  // accepted.
  const std::vector<MarginCase> cases = {
      {349, 200, true},   // 149 ahead
      {350, 200, false},  // 150 ahead
      {-100, 300, true},  // behind
  };
  for (const MarginCase& c : cases) {
    World w;
    w.settings.playerKind = {0, 1, 2};
    w.settings.moveDelay = 2.0f;
    w.game.sideToMove = kWhite;
    w.game.roundNumber = 12;
    w.game.gamePosition.SetPiece(kWhite, 3, 5);
    w.game.sideScore = {0, c.offererScore, c.computerScore};
    std::string beforeAnswer, answer, question;
    // The first look comes at 1.5 seconds, inside the first 2 second pause, while the answer is
    // still held back. The second comes at 2.5 seconds, when it is up but not yet erased.
    w.terminal.Then([&] { beforeAnswer = MessageText(w, kBlack); }, 1.5)
        .Then(
            [&] {
              answer = MessageText(w, kBlack);
              question = MessageText(w, kWhite);
            },
            1.0);
    DrawOfferDialog(w.ui);

    SCOPED_TRACE(::testing::Message() << "margin " << c.computerScore - c.offererScore);
    // The text before the answer is expected to be empty, as the variable already is, so only a
    // used-up script proves that the look took place.
    EXPECT_EQ(w.terminal.Remaining(), 0u);
    EXPECT_EQ(beforeAnswer, "");
    EXPECT_EQ(answer, c.accepted ? "I ACCEPT" : "I REFUSE");
    EXPECT_EQ(question, "ACCEPT A DRAW (Y/N)?");
    EXPECT_EQ(MessageText(w, kBlack), "");                      // the answer is erased
    EXPECT_EQ(MessageText(w, kWhite), "ACCEPT A DRAW (Y/N)?");  // the question stays
    EXPECT_EQ(w.game.gameOver, c.accepted);
    EXPECT_EQ(w.game.winner, 0);
    EXPECT_EQ(w.game.drawCountdownOn, !c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(w.game.drawRefuser, kBlack);
      // The countdown runs ten rounds from the refusal: 12 + 10 = 22.
      EXPECT_EQ(w.game.drawDueRound, 22);
    }
  }
}

TEST(DrawOfferDialog, TheComputerAcceptsARepeatedPositionHoweverFarAhead) {
  World w;
  w.settings.playerKind = {0, 2, 1};
  w.game.sideToMove = kBlack;
  // WHITE is the computer here and leads by 900, which the margin rule alone would refuse, so
  // accepting shows that the repetition outweighs it.
  w.game.sideScore = {0, 900, 0};
  w.game.positionHistory[3].at(2, 2) = 100;
  w.game.positionHistory[4].at(2, 2) = 100;
  // The index makes slot 4 the latest position, and slot 3 was given the same hole, so the latest
  // position has occurred before.
  w.game.historyIndex = 4;
  std::string answer;
  w.terminal.Then([&] { answer = MessageText(w, kWhite); }, 1.5);
  DrawOfferDialog(w.ui);
  EXPECT_EQ(answer, "I ACCEPT");
  EXPECT_TRUE(w.game.gameOver);
  EXPECT_EQ(w.game.winner, 0);
  EXPECT_FALSE(w.game.drawCountdownOn);
}

TEST(DrawOfferDialog, AHumanAnswersOnTheOfferersLineAndTheQuestionIsErasedAfterThePause) {
  for (const char* key : {"y", "n"}) {
    World w;
    w.terminal.SetMouseButtons(3);
    w.settings.playerKind = {0, 1, 1};
    w.settings.moveDelay = 2.0f;
    w.game.sideToMove = kBlack;
    w.game.roundNumber = 3;
    std::string duringPause;
    // The key arrives at 0.5 seconds and starts the 2 second pause, so a look one second later
    // finds the answer still behind the question.
    w.terminal.Type(key, 0.5).Then([&] { duringPause = MessageText(w, kBlack); }, 1.0);
    DrawOfferDialog(w.ui);

    const bool yes = key[0] == 'y';
    SCOPED_TRACE(key);
    EXPECT_EQ(w.terminal.Remaining(), 0u);
    EXPECT_EQ(duringPause, yes ? "ACCEPT A DRAW (Y/N)? YES" : "ACCEPT A DRAW (Y/N)? NO");
    EXPECT_EQ(MessageText(w, kBlack), "");
    EXPECT_EQ(w.game.gameOver, yes);
    EXPECT_EQ(w.game.drawCountdownOn, !yes);
    if (!yes) {
      // BLACK offered, so the refusal is recorded for WHITE, the side that answered.
      EXPECT_EQ(w.game.drawRefuser, kWhite);
      EXPECT_EQ(w.game.drawDueRound, 13);
    }
  }
}

}  // namespace
}  // namespace korvaldo::ui
