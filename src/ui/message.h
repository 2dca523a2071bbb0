// The message line of each side and the yes/no questions asked there: where a
// side's line sits, its three styles, writing and blanking it, the slots of the
// area beside the board, the yes/no wait answered by key or mouse, and the three
// short dialogs of the move entry (draw offer, resignation, abort).
#pragma once

#include <string>
#include <string_view>

#include "ui/context.h"

namespace korvaldo::ui {

// A screen position, 1-based.
struct ScreenPos {
  int row = 0;
  int col = 0;
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
};

// Message styles: the side's colour, its bright version, bright and blinking.
enum class MessageStyle { kNormal = 0, kBright = 1, kBlink = 2 };

// Where side's message line starts: the line just outside the side's home edge
// of the board (above the board when that edge is on top), at column 29.
[[nodiscard]] ScreenPos MessageLinePos(const rules::BoardShape& shape, int side);
[[nodiscard]] ScreenPos MessageLinePos(const Ui& ui, int side);

// Sets the current colours to side's colour in the given style on bgColour;
// any other style leaves the colours as they are.
void SetMessageColour(Ui& ui, int side, MessageStyle style);

// Writes text at the start of side's message line in the style, blanks the
// rest of the line in 7 on bgColour (unless the text ran off the line) and
// leaves the cursor on the line just after the text.
void ShowMessage(Ui& ui, int side, std::string_view text, MessageStyle style);

// Blanks side's message line, columns 29 to 80, in the side's normal colour.
void ClearMessage(Ui& ui, int side);

// Returns side's message line position and moves the cursor to line k of the
// side's area: line 1 is the message line itself; later lines run downwards
// from column 1 when the message line is above the board, otherwise upwards
// from column 12.
ScreenPos MessageAreaPos(Ui& ui, int k, int side);
// How many lines of a side's area (the message line counted) keep to the
// side's own half of the board's lines, so that the two sides' areas never
// share a row: line k >= 2 stands on the board's line k + 1 counted from the
// side's edge, and a half is 3 x boardRows / 2 lines, rounded down. 5 on 4
// rows, 6 on 5 rows, 8 on 6 rows.
[[nodiscard]] constexpr int MessageAreaLines(const rules::BoardShape& shape) {
  return 3 * shape.rows / 2 - 1;
}

// Waits for "Y" or "N" by key (either case) or by a click on the Y or N of a
// question ending in "(Y/N)? " just before the cursor; echoes "YES" or "NO" (or
// the single letter near column 80) at the cursor in the bright colour of the
// side to move. Returns 'Y' or 'N'. With quitAnswersNo, a quit confirmed
// while it waits ends it as if "N" had been typed.
char AskYesNo(Ui& ui, bool quitAnswersNo = false);

// A click on the question row at promptEndCol - 6 answers "Y", at
// promptEndCol - 4 "N" (the letters of "(Y/N)? "); anything else leaves the
// answer as it was.
void MouseYesNo(const Ui& ui, std::string& answer, int promptRow, int promptEndCol);

// The side to move is asked "OFFER A DRAW (Y/N)? "; drawOffered = the answer is yes.
void OfferDraw(Ui& ui);

// The side to move is asked "RESIGN (Y/N)? "; yes ends the game, won by the opponent.
void AskResign(Ui& ui);

// The side to move is asked "ABORT GAME AND START ANOTHER (Y/N)? "; the message
// line then shows again exactly what it showed before. Returns 'Y' or 'N'; the
// caller decides what it means.
char AskAbort(Ui& ui);

}  // namespace korvaldo::ui
