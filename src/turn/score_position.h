// The score update of every turn: both sides' moves listed on the real
// position, their static scores, and the two scores shown beside the board.
#pragma once

#include "ui/context.h"

namespace korvaldo::turn {

// Lists the moves of both sides on ui.game.gamePosition (the opponent of the
// side to move first), stores them in ui.game.mobility and the static scores
// in ui.game.sideScore (-32767: no move), and prints each score at column 22
// beside the side's home edge of the board, in the side's colour.
void ScorePosition(ui::Ui& ui);

}  // namespace korvaldo::turn
