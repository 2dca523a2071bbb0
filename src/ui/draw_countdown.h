// The draw countdown on the screen: the panel right of the board that shows
// the rounds left until a refused draw offer becomes a draw.
#pragma once

#include "ui/context.h"

namespace korvaldo::ui {

// Draws the panel while the countdown runs, otherwise blanks it.
void ShowDrawCountdown(Ui& ui);
// A draw offer of the side to move was refused: starts the countdown and
// shows its panel.
void StartDrawCountdown(Ui& ui);

}  // namespace korvaldo::ui
