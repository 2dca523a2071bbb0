// The static evaluation and the depth rules of the search.
#include "engine/evaluate.h"

#include <gtest/gtest.h>

#include "diagram.h"
#include "engine/search.h"
#include "rules/movegen.h"

namespace korvaldo::engine {
namespace {

using testing::FromDiagram;

// Moves listed for side on the position, and the side's score with them.
struct Scored {
  int moves;
  int score;
};
Scored ScoreOf(const testing::Layout& s, int side) {
  rules::Plies plies;
  rules::Rng rng(3);
  rules::SetUpPlies(s.shape, plies, s.position, side);
  const int moves = rules::GenerateMoves(s.shape, plies, 1, rng);
  return {moves, EvaluateSide(s.shape, plies.board[1], side, moves)};
}

TEST(EvaluateSide, MobilityAndRingsOnListedMoves) {
  struct Case {
    const char* name;
    testing::Layout setup;
    int moves, score;
  };
  const Case cases[] = {
      // 3 destinations x 22 punches; rings of 3, 5, 7, 4, 4 free squares.
      {"corner", FromDiagram({"W.....", "......", "......", "......"}), 66, 6600 + 23},
      // 2 x 21; ring 1 is 2 free less 1 hole.
      {"corner, hole beside", FromDiagram({"W.....", ".#....", "......", "......"}), 42, 4200 + 21},
      // A fresh game: 24 placements, the rings taken around (0,0): 1+3+5+7+4+4.
      {"unplaced", FromDiagram({"......", "......", "......", "......"}), 24, 2400 + 24},
      // 8 x 46 candidates in the middle of 6 x 8: the mobility stops at 300.
      {"middle of 6x8",
       FromDiagram({"........", "........", "...W....", "........", "........", "........"}), 300,
       30000 + 47},
  };
  for (const Case& c : cases) {
    const Scored got = ScoreOf(c.setup, rules::kWhite);
    EXPECT_EQ(got.moves, c.moves) << c.name;
    EXPECT_EQ(got.score, c.score) << c.name;
  }
}

TEST(EvaluateSide, RingTermStopsAtTheFirstRingWithoutAFreeSquare) {
  struct Case {
    const char* name;
    testing::Layout setup;
    int mobility, score;
  };
  const Case cases[] = {
      // Ring 1: 1 free, 2 holes (-1); the count goes on: 5 + 7 + 4 + 4.
      {"two holes beside", FromDiagram({"W#....", "#.....", "......", "......"}), 10, 1000 + 19},
      // Ring 1 all holes: nothing counts, not even the open board behind.
      {"walled in", FromDiagram({"W#....", "##....", "......", "......"}), 10, 1000},
      // Ring 2 all holes: ring 1 counts (3), the wall and what lies behind it not.
      {"wall at ring 2", FromDiagram({"W.#...", "..#...", "###...", "......"}), 10, 1000 + 3},
      // The other piece counts as a free square.
      // Ring 1: 1 - 2, ring 2: 3 - 2, then 7 + 4 + 4.
      {"piece beside", FromDiagram({"WB#...", "###...", "......", "......"}), 1, 100 + 15},
      {"over 300 moves", FromDiagram({"W.....", "......", "......", "......"}), 412, 30000 + 23},
      {"no move", FromDiagram({"W.....", "......", "......", "......"}), 0, kLossValue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvaluateSide(c.setup.shape, c.setup.position, rules::kWhite, c.mobility), c.score)
        << c.name;
  }
}

TEST(EvaluatePly, ValueForTheSideToMove) {
  const testing::Layout s = FromDiagram({"W.....", "......", "......", ".....B"});
  rules::Plies plies;
  rules::LoadPosition(s.shape, plies, s.position, rules::kBlack);
  // BLACK's piece at (4,6) sees the same rings as WHITE's at (1,1): 23.
  struct Case {
    int white, black, value;
  };
  for (const Case c : {Case{66, 40, 4023 - 6623}, Case{0, 40, kWinValue}, Case{66, 0, kLossValue},
                       Case{0, 0, kLossValue}}) {
    EXPECT_EQ(EvaluatePly(s.shape, plies, 0, {0, c.white, c.black}), c.value)
        << c.white << " " << c.black;
  }
}

TEST(MaxDepth, FollowsLevelOpenSquaresAndHoles) {
  struct Case {
    int rows, cols, level, holes, depth;
  };
  const Case cases[] = {
      {6, 8, 1, 0, 1},  // few holes: one ply at level 1
      {6, 8, 1, 6, 1},  // 48 / 7 = 6 holes is still few
      {6, 8, 1, 7, 2},  // 41 open squares
      {4, 6, 1, 2, 1},  {4, 6, 1, 3, 2},  {4, 8, 1, 4, 1},   {4, 8, 1, 5, 2},
      {5, 6, 1, 4, 1},  {5, 7, 1, 5, 1},  {5, 8, 1, 6, 2},   {6, 8, 1, 39, 3},  // 9 open squares
      {6, 8, 1, 42, 4},                                                         // 6 open squares
      {6, 8, 5, 42, 6},  // the level wins over the end-game minimum
      {6, 8, 2, 0, 3},  {6, 8, 9, 0, 10}, {4, 6, 9, 20, 10},
  };
  for (const Case& c : cases) {
    rules::BoardShape shape{c.rows, c.cols, false, false};
    rules::Position pos;
    int placed = 0;
    for (int r = 1; r <= c.rows && placed < c.holes; ++r) {
      for (int col = 1; col <= c.cols && placed < c.holes; ++col, ++placed) {
        pos.at(r, col) = rules::cellHole;
      }
    }
    EXPECT_EQ(MaxDepthFor(shape, pos, c.level), c.depth)
        << c.rows << "x" << c.cols << " level " << c.level << " holes " << c.holes;
  }
}

}  // namespace
}  // namespace korvaldo::engine

namespace korvaldo::engine {
namespace {

// On the real position a side whose only moves punch the square it leaves
// is not shut in: its score counts those moves. Its opponent, walled in,
// has none.
TEST(ScoreSides, CountsTheMovesThatPunchTheSquareLeftWhenNothingIsListed) {
  const testing::Layout s = FromDiagram({"####.#", "####W#", "######", "B#####"});
  rules::Plies plies;
  rules::Rng rng(3);
  // The position with its piece record, as the game keeps it.
  rules::SetUpPlies(s.shape, plies, s.position, rules::kWhite);
  const rules::Position position = plies.board[1];
  for (const int toMove : {rules::kWhite, rules::kBlack}) {
    const SideScores scores = ScoreSides(s.shape, plies, rng, position, toMove);
    EXPECT_EQ(scores.mobility[rules::kWhite], 1) << toMove;
    EXPECT_EQ(scores.score[rules::kWhite], EvaluateSide(s.shape, position, rules::kWhite, 1));
    EXPECT_EQ(scores.mobility[rules::kBlack], 0) << toMove;
    EXPECT_EQ(scores.score[rules::kBlack], -32767) << toMove;
  }
}

}  // namespace
}  // namespace korvaldo::engine
