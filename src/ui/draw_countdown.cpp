// The draw countdown panel right of the board.
#include "ui/draw_countdown.h"
#include "ui/picture.h"
#include "ui/screen_geometry.h"

#include <algorithm>

#include "rules/endgame.h"
#include "rules/text.h"

namespace korvaldo::ui {

namespace {

// A side's mark; a refuser restored from a damaged saved game may be no side.
int MarkOf(const rules::GameState& game, int side) {
  return side == rules::kWhite || side == rules::kBlack
             ? game.drawMark[static_cast<std::size_t>(side)]
             : 0;
}

}  // namespace

void ShowDrawCountdown(Ui& ui) {
  platform::TextScreen& scr = ui.screen;
  const rules::GameState& game = ui.game;
  const int top = ui::ScreenRowOf(ui.shape, ui.shape.rows / 2 + 1);
  const int col = ui::ScreenColOf(ui.shape.cols + 1) + 1;
  if (game.drawCountdownOn) {
    // The normal colour of the side that did not refuse.
    const int other = rules::Opponent(game.drawRefuser);
    const int colour = other == rules::kWhite ? ui.settings.whiteColour : ui.settings.blackColour;
    scr.SetColour(colour, ui.settings.bgColour);
    scr.Locate(top, col);
    scr.Print("DRAW IN");
    scr.Locate(top + 1, col);
    scr.Print(ui::Picture(
        "#####", {static_cast<double>(std::max(0, game.drawDueRound - game.roundNumber))}));
    scr.Locate(top + 2, col);
    const int marks = MarkOf(game, game.drawRefuser) - MarkOf(game, other);
    scr.Print(ui::Picture("  (##)", {static_cast<double>(marks)}));
  } else {
    for (int row = top; row <= top + 2; ++row) {
      scr.SetColour(7, ui.settings.bgColour);
      scr.Locate(row, col);
      scr.Repeat(' ', platform::kScreenCols + 1 - col);
    }
  }
}

void StartDrawCountdown(Ui& ui) {
  rules::StartDrawCountdownState(ui.game);
  ShowDrawCountdown(ui);
}

}  // namespace korvaldo::ui
