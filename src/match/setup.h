// The set-up questions of a new game, on rows 4 to 6 before the board is
// drawn: the board size (rows and columns, one digit each) and the rook
// option. A computer-only match picks its own size.
#pragma once

#include <string_view>

#include "ui/context.h"

namespace korvaldo::match {

// Rows on row 5 and columns on row 6; when both sides are played by the
// computer nothing is asked: a size not set yet becomes 5 or 6 rows by 7 or 8
// columns at random, a size already set is kept.
void AskBoardSize(ui::Ui& ui);

// "ROOK OPTION (Y/N)? " on row 4.
void AskRookOption(ui::Ui& ui);

// One yes/no question on its own row, in the colours the caller set; the
// question and its echo are blanked afterwards. True for "Y".
[[nodiscard]] bool AskYesNoAt(ui::Ui& ui, std::string_view text, int row);

// One question answered by a single digit from lowest to highest, typed or
// clicked among the digits the question shows; echoed in yellow.
[[nodiscard]] int AskDigit(ui::Ui& ui, std::string_view text, int row, int lowest, int highest);

}  // namespace korvaldo::match
