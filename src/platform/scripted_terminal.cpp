// The scripted terminal of the tests.
#include "platform/scripted_terminal.h"

#include <algorithm>
#include <cmath>

namespace korvaldo::platform {

ScriptedTerminal& ScriptedTerminal::Add(Entry e) {
  // The first entry starts the timeline, so its delay counts from the moment it was added rather
  // than from the clock's zero.
  if (!started_) {
    started_ = true;
    lastDelivery_ = clock_.Monotonic();
  }
  script_.push_back(std::move(e));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(platform::Key key, double delay) {
  return Add({delay, InputEvent::OfKey(key), {}});
}

void ScriptedTerminal::PressNow(platform::Key key) {
  // Due at once; the entry that was next stays due when it was.
  const double now = clock_.Monotonic();
  // FrontDue() reads lastDelivery_, so this must run before the next line moves it. With a last
  // delivery at 2.0, a delay of 0.5 and now at 2.25, the delay becomes 0.25 and the sum is still
  // 2.5; an overdue entry gets 0.
  if (!script_.empty()) script_.front().delay = std::max(0.0, FrontDue() - now);
  lastDelivery_ = now;
  script_.push_front({0, InputEvent::OfKey(key), {}});
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text, double delay) {
  for (char c : text) Press(Key::Char(static_cast<std::uint8_t>(c)), delay);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Function(int n, double delay) {
  return Press(Key::Function(n), delay);
}

ScriptedTerminal& ScriptedTerminal::Click(int row, int col, double delay) {
  MouseAt({row, col, 1}, delay);
  return MouseAt({row, col, 0}, 0.02);
}

ScriptedTerminal& ScriptedTerminal::MouseAt(MouseReport report, double delay) {
  // A script with mouse reports implies a mouse, so EnableMouse() answers 3 unless a count was
  // already set.
  if (mouseButtons_ == 0) mouseButtons_ = 3;
  return Add({delay, InputEvent::OfMouse(report), {}});
}

ScriptedTerminal& ScriptedTerminal::Event(InputEvent::Kind kind, double delay) {
  return Add({delay, InputEvent::Of(kind), {}});
}

ScriptedTerminal& ScriptedTerminal::Then(std::function<void()> action, double delay) {
  return Add({delay, std::nullopt, std::move(action)});
}

ScriptedTerminal& ScriptedTerminal::Wait(double delay) {
  return Add({delay, std::nullopt, {}});
}

bool ScriptedTerminal::WaitInput(double monotonicDeadline) {
  const double now = clock_.Monotonic();
  if (script_.empty()) {
    // The deadline is tested, not the present time, so the throw comes before the clock moves.
    // With a limit of 7200 and a last delivery at 100, a deadline of 7300 passes and 7301 throws.
    if (!std::isfinite(monotonicDeadline) || monotonicDeadline - lastDelivery_ > idleLimit_) {
      throw ScriptExhausted("the game waits for input after the end of the script");
    }
    clock_.AdvanceTo(monotonicDeadline);
    return false;
  }
  const double due = FrontDue();
  if (due <= now) return true;
  if (due <= monotonicDeadline) {
    clock_.AdvanceTo(due);
    return true;
  }
  clock_.AdvanceTo(monotonicDeadline);
  return false;
}

std::optional<InputEvent> ScriptedTerminal::ReadEvent() {
  // Each read moves the clock even when nothing is due, so a loop that polls without waiting still
  // reaches later entries.
  clock_.Advance(timePerRead_);
  while (!script_.empty() && FrontDue() <= clock_.Monotonic()) {
    Entry e = std::move(script_.front());
    script_.pop_front();
    // The entry is off the script and the delivery time set before the action runs, so the action
    // may call PressNow(), and this same loop then delivers that key.
    lastDelivery_ = clock_.Monotonic();
    if (e.action) e.action();
    if (e.event) return e.event;
  }
  return std::nullopt;
}

void ScriptedTerminal::Present(const TextScreen& screen, const PointerOverlay& pointer) {
  if (onPresent_) onPresent_(screen);
  lastFrame_ = screen;
  lastPointer_ = pointer;
  ++frames_;
}

}  // namespace korvaldo::platform
