// The draw countdown panel: where it sits for each board size, what it shows
// while the countdown runs, and how it is cleared.
#include "ui/draw_countdown.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace korvaldo::ui {
namespace {

using platform::MakeAttribute;

TEST(DrawCountdownPanel, SitsOneColumnRightOfTheBoardBesideItsMiddleRow) {
  struct Case {
    int rows, cols, top, col;
  };
  for (const Case k : {Case{6, 6, 13, 60}, Case{5, 7, 12, 65}, Case{4, 8, 14, 70}}) {
    testing::World w;
    w.shape = {k.rows, k.cols, false, false};
    w.game.roundNumber = 7;
    w.game.sideToMove = rules::kWhite;
    w.game.gamePosition.SetPiece(rules::kWhite, 2, 5);
    StartDrawCountdown(w.ui);  // BLACK refuses
    EXPECT_EQ(w.Row(k.top, k.col, k.col + 6), "DRAW IN") << k.rows;
    EXPECT_EQ(w.Row(k.top + 1, k.col, k.col + 4), "   10") << k.rows;
    // BLACK's mark minus WHITE's: WHITE's column minus its row.
    EXPECT_EQ(w.Row(k.top + 2, k.col, k.col + 5), "  ( 3)") << k.rows;
    EXPECT_EQ(w.screen.CharAt(k.top, k.col - 1), ' ') << k.rows;
    EXPECT_EQ(w.screen.CharAt(k.top - 1, k.col), ' ') << k.rows;
    // In WHITE's normal colour, WHITE having offered.
    EXPECT_EQ(w.screen.AttrAt(k.top, k.col), MakeAttribute(7, 1)) << k.rows;
  }
}

TEST(DrawCountdownPanel, ShowsTheRoundsLeftNeverBelowZeroInTheOtherSidesColour) {
  struct Case {
    int refuser, round;
    const char* left;
    const char* marks;
    int colour;  // normal colour of the side that did not refuse
  };
  // Marks: WHITE's piece at row 4, column 1 at the refusal.
  for (const Case k :
       {Case{rules::kBlack, 7, "   10", "  (-3)", 7}, Case{rules::kBlack, 16, "    1", "  (-3)", 7},
        Case{rules::kWhite, 17, "    0", "  ( 3)", 4},
        Case{rules::kWhite, 25, "    0", "  ( 3)", 4}}) {
    testing::World w;
    w.game.drawCountdownOn = true;
    w.game.drawRefuser = k.refuser;
    w.game.drawDueRound = 17;
    w.game.roundNumber = k.round;
    w.game.drawMark = {0, 4, 1};
    ShowDrawCountdown(w.ui);
    EXPECT_EQ(w.Row(14, 70, 74), k.left) << k.round;
    EXPECT_EQ(w.Row(15, 70, 75), k.marks) << k.round;
    EXPECT_EQ(w.screen.AttrAt(14, 70), MakeAttribute(k.colour, 1)) << k.round;
  }
}

TEST(DrawCountdownPanel, ARefuserThatIsNoSideShowsNoMarks) {
  for (int refuser : {0, 3, -40}) {  // as a damaged saved game might leave it
    testing::World w;
    w.game.drawCountdownOn = true;
    w.game.drawRefuser = refuser;
    w.game.drawDueRound = 12;
    w.game.roundNumber = 9;
    w.game.drawMark = {0, 5, 2};
    ShowDrawCountdown(w.ui);
    EXPECT_EQ(w.Row(13, 70, 76), "DRAW IN") << refuser;
    EXPECT_EQ(w.Row(14, 70, 74), "    3") << refuser;
    EXPECT_EQ(w.Row(15, 70, 75), "  ( 0)") << refuser;
  }
}

TEST(DrawCountdownPanel, WithoutACountdownItsRowsAreBlankedToTheRightEdge) {
  testing::World w;  // 6 x 8: rows 13..15 from column 70
  w.screen.SetColour(3, 5);
  for (int r = 1; r <= 25; ++r) w.screen.Print(std::string(80, '#'));
  ShowDrawCountdown(w.ui);
  for (int r = 13; r <= 15; ++r) {
    EXPECT_EQ(w.Row(r), std::string(69, '#') + std::string(11, ' ')) << r;
    EXPECT_EQ(w.screen.AttrAt(r, 70), MakeAttribute(7, 1)) << r;
  }
  EXPECT_EQ(w.Row(12), std::string(80, '#'));
  EXPECT_EQ(w.Row(16), std::string(80, '#'));
}

}  // namespace
}  // namespace korvaldo::ui
