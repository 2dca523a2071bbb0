// The mouse as the game uses it: starting it, polling the last report into the
// shared mouse state, waiting for the buttons to be let go, showing and hiding
// the pointer, and the digit pick of the number questions. The pointer is drawn
// by the terminal over the model (platform::PointerCell), never into it.
// Without a mouse (none reported, or disabled on the command line) every
// operation does nothing and the button state stays 0.
#pragma once

#include <string>

#include "ui/context.h"

namespace korvaldo::ui {

// The row of the mouse read-out shown in the diagnostics level.
inline constexpr int kMouseDiagRow = 23;

// At start-up: unless the mouse is disabled, switches the terminal's mouse
// reporting on; the mouse is available when it reports any buttons.
void MouseInit(Ui& ui);

// Takes one mouse report, when one waits, into ui.mouse (buttons, row, column);
// with none waiting the state stays as it was. In the diagnostics level every
// poll rewrites the read-out at the start of row 23. Returns whether a report
// was taken, so waiting loops know whether anything happened.
bool MousePoll(Ui& ui);

// Brings the mouse state up to the newest report and drops the reports before
// it, where a question empties the keyboard buffer: a click made before the
// question is not taken as its answer, while a button still held down counts.
void MouseDiscardReports(Ui& ui);

// How long a held button may go without any mouse report before the wait
// for its release gives up.
inline constexpr double kReleaseTimeout = 1.0;

// Returns when no button is down any more; the position is then the release's.
// A key waiting, a confirmed quit, or kReleaseTimeout seconds without a report
// also end the wait: the buttons then count as let go at the last position.
void MouseWaitRelease(Ui& ui);

void MouseShow(Ui& ui);
void MouseHide(Ui& ui);

// When the last poll was on `row` at a column from 1 to lastCol: hides the
// pointer, and when the character shown there is a digit from lo to hi (by
// text comparison) it becomes the answer. Otherwise the answer is left alone.
void MouseDigitPick(Ui& ui, std::string& answer, int row, int lastCol, int lo, int hi);

}  // namespace korvaldo::ui
