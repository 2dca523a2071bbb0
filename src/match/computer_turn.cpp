// The turn's calls into the computer opponent.
#include "match/computer_turn.h"

#include "match/files.h"
#include "turn/computer_move.h"
#include "turn/score_position.h"

namespace korvaldo::match {

void ScoreRealPosition(MatchContext& m) {
  turn::ScorePosition(m.ui);
}

turn::ComputerOutcome ComputerTurn(MatchContext& m) {
  // The outcome goes back unchanged; unlike the hint below, no abort is turned into a finished
  // game here.
  return turn::ComputerMove(m.ui, m.search, m.pool);
}

std::optional<rules::Move> HintForSideToMove(MatchContext& m) {
  std::optional<rules::Move> move = turn::HintMove(m.ui, m.search, m.pool);
  // A missing move alone does not end the game; only kAbortGame does, and any other stop just
  // returns nothing.
  if (!move && turn::StopOutcome(m.search) == turn::ComputerOutcome::kAbortGame) {
    m.ui.game.gameOver = true;
    // 0 stands for a draw, neither side's number.
    m.ui.game.winner = 0;
  }
  return move;
}

}  // namespace korvaldo::match
