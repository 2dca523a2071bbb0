// Making moves on a board image and the move notation.
#include "rules/apply.h"

#include <gtest/gtest.h>

namespace korvaldo::rules {
namespace {

TEST(MakeMove, PlacementChangesOnlyTheDestinationAndTheRecord) {
  const BoardShape s{5, 7, false, false};
  Position before;
  before.at(1, 1) = cellHole;
  before.at(5, 7) = 1;
  before.SetPiece(kBlack, 5, 7);
  Position after = before;
  // Zero coordinates mean no from square and no punch. Comparing whole positions also catches a
  // stray write to the piece record or to another cell.
  MakeMove(s, after, kWhite, 0, 0, 3, 4, 0, 0);
  Position expected = before;
  expected.at(3, 4) = -1;
  expected.SetPiece(kWhite, 3, 4);
  EXPECT_EQ(after, expected);
}

TEST(MakeMove, StepClearsTheFromSquarePunchesAndKeepsTheFlags) {
  const BoardShape s{6, 8, false, false};
  Position b;
  b.at(2, 2) = 1;
  b.SetPiece(kBlack, 2, 2);
  // Set to a non-default value so that a move which reset the flags would be noticed.
  b.SetNoMoveFlag(kWhite, 1);
  MakeMove(s, b, kBlack, 2, 2, 3, 3, 6, 8);
  EXPECT_EQ(b.at(2, 2), cellEmpty);
  EXPECT_EQ(b.at(3, 3), 1);
  EXPECT_EQ(b.at(6, 8), cellHole);
  EXPECT_EQ(b.PieceRow(kBlack), 3);
  EXPECT_EQ(b.PieceCol(kBlack), 3);
  EXPECT_EQ(b.NoMoveFlag(kWhite), 1);
}

TEST(MakeMove, PunchingTheSquareJustLeftLeavesAHole) {
  const BoardShape s{4, 6, true, false};
  Position b;
  b.at(4, 1) = -2;
  b.SetPiece(kWhite, 4, 1);
  // The from square and the punch are both (4,1), so the hole has to be written after the square
  // is cleared; the other order would leave it empty.
  MakeMove(s, b, kWhite, 4, 1, 4, 6, 4, 1);
  EXPECT_EQ(b.at(4, 1), cellHole);
  EXPECT_EQ(b.at(4, 6), -2);
}

TEST(MakeMove, TheMovedPieceTakesTheMagnitudeOfTheRookOption) {
  struct Case {
    bool rook;
    int side;
    int stored;  // the code the position held
    int expected;
  };
  // Each stored code disagrees with the option on purpose: the landing code comes from the side
  // and the option, not from the old cell, so -1 under the rook option becomes -2.
  for (const Case k : {Case{true, kWhite, -1, -2}, Case{true, kBlack, 1, 2},
                       Case{false, kWhite, -2, -1}, Case{false, kBlack, 2, 1}}) {
    const BoardShape s{6, 8, k.rook, false};
    Position b;
    b.at(3, 3) = static_cast<std::int16_t>(k.stored);
    b.SetPiece(k.side, 3, 3);
    MakeMove(s, b, k.side, 3, 3, 3, 4, 1, 1);
    EXPECT_EQ(b.at(3, 4), k.expected) << k.rook << " " << k.side;
  }
}

TEST(MoveText, ShowsDisplayRowsAndThePunchWhenThereIsOne) {
  struct Case {
    int rows;
    bool flip;
    int nr, nc, pr, pc;
    const char* text;
  };
  // With flip set, a row shows as rows + 1 - row and columns stay as they are: on 6 rows, 3
  // becomes 4 and 2 becomes 5, while row 3 of 5 maps to itself. A zero punch drops the
  // parentheses.
  for (const Case k : {Case{6, false, 3, 4, 2, 5, "3,4 (2,5)"}, Case{6, false, 3, 4, 0, 0, "3,4"},
                       Case{6, true, 3, 4, 2, 5, "4,4 (5,5)"},
                       Case{4, true, 1, 8, 4, 1, "4,8 (1,1)"}, Case{5, true, 3, 7, 0, 0, "3,7"}}) {
    const BoardShape s{k.rows, 8, false, k.flip};
    EXPECT_EQ(MoveText(s, k.nr, k.nc, k.pr, k.pc), k.text);
  }
}

}  // namespace
}  // namespace korvaldo::rules
