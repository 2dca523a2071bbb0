// The set-up questions of a new game.
#include "match/setup.h"

#include <gtest/gtest.h>

#include <string>

#include "match_world.h"
#include "platform/key.h"

namespace korvaldo::match {
namespace {

using platform::Key;
using platform::MakeAttribute;
using testing::MatchWorld;

TEST(AskBoardSize, AcceptsOnlyTheDigitsOfEachQuestion) {
  MatchWorld w;
  w.shape = {0, 0, false, false};
  // 3, 7, a, Enter and the function key answer nothing for the rows; 5 does. Of 458 the columns
  // question passes over 4 and 5, though both are valid rows, and takes 8.
  w.terminal.Type("37a\r")
      .Press(Key::Extended(platform::scan::kF1 + 2))
      .Type("5")
      .Then([&] {
        EXPECT_EQ(w.Row(5, 1, 28), "NO. OF BOARD ROWS (4,5,6)? 5");
        EXPECT_EQ(w.screen.AttrAt(5, 1), MakeAttribute(11, 1));
        EXPECT_EQ(w.screen.AttrAt(5, 28), MakeAttribute(14, 1));
        EXPECT_EQ(w.Row(6), std::string(80, ' '));  // the columns come 0.5 s later
      })
      .Wait(0.6)
      .Then([&] { EXPECT_EQ(w.Row(6, 1, 27), "NO. OF BOARD COLS (6,7,8)? "); })
      .Type("458");
  AskBoardSize(w.ui);
  EXPECT_EQ(w.shape.rows, 5);
  EXPECT_EQ(w.shape.cols, 8);
  EXPECT_EQ(w.Row(5), std::string(80, ' '));
  EXPECT_EQ(w.Row(6), std::string(80, ' '));
}

// The click on the comma in column 21 is ignored. Once the columns are asked, a click on the old
// row 5 no longer counts. The digits 6, 7 and 8 stand in columns 20, 22 and 24 of row 6, so the
// last click gives 8.
TEST(AskBoardSize, AClickOnADigitOfTheListAnswers) {
  MatchWorld w;
  // "NO. OF BOARD ROWS (" is 19 characters: 4 in column 20, 5 in 22, 6 in 24.
  w.terminal.Click(5, 21).Click(5, 22).Wait(0.6).Click(5, 24).Click(6, 24);
  AskBoardSize(w.ui);
  EXPECT_EQ(w.shape.rows, 5);
  EXPECT_EQ(w.shape.cols, 8);
}

TEST(AskBoardSize, AComputerOnlyMatchPicksItsOwnSizeOnce) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    MatchWorld w;
    w.rng.Seed(seed);
    w.settings.playerKind = {0, 2, 2};
    // A size of 0 by 0 stands for none chosen yet; the second call finds a size and must keep it.
    w.shape = {0, 0, false, false};
    AskBoardSize(w.ui);  // nothing asked: the script is empty
    EXPECT_TRUE(w.shape.rows == 5 || w.shape.rows == 6) << w.shape.rows;
    EXPECT_TRUE(w.shape.cols == 7 || w.shape.cols == 8) << w.shape.cols;
    const rules::BoardShape first = w.shape;
    AskBoardSize(w.ui);
    EXPECT_EQ(w.shape.rows, first.rows);
    EXPECT_EQ(w.shape.cols, first.cols);
  }
  MatchWorld resumed;
  resumed.settings.playerKind = {0, 2, 2};
  // 4 by 6 is outside the 5 or 6 rows and 7 or 8 columns a computer-only match picks, so finding
  // it again means nothing was picked.
  resumed.shape = {4, 6, false, false};
  AskBoardSize(resumed.ui);
  EXPECT_EQ(resumed.shape.rows, 4);
  EXPECT_EQ(resumed.shape.cols, 6);
}

TEST(AskRookOption, AClickOnTheNAnswersNoAndTheRowIsBlankedAtOnce) {
  MatchWorld w;
  // Set to true first, so that false must come from the N; the click on the slash in column 15 is
  // no answer.
  w.shape.rookOption = true;
  w.game.sideToMove = rules::kBlack;
  // "ROOK OPTION (Y/N)? " is 19 characters: Y in column 14, N in column 16.
  w.terminal.Click(4, 15).Click(4, 16);
  AskRookOption(w.ui);
  EXPECT_FALSE(w.shape.rookOption);
  EXPECT_EQ(w.Row(4), std::string(80, ' '));
  EXPECT_EQ(w.game.sideToMove, rules::kBlack);

  w.terminal.Type("y");
  AskRookOption(w.ui);
  EXPECT_TRUE(w.shape.rookOption);
}

}  // namespace
}  // namespace korvaldo::match
