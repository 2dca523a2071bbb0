/*
 * Checks how a position is loaded into the plies for a search, and the random generator's range
 * and repeatability. Loading fills plies 0 and 1 and derives the piece record in row 0 from the
 * board cells.
 */
#include "rules/board.h"

#include <gtest/gtest.h>

#include <set>

namespace korvaldo::rules {
namespace {

TEST(Board, SetUpPliesOfAFreshGameGivesEmptyPliesAndUnplacedPieces) {
  BoardShape s{6, 8, false, false};
  Plies p;
  p.board[1].at(3, 3) = 55;  // stale scratch
  SetUpPlies(s, p, Position{}, kBlack);
  EXPECT_EQ(p.board[0], Position{});
  EXPECT_EQ(p.board[1], Position{});
  EXPECT_EQ(p.sideAtPly[0], kBlack);
  // Ply 1 has the same side as ply 0; the sides alternate from there on.
  EXPECT_EQ(p.sideAtPly[1], kBlack);
  EXPECT_EQ(p.sideAtPly[2], kWhite);
  EXPECT_EQ(p.sideAtPly[3], kBlack);
}

TEST(Board, LocatePiecesRebuildsThePieceRecordFromTheCells) {
  BoardShape s{5, 7, false, false};
  Position pos;
  // Row 0 holds the piece record, not board squares, so these values must give way to what the
  // cells show.
  pos.at(0, 1) = 4;  // stale coordinates and flags
  pos.at(0, 3) = 1;
  pos.at(0, 4) = 1;
  pos.at(2, 3) = -2;  // magnitude 2 without the rook option is still WHITE's piece
  pos.at(5, 7) = 1;
  Plies p;
  LoadPosition(s, p, pos, kWhite);
  EXPECT_EQ(p.board[0].PieceRow(kWhite), 2);
  EXPECT_EQ(p.board[0].PieceCol(kWhite), 3);
  EXPECT_EQ(p.board[0].PieceRow(kBlack), 5);
  EXPECT_EQ(p.board[0].PieceCol(kBlack), 7);
  EXPECT_EQ(p.board[0].NoMoveFlag(kWhite), 0);
  EXPECT_EQ(p.board[0].NoMoveFlag(kBlack), 0);
}

TEST(Rng, RandomIntCoversOneToNAndASeedRepeats) {
  Rng a(7), b(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.RandomInt(6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
    // Both generators are drawn in step, so equal seeds must agree on every draw.
    ASSERT_EQ(v, b.RandomInt(6));
  }
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace korvaldo::rules
