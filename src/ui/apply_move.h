// Playing the chosen move on the real position, on screen: the announcement on
// the mover's message line first, then the position update, the pause after a
// computer move, the click of the move, the redrawn board and the repetition
// ring; and each side's last move shown again on its line.
#pragma once

#include "ui/context.h"

namespace korvaldo::ui {

// Who chose the move: a human entered it, or the computer's search chose it
// (then its gain figure is shown and the configured pause follows).
enum class Mover { kHuman = 1, kComputer = 2 };

// Plays ui.game.chosenMove (fields 1..6) for the side to move on
// ui.game.gamePosition, after running ui.session.beforeMove when there is
// one. Tests no legality. From the change of the position on it holds
// termination (Console::HoldTerminate): the caller releases it once the
// turn's end is done too.
void ApplyMove(Ui& ui, Mover mover);

// Each side's message line shows that side's last move, as a turn begins
// (for a game resumed or taken back to an earlier move): the move read back
// from the ring of positions, as the game showed it when this run played it
// (a computer's move with its gain figure); a move of an earlier run shows
// without the figure, which no file keeps. Blank for a side that has not
// moved.
void ShowLastMoves(Ui& ui);

}  // namespace korvaldo::ui
