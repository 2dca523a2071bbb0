// Applying the chosen move on the real position and on the screen.
#include "ui/apply_move.h"

#include <cstdlib>
#include <string>

#include "rules/apply.h"
#include "rules/endgame.h"
#include "rules/text.h"
#include "ui/board_view.h"
#include "ui/message.h"
#include "ui/sound_cues.h"

namespace korvaldo::ui {

void ApplyMove(Ui& ui, Mover mover) {
  if (ui.session.beforeMove) ui.session.beforeMove();
  rules::GameState& game = ui.game;
  const int side = game.sideToMove;
  const rules::Move m = game.chosenMove;

  // The announcement comes before the board changes.
  const std::string text =
      rules::MoveText(ui.shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
  SetMessageColour(ui, side, MessageStyle::kBright);
  const ScreenPos line = MessageLinePos(ui, side);
  ui.screen.Locate(line.row, line.col);
  ui.screen.Print(text);
  if (mover == Mover::kComputer) {
    // The search's value seen from the mover, against the scores at the start
    // of the turn; the sign is printed here, NumberText drops it.
    const int gain = game.chosenScore +
                     game.sideScore[static_cast<std::size_t>(rules::Opponent(side))] -
                     game.sideScore[static_cast<std::size_t>(side)];
    ui.screen.Print(" (");
    if (gain < 0) ui.screen.Print("-");
    ui.screen.Print(rules::NumberText(std::abs(gain)));
    ui.screen.Print(")");
  }
  if (ui.screen.CursorRow() == line.row) {
    ui.screen.Repeat(' ', platform::kScreenCols + 1 - ui.screen.CursorCol());
  }

  // From here until the match loop has ended the turn the move is one unit:
  // a request to terminate waits for it (and cuts the waits below short).
  ui.console.HoldTerminate();
  rules::SetUpPlies(ui.shape, ui.plies, game.gamePosition, side);
  rules::MakeMove(ui.shape, ui.plies.board[1], side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                  m.PunchRow(), m.PunchCol());
  game.gamePosition = ui.plies.board[1];

  if (ui::IsComputer(ui.settings, side)) ui.console.Pause(ui.settings.moveDelay);
  WaitMusicDone(ui);
  if (ui.settings.soundOn) ToneThenRest(ui, 155 + 4 * ui.rng.RandomInt(10), 0.5);
  RedrawBoard(ui, game.gamePosition);
  rules::RecordPosition(game, game.gamePosition);
  WaitMusicDone(ui);
}

}  // namespace korvaldo::ui
