// What a terminal delivers: keys, mouse reports, and the terminal's own news
// (resized, gone away, Ctrl-C, a request to terminate).
#pragma once

#include "platform/key.h"

namespace korvaldo::platform {

struct MouseReport {
  int row = 1;      // 1..25
  int col = 1;      // 1..80
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle: the buttons down after this report
};

struct InputEvent {
  enum class Kind {
    Key,        // key
    Mouse,      // mouse: a press, a release or a motion
    Resize,     // the terminal changed size (the renderer handles it)
    Interrupt,  // Ctrl-C: opens the quit prompt like F1, or ends the program where F1 cannot
    Terminate,  // SIGTERM, SIGHUP or SIGQUIT, or the terminal went away: save and exit
  };
  Kind kind = Kind::Key;
  Key key;
  MouseReport mouse;

  static InputEvent OfKey(Key k) { return {Kind::Key, k, {}}; }
  static InputEvent OfMouse(MouseReport m) { return {Kind::Mouse, {}, m}; }
  static InputEvent Of(Kind kind) { return {kind, {}, {}}; }
};

}  // namespace korvaldo::platform
