// A human side's turn: the prompt on its message line, the destination (or the
// placement square) and the punch square picked by digit keys or by clicking,
// each checked against the rules at once, the draw, resignation and abort
// commands, the hint and the take-back request, and the move played through
// ApplyMove.
#pragma once

#include "ui/context.h"
#include "ui/message.h"

namespace korvaldo::ui {

// Runs one human turn for the side to move. True when a move was played or the
// game ended during the entry by resignation or an accepted draw; false when
// the side became computer-played, a quit was confirmed, the game was aborted
// (then gameOver is set with no winner), or "U" asked to take back a move
// (then session.takeBackRequested is set; with nothing to take back, as
// session.canTakeBack says, "U" only sounds a short low tone). "H" shows the
// move session.hint gives after the prompt, until the player types on.
[[nodiscard]] bool HumanMove(Ui& ui);

// The display row and column of the square under the mouse pointer at the last
// poll, or {0, 0} when the pointer is not on a square.
[[nodiscard]] ScreenPos MouseSquare(const Ui& ui);

}  // namespace korvaldo::ui
