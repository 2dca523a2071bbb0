// The turn's calls into the computer opponent.
#include "match/computer_turn.h"

#include "match/files.h"
#include "turn/computer_move.h"
#include "turn/score_position.h"

namespace korvaldo::match {

void ScoreRealPosition(MatchContext& m) {
  engine::ScorePosition(m.ui);
}

void ComputerTurn(MatchContext& m) {
  const rules::Position before = m.ui.game.gamePosition;
  engine::ComputerMove(m.ui, m.search);
  // A move always changes the board; an interrupted search leaves it.
  if (m.ui.game.gamePosition != before) RecordMove(m);
}

}  // namespace korvaldo::match
