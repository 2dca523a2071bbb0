// A human side's turn: the prompt on its message line, the destination (or the
// placement square) and the punch square picked by digit keys or by clicking,
// each checked against the rules at once, the draw, resignation and abort
// commands, the hint and the take-back request, and the move played through
// ApplyMove.
#pragma once

#include "ui/context.h"
#include "ui/message.h"

namespace korvaldo::ui {

// How a human turn ended.
enum class HumanOutcome {
  kMoved,          // a move was played (a quit confirmed meanwhile waits for the next turn)
  kGameOver,       // the game ended by resignation or an accepted draw (gameOver set)
  kAborted,        // the game was aborted (gameOver set with no winner)
  kQuit,           // a quit was confirmed during the entry
  kTakeBack,       // "U" asked to take back a move (session.takeBackRequested is set)
  kComputerPlays,  // the side became computer-played: the computer plays this turn
};

// Runs one human turn for the side to move. With nothing to take back, as
// session.canTakeBack says, "U" only sounds a short low tone. "H" shows the
// move session.hint gives after the prompt, until the player types on.
[[nodiscard]] HumanOutcome HumanMove(Ui& ui);

// The display row and column of the square under the mouse pointer at the last
// poll, or {0, 0} when the pointer is not on a square.
[[nodiscard]] ScreenPos MouseSquare(const Ui& ui);

}  // namespace korvaldo::ui
