// A terminal for tests: it plays a script of keys, mouse reports and terminal
// events on a virtual clock, and keeps the last presented screen. Each entry
// becomes due a given delay after the entry before it was delivered, and only
// reaches the game when the game looks at its input, so a game that empties
// its keyboard buffer before a prompt does not lose keys typed after it.
// Waiting jumps the virtual clock to the next due entry or the deadline, so a
// ten-minute wait takes no time.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace korvaldo::platform {

// Thrown when the game waits for input that the script no longer has.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(VirtualClock& clock) : clock_(clock) {}

  // Script building; delay is virtual seconds after the previous entry was delivered.
  ScriptedTerminal& Press(Key key, double delay = kDefaultDelay);
  // A key typed right now, ahead of the rest of the script (from a check of
  // a presented frame: the player answers what the frame shows).
  void PressNow(Key key);
  // Each character of text as one key.
  ScriptedTerminal& Type(std::string_view text, double delay = kDefaultDelay);
  ScriptedTerminal& Function(int n, double delay = kDefaultDelay);
  // A press and a release of the left button on a cell.
  ScriptedTerminal& Click(int row, int col, double delay = kDefaultDelay);
  ScriptedTerminal& MouseAt(MouseReport report, double delay = kDefaultDelay);
  ScriptedTerminal& Event(InputEvent::Kind kind, double delay = kDefaultDelay);
  // Runs action (for example, assertions on the screen) when the entry falls due.
  ScriptedTerminal& Then(std::function<void()> action, double delay = kDefaultDelay);
  // Lets delay seconds pass before the next entry.
  ScriptedTerminal& Wait(double delay);

  // The number of entries not yet delivered.
  [[nodiscard]] std::size_t Remaining() const { return script_.size(); }
  // When the game waits with nothing left to deliver, the clock may run this
  // far past the last delivery before ScriptExhausted is thrown.
  void SetIdleLimit(double seconds) { idleLimit_ = seconds; }
  // Virtual time each look at the input costs, so a long search takes time.
  void SetTimePerRead(double seconds) { timePerRead_ = seconds; }

  [[nodiscard]] int mouseButtons() const { return mouseButtons_; }
  void SetMouseButtons(int buttons) { mouseButtons_ = buttons; }

  // Terminal.
  bool WaitInput(double monotonicDeadline) override;
  std::optional<InputEvent> ReadEvent() override;
  void Present(const TextScreen& screen, const PointerOverlay& pointer) override;
  int EnableMouse() override { return mouseButtons_; }

  // Run with every presented frame, before it is kept (for checks of what the player sees).
  void SetOnPresent(std::function<void(const TextScreen&)> check) { onPresent_ = std::move(check); }

  // The last presented frame and how many frames were presented.
  [[nodiscard]] const TextScreen& LastFrame() const { return lastFrame_; }
  [[nodiscard]] const PointerOverlay& LastPointer() const { return lastPointer_; }
  [[nodiscard]] std::size_t Frames() const { return frames_; }

  static constexpr double kDefaultDelay = 0.05;

 private:
  struct Entry {
    double delay = 0;
    std::optional<InputEvent> event;  // none: a Then or a Wait
    std::function<void()> action;
  };
  [[nodiscard]] double FrontDue() const { return lastDelivery_ + script_.front().delay; }
  ScriptedTerminal& Add(Entry e);

  VirtualClock& clock_;
  std::deque<Entry> script_;
  double lastDelivery_ = 0;
  bool started_ = false;
  double idleLimit_ = 7200;
  double timePerRead_ = 0.0005;
  int mouseButtons_ = 0;
  TextScreen lastFrame_;
  PointerOverlay lastPointer_;
  std::size_t frames_ = 0;
  std::function<void(const TextScreen&)> onPresent_;
};

}  // namespace korvaldo::platform
