// The draw offer dialog.
#include "ui/draw_offer.h"

#include "rules/endgame.h"
#include "ui/draw_countdown.h"
#include "ui/message.h"

namespace korvaldo::ui {

void DrawOfferDialog(Ui& ui) {
  rules::GameState& game = ui.game;
  const int offerer = game.sideToMove;
  const int answerer = rules::Opponent(offerer);
  ShowMessage(ui, offerer, "ACCEPT A DRAW (Y/N)? ", MessageStyle::kBright);

  bool accepted = false;
  if (ui::IsComputer(ui.settings, answerer)) {
    // The computer does not search: it accepts unless it is clearly ahead, and
    // whenever the position has been seen before.
    const int margin = game.sideScore[static_cast<std::size_t>(answerer)] -
                       game.sideScore[static_cast<std::size_t>(offerer)];
    if (margin < kDrawRefusalMargin) accepted = true;
    if (rules::IsRepeated(game, 10, 1)) accepted = true;
    ui.console.Pause(ui.settings.moveDelay);
    ShowMessage(ui, answerer, accepted ? "I ACCEPT" : "I REFUSE", MessageStyle::kBright);
    ui.console.Pause(ui.settings.moveDelay);
    ClearMessage(ui, answerer);
  } else {
    // Whoever is at the keyboard answers for the opponent.
    accepted = AskYesNo(ui) == 'Y';
    ui.console.Pause(ui.settings.moveDelay);
    ClearMessage(ui, offerer);
  }

  if (accepted) {
    game.gameOver = true;
    game.winner = 0;
  }
  if (!game.gameOver) {
    StartDrawCountdown(ui);
    if (ui.session.drawRefused) ui.session.drawRefused();
  }
}

}  // namespace korvaldo::ui
