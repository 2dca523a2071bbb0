// The console the whole game stands on: the keyboard with its
// fourteen trapped keys, the one-second tick, the mouse reports, and the one
// wait primitive. Events are delivered by pumping: every key read, every wait
// and the search's poll hook pump, and due handlers run between those steps of
// the foreground work. A handler never runs again for its own event while it
// runs; other events may run inside it. Whatever a handler (or the
// before-refresh writer) draws, the cursor and colours of the work it
// interrupted are put back when it returns.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

#include "platform/clock.h"
#include "platform/key.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"

namespace korvaldo::platform {

inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Console {
 public:
  using Handler = std::function<void()>;

  Console(TextScreen& screen, Terminal& terminal, Clock& clock);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  [[nodiscard]] TextScreen& Screen() { return screen_; }
  [[nodiscard]] const Clock& GetClock() const { return clock_; }
  [[nodiscard]] double Now() const { return clock_.Monotonic(); }
  [[nodiscard]] double TimeOfDay() const { return clock_.TimeOfDay(); }
  [[nodiscard]] std::string DateTimeText() const { return clock_.DateTimeText(); }

  // Keyboard. ReadKey never blocks: it pumps, then takes one waiting key or
  // gives Key::None(). Trapped keys that are enabled never arrive here.
  Key ReadKey();
  [[nodiscard]] bool KeyWaiting();
  // Whether a key is waiting as the last pump left the queue, without pumping.
  [[nodiscard]] bool KeyQueued() const { return !keys_.empty(); }
  // Reads and discards keys until none is waiting.
  void DiscardKeys();

  // Mouse: the next report from the terminal, one per call (so a press and a
  // release that arrived together are seen one after the other).
  std::optional<MouseReport> TakeMouseReport();
  // Where the pointer is drawn while shown; it follows every report at once.
  void ShowPointer(bool shown);
  [[nodiscard]] const PointerOverlay& Pointer() const { return pointer_; }
  // Switches the terminal's mouse reporting on; the number of buttons.
  int EnableMouse() { return terminal_.EnableMouse(); }

  // Trapped keys 1..14 (F1..F10, Up, Left, Right, Down) and the tick.
  void SetKeyHandler(int n, Handler handler);
  void EnableKey(int n, bool on);
  void EnableAllKeys(bool on);
  [[nodiscard]] bool KeyEnabled(int n) const;
  void SetTickHandler(Handler handler);
  // Enabling starts the count: the first tick comes one second later.
  void EnableTick(bool on);
  [[nodiscard]] bool TickEnabled() const { return tickEnabled_; }
  // Run (from the pump, never from a signal handler) when the terminal asks
  // the game to end: SIGTERM, SIGHUP, SIGQUIT, the terminal gone, or Ctrl-C
  // where F1 cannot open the quit question.
  void SetTerminateHandler(Handler handler) { onTerminate_ = std::move(handler); }
  // Holding termination keeps a stretch of work whole (a move from the moment
  // it changes the real position until the turn's bookkeeping is done). A
  // request that comes while it is held is only noted; from then on every
  // wait returns at once (Idle, Pause, WaitKey) and a key or tick handler
  // that runs inside the stretch is cut short at its next pump, so the
  // stretch always reaches its end. Releasing acts on a noted request.
  void HoldTerminate() { terminateHeld_ = true; }
  void ReleaseTerminate();
  [[nodiscard]] bool TerminateHeld() const { return terminateHeld_; }
  [[nodiscard]] bool TerminateNoted() const { return terminateNoted_; }

  // Reads the terminal's input and runs every event that is due; refreshes the
  // terminal when the last refresh is older than the refresh interval.
  void Pump();
  // The one wait: refreshes the terminal, then blocks until input arrives, an
  // event falls due or the deadline (monotonic seconds) passes, then pumps.
  void Idle(double deadline = kForever);
  // Shows the model on the terminal now (when it changed).
  void Refresh();
  // Run at every refresh, just before the model is shown: lets work that
  // updates a read-out only now and then (the search's EVALS) bring it up to
  // date exactly when the player can see it. An empty handler removes it.
  void SetBeforeRefresh(Handler handler) { beforeRefresh_ = std::move(handler); }

  // Waits the given seconds on the monotonic clock; events keep running.
  void Pause(double seconds);
  // Reads and discards waiting keys, then waits for one key and takes it.
  Key WaitKey();

 private:
  // Thrown from a pump inside a handler once a held request is noted, and
  // caught where the handler was called.
  struct HandlerCut {};

  void Deliver(const InputEvent& event);
  void Terminate();
  // Runs a key or tick handler with the cursor kept; a cut ends it quietly.
  void RunHandler(const Handler& handler);
  void RunTrapped(int n);
  void RunDue();

  TextScreen& screen_;
  Terminal& terminal_;
  Clock& clock_;

  std::deque<Key> keys_;
  std::deque<MouseReport> mouse_;
  PointerOverlay pointer_;

  struct Trap {
    Handler handler;
    bool enabled = false;
    bool running = false;
    int pending = 0;  // presses held back while the handler runs
  };
  std::array<Trap, kTrappedKeyCount + 1> traps_{};  // index 1..14

  Handler onTick_;
  bool tickEnabled_ = false;
  bool tickRunning_ = false;
  double nextTick_ = 0;

  Handler onTerminate_;
  Handler beforeRefresh_;
  bool terminating_ = false;
  bool terminateHeld_ = false;
  bool terminateNoted_ = false;
  int handlersRunning_ = 0;

  std::uint64_t presentedGeneration_ = ~std::uint64_t{0};
  PointerOverlay presentedPointer_{};
  int presentedCaretRow_ = 0;  // where the shown cursor was presented; 0: hidden
  int presentedCaretCol_ = 0;
  double lastPresent_ = -kForever;
  std::uint64_t delivered_ = 0;
};

}  // namespace korvaldo::platform
