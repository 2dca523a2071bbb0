// Applying a move on screen: the announcement, the position, the board and the
// ring, in that order.
#include "ui/apply_move.h"
#include "ui/screen_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"
#include "ui/board_view.h"
#include "ui/message.h"

namespace korvaldo::ui {
namespace {

using rules::kBlack;
using rules::kWhite;
using testing::World;

// The middle character of the square drawn at a display row and column.
std::uint8_t Centre(const World& w, int displayRow, int col) {
  // A square fills three lines and five columns, so its middle is one line down and two columns
  // right of its top left cell. The caller must pass a display row: on a flipped board of 6 rows,
  // board row 2 is passed as 5.
  return w.screen.CharAt(ui::ScreenRowOf(w.shape, displayRow) + 1, ui::ScreenColOf(col) + 2);
}

// Columns 29 to 80 are the 52 cells that Padded fills, so leftovers of an older text fail the
// comparison too.
std::string MessageLine(const World& w, int side) {
  return w.Row(MessageLinePos(w.ui, side).row, 29, 80);
}

// The text may hold at most 52 characters, because the unsigned subtraction would wrap for a
// longer one.
std::string Padded(const std::string& text) {
  return text + std::string(52 - text.size(), ' ');
}

TEST(ApplyMove, APlacementChangesOnlyItsSquareAndThePieceRecord) {
  World w;
  w.game.gamePosition.at(5, 5) = 1;
  w.game.gamePosition.SetPiece(kBlack, 5, 5);
  // Comparing whole positions against this copy catches a stray write to any other square or to
  // BLACK's piece record.
  const rules::Position before = w.game.gamePosition;
  w.game.sideToMove = kWhite;
  // An origin of 0,0 places a piece that was not on the board, and a hole of 0,0 punches none, so
  // the text has no bracketed part.
  w.game.chosenMove = rules::Move::Of(0, 0, 3, 4, 0, 0);
  ApplyMove(w.ui, Mover::kHuman);

  rules::Position expected = before;
  expected.at(3, 4) = -1;
  expected.SetPiece(kWhite, 3, 4);
  EXPECT_EQ(w.game.gamePosition, expected);
  EXPECT_EQ(MessageLine(w, kWhite), Padded("3,4"));
  EXPECT_EQ(w.screen.AttrAt(3, 29), platform::MakeAttribute(15, 1));
  EXPECT_EQ(Centre(w, 3, 4), 2);  // WHITE's piece drawn
  // BLACK's piece was put in the grid without being drawn, so it shows here only if the redraw
  // goes beyond the square that changed.
  EXPECT_EQ(Centre(w, 5, 5), 1);
  EXPECT_EQ(w.game.historyIndex, 1);
  EXPECT_EQ(w.game.positionHistory[1], expected);
}

TEST(ApplyMove, PunchingTheSquareJustLeftMakesAHoleAndTheTextUsesDisplayRows) {
  World w;
  w.shape.flipRows = true;  // board row r is display row 7 - r
  w.game.gamePosition.at(2, 2) = 1;
  w.game.sideToMove = kBlack;
  w.game.chosenMove = rules::Move::Of(2, 2, 3, 3, 2, 2);
  ApplyMove(w.ui, Mover::kHuman);

  // Origin and hole are the same square, so the order of writes matters: emptying the origin after
  // punching would wipe out the hole.
  EXPECT_EQ(w.game.gamePosition.at(2, 2), rules::cellHole);
  EXPECT_EQ(w.game.gamePosition.at(3, 3), 1);
  EXPECT_EQ(w.game.gamePosition.PieceRow(kBlack), 3);
  EXPECT_EQ(w.game.gamePosition.PieceCol(kBlack), 3);
  // Flipped, BLACK's home edge is on top: its line is row 3.
  EXPECT_EQ(MessageLine(w, kBlack), Padded("4,3 (5,2)"));
  EXPECT_EQ(Centre(w, 5, 2), 'X');
  EXPECT_EQ(Centre(w, 4, 3), 1);
}

TEST(ApplyMove, UnderTheRookOptionTheMovedPieceIsStoredWithMagnitude2) {
  World w;
  w.shape.rookOption = true;
  w.game.gamePosition.at(1, 1) = -1;
  w.game.sideToMove = kWhite;
  w.game.chosenMove = rules::Move::Of(1, 1, 1, 6, 4, 4);
  ApplyMove(w.ui, Mover::kHuman);
  // The sign still tells the side, but the magnitude comes from the option and is not copied from
  // the origin square, which held -1.
  EXPECT_EQ(w.game.gamePosition.at(1, 6), -2);
  EXPECT_EQ(w.game.gamePosition.at(1, 1), rules::cellEmpty);
  EXPECT_EQ(w.game.gamePosition.at(4, 4), rules::cellHole);
}

TEST(ApplyMove, AComputerMoveShowsItsGainWithItsOwnSign) {
  struct GainCase {
    int chosenScore;
    int ownScore;
    int opponentScore;
    std::string text;
  };
  // The gain is the chosen score less the mover's present lead: 40 - (20 - 10) = 30, and 0 - (0 -
  // -1234) = -1234. A positive gain gets no plus sign and a zero gain is still printed.
  const std::vector<GainCase> cases = {
      {40, 20, 10, "3,4 (2,5) (30)"},
      {-50, 20, 10, "3,4 (2,5) (-60)"},
      {10, 20, 10, "3,4 (2,5) (0)"},
      {0, 0, -1234, "3,4 (2,5) (-1234)"},
  };
  for (const GainCase& c : cases) {
    World w;
    w.settings.playerKind = {0, 1, 2};
    w.game.gamePosition.at(3, 3) = 1;
    w.game.sideToMove = kBlack;
    w.game.sideScore = {0, c.opponentScore, c.ownScore};
    w.game.chosenScore = c.chosenScore;
    w.game.chosenMove = rules::Move::Of(3, 3, 3, 4, 2, 5);
    ApplyMove(w.ui, Mover::kComputer);
    EXPECT_EQ(MessageLine(w, kBlack), Padded(c.text));
  }
}

TEST(ApplyMove, TheAnnouncementComesBeforeTheRedrawnBoardAndTheComputersPause) {
  World w;
  w.settings.playerKind = {0, 2, 1};
  w.settings.moveDelay = 3.0f;
  w.game.gamePosition.at(3, 3) = -1;
  // The old position has to be on screen before the move, or the squares read during the pause
  // would prove nothing.
  DrawBoard(w.ui, w.game.gamePosition);
  w.game.sideToMove = kWhite;
  w.game.sideScore = {0, 0, 0};
  w.game.chosenScore = 7;
  w.game.chosenMove = rules::Move::Of(3, 3, 4, 4, 1, 1);

  std::string textDuringPause;
  std::uint8_t oldSquare = 0, newSquare = 0;
  int ringDuringPause = -1;
  // This step runs 2 seconds in, inside the 3 second pause, when the text must be up but the board
  // and the ring must be unchanged.
  w.terminal.Then(
      [&] {
        textDuringPause = MessageLine(w, kWhite);
        oldSquare = Centre(w, 3, 3);
        newSquare = Centre(w, 4, 4);
        ringDuringPause = w.game.historyIndex;
      },
      2.0);
  const double start = w.clock.Monotonic();
  ApplyMove(w.ui, Mover::kComputer);

  EXPECT_EQ(w.terminal.Remaining(), 0u);
  EXPECT_EQ(textDuringPause, Padded("4,4 (1,1) (7)"));
  EXPECT_EQ(oldSquare, 2);  // the board still shows the piece where it was
  EXPECT_EQ(newSquare, ' ');
  EXPECT_EQ(ringDuringPause, 0);
  EXPECT_GE(w.clock.Monotonic() - start, 3.0);
  EXPECT_EQ(Centre(w, 3, 3), ' ');
  EXPECT_EQ(Centre(w, 4, 4), 2);
  EXPECT_EQ(Centre(w, 1, 1), 'X');
  EXPECT_EQ(w.game.historyIndex, 1);
}

TEST(ApplyMove, AHumanMoveDoesNotPause) {
  World w;
  w.settings.soundOn = false;
  w.settings.moveDelay = 5.0f;
  w.game.sideToMove = kWhite;
  w.game.chosenMove = rules::Move::Of(0, 0, 2, 2, 0, 0);
  const double start = w.clock.Monotonic();
  ApplyMove(w.ui, Mover::kHuman);
  // The delay is set to 5 seconds, so less than one on the clock shows it was skipped for a human.
  EXPECT_LT(w.clock.Monotonic() - start, 1.0);
}

}  // namespace
}  // namespace korvaldo::ui
