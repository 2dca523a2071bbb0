// The seam between the game and the terminal it runs in: the real one renders
// through curses and decodes the terminal's input; the scripted one in the
// tests plays a list of keys and clicks on a virtual clock.
#pragma once

#include <optional>

#include "platform/input_event.h"
#include "platform/text_screen.h"

namespace korvaldo::platform {

// The mouse pointer drawn over the rendered screen, never into the model.
struct PointerOverlay {
  bool shown = false;
  int row = 1;
  int col = 1;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Blocks until input may be ready or the monotonic deadline passes. Returns
  // true when input may be ready. A deadline of infinity waits for input only.
  virtual bool WaitInput(double monotonicDeadline) = 0;
  // The next decoded input event, without blocking.
  virtual std::optional<InputEvent> ReadEvent() = 0;
  // Shows the model with the pointer over it, and the terminal's cursor at
  // the model's cursor while the model says it is visible.
  virtual void Present(const TextScreen& screen, const PointerOverlay& pointer) = 0;
  // Switches mouse reporting on; the number of buttons, 0 when the terminal has no mouse.
  virtual int EnableMouse() = 0;
};

}  // namespace korvaldo::platform
