// The two calls of a turn into the computer opponent: the score update of
// both sides on the real position, and the computer's move.
#pragma once

#include "match/match_state.h"

namespace korvaldo::match {

// Recomputes both sides' scores on the real position and shows them.
void ScoreRealPosition(MatchContext& m);
// The computer's whole turn; afterwards m.search.searchAbort and stopReason
// tell whether it played.
void ComputerTurn(MatchContext& m);

}  // namespace korvaldo::match
