// The calls of a turn into the computer opponent: the score update of both
// sides on the real position, the computer's move, and a hint for a human.
#pragma once

#include <optional>

#include "match/match_state.h"
#include "rules/board.h"
#include "turn/computer_move.h"

namespace korvaldo::match {

// Recomputes both sides' scores on the real position and shows them.
void ScoreRealPosition(MatchContext& m);
// The computer's whole turn: whether it played, and why not.
[[nodiscard]] turn::ComputerOutcome ComputerTurn(MatchContext& m);
// The move the computer would play for the human side to move, or nothing
// when the search was stopped; an abort confirmed during it ends the game as
// a draw.
[[nodiscard]] std::optional<rules::Move> HintForSideToMove(MatchContext& m);

}  // namespace korvaldo::match
