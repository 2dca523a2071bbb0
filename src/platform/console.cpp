// Event pumping, the trapped keys, the tick and the wait primitive.
#include "platform/console.h"

#include <algorithm>

namespace korvaldo::platform {

namespace {
// The terminal is refreshed at most this often while the game works without waiting.
constexpr double kRefreshInterval = 0.030;
constexpr std::size_t kMouseQueueLimit = 256;

}  // namespace

Console::Console(TextScreen& screen, Terminal& terminal, Clock& clock)
    : screen_(screen), terminal_(terminal), clock_(clock) {}

Key Console::ReadKey() {
  Pump();
  if (keys_.empty()) return Key::None();
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

bool Console::KeyWaiting() {
  Pump();
  return !keys_.empty();
}

void Console::DiscardKeys() {
  Pump();
  keys_.clear();
}

std::optional<MouseReport> Console::TakeMouseReport() {
  Pump();
  if (mouse_.empty()) return std::nullopt;
  const MouseReport m = mouse_.front();
  mouse_.pop_front();
  return m;
}

void Console::ShowPointer(bool shown) {
  pointer_.shown = shown;
}

void Console::SetKeyHandler(int n, Handler handler) {
  if (n >= 1 && n <= kTrappedKeyCount)
    traps_[static_cast<std::size_t>(n)].handler = std::move(handler);
}

void Console::EnableKey(int n, bool on) {
  if (n < 1 || n > kTrappedKeyCount) return;
  Trap& t = traps_[static_cast<std::size_t>(n)];
  t.enabled = on;
  if (!on) t.pending = 0;
}

void Console::EnableAllKeys(bool on) {
  for (int n = 1; n <= kTrappedKeyCount; ++n) EnableKey(n, on);
}

bool Console::KeyEnabled(int n) const {
  return n >= 1 && n <= kTrappedKeyCount && traps_[static_cast<std::size_t>(n)].enabled;
}

void Console::SetTickHandler(Handler handler) {
  onTick_ = std::move(handler);
}

void Console::EnableTick(bool on) {
  if (on && !tickEnabled_) nextTick_ = Now() + 1.0;
  tickEnabled_ = on;
}

void Console::Deliver(const InputEvent& event) {
  ++delivered_;
  switch (event.kind) {
    case InputEvent::Kind::Key: {
      const int n = TrappedKeyNumber(event.key);
      if (n != 0 && traps_[static_cast<std::size_t>(n)].enabled) {
        RunTrapped(n);
      } else {
        keys_.push_back(event.key);
      }
      break;
    }
    case InputEvent::Kind::Mouse:
      pointer_.row = std::clamp(event.mouse.row, 1, kScreenRows);
      pointer_.col = std::clamp(event.mouse.col, 1, kScreenCols);
      mouse_.push_back(event.mouse);
      // Nobody polls the mouse while, say, a key is awaited: keep only the newest reports.
      if (mouse_.size() > kMouseQueueLimit) mouse_.pop_front();
      break;
    case InputEvent::Kind::Resize:
      presentedGeneration_ = ~std::uint64_t{0};
      break;
    case InputEvent::Kind::Interrupt:
      // Ctrl-C asks to quit the way F1 does, when F1 may act. While the quit
      // question is open it is a key of its own, which answers it; anywhere
      // else (the title screen, the instructions, between two games'
      // set-ups) there is no question to ask, and Ctrl-C ends the program as
      // a request to terminate does.
      if (traps_[1].enabled) {
        RunTrapped(1);
      } else if (traps_[1].running) {
        keys_.push_back(Key::Char(kCtrlC));
      } else {
        Terminate();
      }
      break;
    case InputEvent::Kind::Terminate:
      Terminate();
      break;
  }
}

void Console::Terminate() {
  if (terminating_) return;
  if (terminateHeld_) {
    terminateNoted_ = true;
    return;
  }
  terminating_ = true;
  if (onTerminate_) onTerminate_();
}

void Console::ReleaseTerminate() {
  terminateHeld_ = false;
  if (!terminateNoted_) return;
  terminateNoted_ = false;
  Terminate();
}

void Console::RunHandler(const Handler& handler) {
  struct Running {
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running(handlersRunning_);
  try {
    const KeepCursor keep(screen_);
    handler();
  } catch (const HandlerCut&) {
    // The held stretch it interrupted goes on to its end without it.
  }
}

void Console::RunTrapped(int n) {
  Trap& t = traps_[static_cast<std::size_t>(n)];
  if (t.running) {
    ++t.pending;
    return;
  }
  do {
    if (t.pending > 0) --t.pending;
    if (!t.handler) break;
    t.running = true;
    RunHandler(t.handler);
    t.running = false;
  } while (t.pending > 0 && t.enabled && !terminateNoted_);
  t.pending = 0;
}

void Console::RunDue() {
  if (tickEnabled_ && !tickRunning_ && Now() >= nextTick_) {
    nextTick_ += 1.0;
    // A tick that could not be delivered in time is not made up later.
    if (nextTick_ <= Now()) nextTick_ = Now() + 1.0;
    if (onTick_) {
      tickRunning_ = true;
      RunHandler(onTick_);
      tickRunning_ = false;
    }
  }
}

void Console::Pump() {
  while (auto event = terminal_.ReadEvent()) Deliver(*event);
  // A handler's waits could keep a held stretch from its end.
  if (terminateNoted_ && handlersRunning_ > 0) throw HandlerCut{};
  RunDue();
  if (Now() - lastPresent_ >= kRefreshInterval) Refresh();
}

void Console::Idle(double deadline) {
  // Input that arrived since the caller last looked ends the wait at once.
  const std::uint64_t before = delivered_;
  Pump();
  if (delivered_ != before || terminateNoted_) return;
  Refresh();
  double until = deadline;
  if (tickEnabled_ && !tickRunning_) until = std::min(until, nextTick_);
  if (until > Now()) terminal_.WaitInput(until);
  Pump();
}

void Console::Refresh() {
  lastPresent_ = Now();
  if (beforeRefresh_) {
    const KeepCursor keep(screen_);
    beforeRefresh_();
  }
  const int caretRow = screen_.CursorVisible() ? screen_.CursorRow() : 0;
  const int caretCol = screen_.CursorVisible() ? screen_.CursorCol() : 0;
  if (screen_.Generation() == presentedGeneration_ && pointer_.shown == presentedPointer_.shown &&
      (!pointer_.shown ||
       (pointer_.row == presentedPointer_.row && pointer_.col == presentedPointer_.col)) &&
      caretRow == presentedCaretRow_ && caretCol == presentedCaretCol_) {
    return;
  }
  terminal_.Present(screen_, pointer_);
  presentedGeneration_ = screen_.Generation();
  presentedPointer_ = pointer_;
  presentedCaretRow_ = caretRow;
  presentedCaretCol_ = caretCol;
}

void Console::Pause(double seconds) {
  const double deadline = Now() + seconds;
  while (Now() < deadline && !terminateNoted_) Idle(deadline);
}

Key Console::WaitKey() {
  DiscardKeys();
  for (;;) {
    const Key k = ReadKey();
    if (!k.Empty() || terminateNoted_) return k;
    Idle();
  }
}

}  // namespace korvaldo::platform
