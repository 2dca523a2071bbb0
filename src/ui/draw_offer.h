// The answer to a draw offer of the side to move: a computer opponent answers
// by its lead on the static scores and the repetition test, a human opponent by
// yes or no. Accepted, the game ends as a draw; refused, the draw countdown
// starts with the answering side as the refuser.
#pragma once

#include "ui/context.h"

namespace korvaldo::ui {

// The computer refuses only when it leads the offerer by this much or more.
inline constexpr int kDrawRefusalMargin = 150;

void DrawOfferDialog(Ui& ui);

}  // namespace korvaldo::ui
