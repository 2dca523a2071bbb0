// Applying the chosen move on the real position and on the screen.
#include "ui/apply_move.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "rules/apply.h"
#include "rules/endgame.h"
#include "rules/text.h"
#include "ui/board_view.h"
#include "ui/message.h"
#include "ui/sound_cues.h"

namespace korvaldo::ui {

namespace {

// A move on its side's message line, in the side's bright colour, the rest
// of the line blanked.
void Announce(Ui& ui, int side, const std::string& text) {
  SetMessageColour(ui, side, MessageStyle::kBright);
  const ScreenPos line = MessageLinePos(ui, side);
  ui.screen.Locate(line.row, line.col);
  ui.screen.Print(text);
  if (ui.screen.CursorRow() == line.row) {
    ui.screen.Repeat(' ', platform::kScreenCols + 1 - ui.screen.CursorCol());
  }
}

}  // namespace

void ApplyMove(Ui& ui, Mover mover) {
  if (ui.session.beforeMove) ui.session.beforeMove();
  rules::GameState& game = ui.game;
  const int side = game.sideToMove;
  const rules::Move m = game.chosenMove;

  // The announcement comes before the board changes.
  std::string text = rules::MoveText(ui.shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol());
  if (mover == Mover::kComputer) {
    // The search's value seen from the mover, against the scores at the start
    // of the turn; the sign is written here, NumberText drops it.
    const int gain = game.chosenScore +
                     game.sideScore[static_cast<std::size_t>(rules::Opponent(side))] -
                     game.sideScore[static_cast<std::size_t>(side)];
    text += " (";
    if (gain < 0) text += "-";
    text += rules::NumberText(std::abs(gain)) + ")";
  }
  Announce(ui, side, text);
  const auto number = static_cast<std::size_t>(std::max(game.moveNumber, 0));
  std::vector<std::string>& shown = ui.session.movesShown;
  if (shown.size() <= number) shown.resize(number + 1);
  shown[number] = text;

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

void ShowLastMoves(Ui& ui) {
  for (const int side : {rules::kWhite, rules::kBlack}) {
    const std::optional<rules::RingMove> m = rules::LastMoveInRing(ui.shape, ui.game, side);
    if (!m) {
      ClearMessage(ui, side);
      continue;
    }
    std::string text = rules::MoveText(ui.shape, m->toRow, m->toCol, m->punchRow, m->punchCol);
    // As it was shown when this run played it: a computer's move with its
    // gain figure (a figure never has a comma, a punch square always has).
    const std::vector<std::string>& shown = ui.session.movesShown;
    if (static_cast<std::size_t>(m->moveNumber) < shown.size()) {
      const std::string& then = shown[static_cast<std::size_t>(m->moveNumber)];
      const std::string figure = then.substr(std::min(then.size(), text.size()));
      if (then.rfind(text, 0) == 0 &&
          (figure.empty() || (figure.rfind(" (", 0) == 0 && figure.back() == ')' &&
                              figure.find(',') == std::string::npos))) {
        text = then;
      }
    }
    Announce(ui, side, text);
  }
}

}  // namespace korvaldo::ui
