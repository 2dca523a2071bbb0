// The turn's calls into the computer opponent.
#include "match/computer_turn.h"

#include "match/files.h"
#include "turn/computer_move.h"
#include "turn/score_position.h"

namespace korvaldo::match {

void ScoreRealPosition(MatchContext& m) {
  turn::ScorePosition(m.ui);
}

bool ComputerTurn(MatchContext& m) {
  const rules::Position before = m.ui.game.gamePosition;
  turn::ComputerMove(m.ui, m.search, m.pool, m.orderedPool);
  // A move always changes the board; an interrupted search leaves it.
  return m.ui.game.gamePosition != before;
}

std::optional<rules::Move> HintForSideToMove(MatchContext& m) {
  std::optional<rules::Move> move = turn::HintMove(m.ui, m.search, m.pool, m.orderedPool);
  if (!move && m.search.searchAbort && m.search.stopReason == engine::kStopAbortGame) {
    m.ui.game.gameOver = true;
    m.ui.game.winner = 0;
  }
  return move;
}

}  // namespace korvaldo::match
