// The mouse: start-up, polling, the pointer, and the digit pick.
#include "ui/mouse.h"

#include "rules/text.h"

namespace korvaldo::ui {

void MouseInit(Ui& ui) {
  ui.mouse.mouseAvail = false;
  ui.mouse.mouseShown = false;
  if (ui.settings.mouseDisabled) return;
  ui.mouse.mouseAvail = ui.console.EnableMouse() != 0;
}

bool MousePoll(Ui& ui) {
  if (!ui.mouse.mouseAvail) return false;
  const auto report = ui.console.TakeMouseReport();
  if (report) {
    ui.mouse.mouseButtons = report->buttons;
    ui.mouse.mouseCol = report->col;
    ui.mouse.mouseRow = report->row;
  }
  if (ui.settings.diagLevel != 0) {
    // Each number with its blank sign position and a trailing blank; the
    // colours are left as set here.
    ui.screen.Locate(kMouseDiagRow, 1);
    ui.screen.SetColour(15, 0);
    for (int v : {ui.mouse.mouseButtons, ui.mouse.mouseCol, ui.mouse.mouseRow}) {
      ui.screen.Print(" " + rules::NumberText(v) + " ");
    }
  }
  return report.has_value();
}

void MouseDiscardReports(Ui& ui) {
  if (!ui.mouse.mouseAvail) return;
  while (const auto report = ui.console.TakeMouseReport()) {
    ui.mouse.mouseButtons = report->buttons;
    ui.mouse.mouseCol = report->col;
    ui.mouse.mouseRow = report->row;
  }
}

void MouseWaitRelease(Ui& ui) {
  // A release can be lost (the pointer left the window, the terminal dropped
  // the report): a key, a confirmed quit or a second without any report ends
  // the wait, and the button counts as let go where it was last seen.
  double lastReport = ui.console.Now();
  while (ui.mouse.mouseButtons != 0) {
    if (MousePoll(ui)) {
      lastReport = ui.console.Now();
      continue;
    }
    const double giveUp = lastReport + kReleaseTimeout;
    if (ui.console.KeyQueued() || ui.session.quitRequested || ui.console.Now() >= giveUp) {
      ui.mouse.mouseButtons = 0;
      return;
    }
    ui.console.Idle(giveUp);
  }
}

void MouseShow(Ui& ui) {
  if (!ui.mouse.mouseAvail) return;
  ui.console.ShowPointer(true);
  ui.mouse.mouseShown = true;
}

void MouseHide(Ui& ui) {
  if (ui.mouse.mouseAvail) ui.console.ShowPointer(false);
  ui.mouse.mouseShown = false;
}

void MouseDigitPick(Ui& ui, std::string& answer, int row, int lastCol, int lo, int hi) {
  if (ui.mouse.mouseRow != row || ui.mouse.mouseCol < 1 || ui.mouse.mouseCol > lastCol) return;
  MouseHide(ui);
  const std::string ch(1, static_cast<char>(ui.screen.CharAt(row, ui.mouse.mouseCol)));
  if (rules::InRangeText(ch, lo, hi)) answer = ch;
}

}  // namespace korvaldo::ui
