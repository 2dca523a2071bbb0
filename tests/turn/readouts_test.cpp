// The read-outs of the computer's thinking and the per-turn score display:
// EVALS, the best-move slots with the gain figure, the trace lines, and the
// two scores beside the board.
#include "turn/readouts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/diagram.h"
#include "rules/apply.h"
#include "rules/text.h"
#include "support/world.h"
#include "turn/score_position.h"
#include "ui/message.h"
#include "ui/picture.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;
namespace {

using korvaldo::testing::World;

int Fg(const World& w, int row, int col) {
  return rules::ForegroundOfAttribute(w.screen.AttrAt(row, col));
}

TEST(EvalReadout, ShowsTheRightFigureAfterEveryLeaf) {
  World w;  // 6 rows: WHITE's message line is row 3
  EvalReadout evals(w.ui);
  for (std::int64_t n = 1; n <= 2600; ++n) {
    evals.Bump(n);
    ASSERT_EQ(w.Row(3, 1, 15), ui::Picture("EVALS:#########", {double(n)})) << n;
  }
  EXPECT_EQ(w.Row(3, 1, 15), "EVALS:     2600");
  EXPECT_EQ(Fg(w, 3, 15), 7);
  evals.Show(1'234'567'890);
  EXPECT_EQ(w.Row(3, 1, 17), "EVALS:%1234567890");
}

TEST(EvalReadout, ANewFigureClearsWhatAWiderOneLeft) {
  World w;
  EvalReadout evals(w.ui);
  const std::string blanks(13, ' ');  // columns 16..28, up to the message line
  struct Step {
    std::int64_t count;
    std::string row;  // columns 1..28
  } const steps[] = {
      {4'294'967'260, "EVALS:%4294967260" + std::string(11, ' ')},
      {45'246'544, "EVALS: 45246544" + blanks},  // the next search
      {12'345'678'901'234, "EVALS:%12345678901234" + std::string(7, ' ')},
      {1, "EVALS:        1" + blanks},
  };
  for (const Step& step : steps) {
    evals.Show(step.count);
    EXPECT_EQ(w.Row(3, 1, 28), step.row) << step.count;
  }
}

TEST(BestLine, SlotOneShowsTheDepthTheMoveAndTheGain) {
  struct Case {
    rules::Move move;
    int rootValue;
    const char* text;
  };
  const Case cases[] = {
      // 800 + 250 - 900
      {rules::Move::Of(2, 2, 3, 5, 1, 2), 250, "BEST MOVE (4): 3,5 (1,2) (150)"},
      {rules::Move::Of(2, 2, 3, 5, 1, 2), 65, "BEST MOVE (4): 3,5 (1,2) (-35)"},
      {rules::Move::Of(2, 2, 3, 5, 1, 2), 100, "BEST MOVE (4): 3,5 (1,2) (0)"},
      {rules::Move::Of(0, 0, 3, 4, 0, 0), 250, "BEST MOVE (4): 3,4 (150)"},
  };
  for (const Case& c : cases) {
    World w;
    w.game.sideScore = {0, 900, 800};
    w.screen.Locate(3, 29);
    w.screen.Print(std::string(52, 'x'));  // the rest of the line is blanked
    SearchState s;
    s.maxDepth = 5;
    s.plyBest[1] = c.rootValue;
    s.bestLine[1] = c.move;
    ShowBestLine(w.ui, s, 1);
    const std::string text = c.text;
    EXPECT_EQ(w.Row(3, 29, 80), text + std::string(52 - text.size(), ' ')) << c.text;
    EXPECT_EQ(Fg(w, 3, 29), w.settings.whiteColour + 8) << c.text;
  }
}

TEST(BestLine, LaterSlotsRunAwayFromTheBoardBesideIt) {
  struct Case {
    int side;
    int row2, row3, col;  // where slots 2 and 3 start
  };
  // WHITE's line is above the board (row 3): down from column 1; BLACK's below
  // it (row 22): up from column 12.
  for (const Case c : {Case{rules::kWhite, 6, 7, 1}, Case{rules::kBlack, 19, 18, 12}}) {
    World w;
    w.game.sideToMove = c.side;
    SearchState s;
    s.maxDepth = 4;
    s.bestLine[1] = rules::Move::Of(1, 1, 2, 2, 3, 3);
    s.bestLine[2] = rules::Move::Of(5, 5, 4, 4, 6, 6);
    s.bestLine[3] = rules::Move::Of(2, 2, 1, 1, 2, 2);
    w.screen.Locate(c.row2, c.col);
    w.screen.Print("xxxxxxxxxxxx");
    ShowBestLine(w.ui, s, 3);
    EXPECT_EQ(w.Row(c.row2, c.col, c.col + 11), "4,4 (6,6) xx") << c.side;
    EXPECT_EQ(w.Row(c.row3, c.col, c.col + 9), "1,1 (2,2) ") << c.side;
    // A new search blanks the later slots; the message line keeps the
    // thinking notice until the first best move replaces it.
    ui::ShowMessage(w.ui, c.side, "THINKING", ui::MessageStyle::kBlink);
    ClearBestLine(w.ui);
    EXPECT_EQ(w.Row(c.row2, c.col, c.col + 11), std::string(10, ' ') + "xx") << c.side;
    EXPECT_EQ(w.Row(c.row3, c.col, c.col + 9), std::string(10, ' ')) << c.side;
    EXPECT_EQ(w.Row(ui::MessageLinePos(w.ui, c.side).row, 29, 80),
              "THINKING" + std::string(44, ' '));
  }
}

// Both sides' columns stay on the screen after their searches, so each keeps
// to the rows of its own half of the board: on every board size and in both
// orientations the top side's column and the bottom side's share no row.
TEST(BestLine, EachSidesColumnKeepsToItsOwnHalfOfTheBoard) {
  struct Case {
    int rows;
    int topFirst, topLast;        // the rows of the column above, from column 1
    int bottomFirst, bottomLast;  // and below, from column 12
  };
  const Case cases[] = {{4, 10, 13, 17, 14}, {5, 8, 12, 18, 14}, {6, 6, 12, 19, 13}};
  for (const Case& c : cases) {
    for (bool flip : {false, true}) {
      World w;
      w.shape = {c.rows, 8, false, flip};
      SearchState s;
      s.maxDepth = 11;
      for (int i = 1; i <= 10; ++i) s.bestLine[i] = rules::Move::Of(1, 1, 2, 3, 4, 5);
      for (int side : {rules::kWhite, rules::kBlack}) {
        w.game.sideToMove = side;
        ShowBestLine(w.ui, s, 10);
      }
      const std::string what = std::to_string(c.rows) + (flip ? " rows, flipped" : " rows");
      const std::string slot = rules::MoveText(w.shape, 2, 3, 4, 5) + " ";
      const std::string blank(10, ' ');
      for (int row = 1; row <= 25; ++row) {
        const bool top = row >= c.topFirst && row <= c.topLast;
        const bool bottom = row <= c.bottomFirst && row >= c.bottomLast;
        EXPECT_EQ(w.Row(row, 1, 10), top ? slot : blank) << what << ", row " << row;
        EXPECT_EQ(w.Row(row, 12, 21), bottom ? slot : blank) << what << ", row " << row;
      }
      // A new search blanks all of its side's column.
      for (int side : {rules::kWhite, rules::kBlack}) {
        w.game.sideToMove = side;
        ClearBestLine(w.ui);
      }
      for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(w.Row(row, 1, 21), std::string(21, ' ')) << what;
    }
  }
}

TEST(Trace, MoveLinesWindowsResultsAndProblems) {
  World w;
  w.shape.cols = 6;  // 6 rows: the trace line of ply p is row 3 + p
  TraceMove(w.ui, {2, rules::kWhite, 5, 37, 3, 4, 2, 4}, true, true);
  EXPECT_EQ(w.Row(5, 1, 22), "W 2  5/37 3 4 -> 2 4 T");
  EXPECT_EQ(Fg(w, 5, 1), 15);
  TraceMove(w.ui, {3, rules::kBlack, 5, 138, 3, 4, 2, 4}, true, false);
  EXPECT_EQ(w.Row(6, 1, 24), "B 3  5/%138 3 4 -> 2 4 F");
  EXPECT_EQ(Fg(w, 6, 1), 12);
  TraceMove(w.ui, {3, rules::kBlack, 5, 37, 3, 4, 2, 4}, false, true);
  EXPECT_EQ(Fg(w, 6, 1), 4);

  SearchState s;
  s.plyAlpha[2] = -32767;
  s.plyBeta[2] = 410;
  s.plyValue[2] = -35;
  s.plyBest[2] = 100;
  ShowWindow(w.ui, s, 2);
  // One column right of the board's six columns.
  EXPECT_EQ(w.Row(5, 60, 72), "-32767    410");
  EXPECT_EQ(Fg(w, 5, 60), 3);
  ShowNodeResult(w.ui, s, 2);
  EXPECT_EQ(w.Row(2, 1, 45), "L: 2 Q:   -35 LO:-32767 HI:   410 BEST:   100");

  w.shape.flipRows = true;
  ReportTryProblem(w.ui, {3, 2, 12, 140, 1, 1, 2, 2}, 1, 100);
  EXPECT_EQ(w.Row(2, 1, 61), "MAKETRY PROB PLAYER 2 LEVEL 3:  12/140  6  1 ->  5  2  1 %100");
}

TEST(ScorePosition, ScoresBothSidesAndShowsThemBesideTheirEdges) {
  struct Case {
    const char* name;
    korvaldo::testing::Layout layout;
    bool flip;
    int white, black;
  };
  const Case cases[] = {
      // A fresh game: 24 placements each, rings around (0,0).
      {"fresh", korvaldo::testing::FromDiagram({"......", "......", "......", "......"}), false,
       2424, 2424},
      {"fresh, flipped", korvaldo::testing::FromDiagram({"......", "......", "......", "......"}),
       true, 2424, 2424},
      // WHITE boxed in: no move. BLACK in the opposite corner: 3 x 18 moves;
      // rings 3, 5, 7, then 2 - 2 and 3 - 1 behind the holes.
      {"white stuck", korvaldo::testing::FromDiagram({"W#....", "##....", "......", ".....B"}),
       false, -32767, 5400 + 17},
  };
  for (const Case& c : cases) {
    World w;
    w.shape = c.layout.shape;
    w.shape.flipRows = c.flip;
    w.game.gamePosition = c.layout.position;
    w.game.sideToMove = rules::kBlack;
    ScorePosition(w.ui);
    EXPECT_EQ(w.game.sideScore[1], c.white) << c.name;
    EXPECT_EQ(w.game.sideScore[2], c.black) << c.name;
    EXPECT_EQ(w.game.sideToMove, rules::kBlack) << c.name;
    // 4 rows: the top row starts on line 8, the bottom row ends on line 19.
    const int whiteRow = c.flip ? 19 : 8;
    const int blackRow = c.flip ? 8 : 19;
    EXPECT_EQ(w.Row(whiteRow, 22, 27), ui::Picture("######", {double(c.white)})) << c.name;
    EXPECT_EQ(w.Row(blackRow, 22, 27), ui::Picture("######", {double(c.black)})) << c.name;
    EXPECT_EQ(Fg(w, whiteRow, 27), w.settings.whiteColour) << c.name;
    EXPECT_EQ(Fg(w, blackRow, 27), w.settings.blackColour) << c.name;
  }
}

}  // namespace
}  // namespace korvaldo::turn
