// The turn's calls into the computer opponent.
#include "match/computer_turn.h"

#include "turn/computer_move.h"
#include "turn/score_position.h"

namespace korvaldo::match {

void ScoreRealPosition(MatchContext& m) {
  engine::ScorePosition(m.ui);
}

void ComputerTurn(MatchContext& m) {
  engine::ComputerMove(m.ui, m.search, m.pool);
}

}  // namespace korvaldo::match
