// The title screen and its spinner.
#include "screens/title.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sound.h"
#include "ui/sound_cues.h"

namespace korvaldo::screens {

namespace {

// Prints text and ends the line; a text that filled its last row to column 80
// has already moved the cursor to the next row.
void PrintLine(platform::TextScreen& s, std::string_view text) {
  s.Print(text);
  const bool wrapped = !text.empty() && text.size() % platform::kScreenCols == 0;
  if (!wrapped) s.Locate(s.CursorRow() + 1, 1);
}

// The time-of-day clock as the PC timer counts it: 18.2 ticks per second.
long TickOf(double timeOfDay) {
  return static_cast<long>(std::floor(timeOfDay * platform::kTicksPerSecond));
}

// Waits until the time-of-day clock has moved on by one tick; when
// stopOnKey, a key that arrives ends the wait early.
void WaitForNextTick(ui::Ui& ui, bool stopOnKey) {
  const long tick = TickOf(ui.console.TimeOfDay());
  for (;;) {
    const double timeOfDay = ui.console.TimeOfDay();
    if (TickOf(timeOfDay) != tick) return;  // also at midnight, when the count starts again
    if (stopOnKey && ui.console.KeyWaiting()) return;
    const double toNextTick = static_cast<double>(tick + 1) / platform::kTicksPerSecond - timeOfDay;
    // A hair past the boundary, so the wake-up always finds the new tick.
    ui.console.Idle(ui.console.Now() + std::max(toNextTick, 0.0) + 1e-4);
  }
}

// The spinner draws its colours from a copy of the program's generator: how
// many frames turn depends on when the player presses a key, and that must not
// change the game that a seeded run plays.
class Spinner {
 public:
  explicit Spinner(ui::Ui& ui) : ui_(ui), rng_(ui.rng) {}

  // Shows the next frame at the cursor, leaves the cursor on it, and waits one tick.
  void ShowNext(bool stopOnKey) {
    platform::TextScreen& s = ui_.screen;
    frame_ = (frame_ + 1) % static_cast<int>(kSpinnerFrames.size());
    if (ui_.settings.colourOn) {
      // A bright colour 9..15: 8 + the integer part of 7r + 1.
      s.SetForeground(8 + static_cast<int>(7.0 * static_cast<double>(rng_.Uniform()) + 1.0));
    }
    const int row = s.CursorRow(), col = s.CursorCol();
    s.PutChar(kSpinnerFrames[static_cast<std::size_t>(frame_)]);
    s.Locate(row, col);
    WaitForNextTick(ui_, stopOnKey);
  }

 private:
  ui::Ui& ui_;
  rules::Rng rng_;
  int frame_ = -1;
};

}  // namespace

void TitleScreen(ui::Ui& ui, std::string_view titleLine) {
  platform::TextScreen& s = ui.screen;
  if (ui.settings.colourOn) {
    s.SetColour(14, 1);
    s.SetBorder(1);
  } else {
    s.SetColour(7, 0);
    s.SetBorder(0);
  }
  s.Clear();

  std::string title(titleLine);
  if (title.empty() || title.back() != '.') title += '.';
  PrintLine(s, title);
  for (std::string_view notice : kNoticeLines) PrintLine(s, notice);

  ui.console.Pause(1.0);

  // Keys typed during the pause are dropped before the prompt shows, so a
  // key pressed the moment it shows counts.
  ui.console.DiscardKeys();
  PrintLine(s, "");
  s.Print(kTitlePrompt);

  Spinner spinner(ui);
  spinner.ShowNext(true);
  ui::ToneThenRest(ui, 50, 0.1);

  while (!ui.console.KeyWaiting()) spinner.ShowNext(true);
  (void)ui.console.ReadKey();
}

}  // namespace korvaldo::screens
