// The real terminal: renders the text screen through curses (the only part of
// the game that uses it), reads the terminal's bytes itself and decodes them,
// and turns signals and a vanished terminal into input events.
//
// Open it with OpenCursesTerminal(); on failure nothing was changed and the
// text says why. While it is open, nothing may write to stdout or stderr:
// Close() (or the destructor) gives the terminal back first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace korvaldo::platform {

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  ~CursesTerminal() override;

  bool WaitInput(double monotonicDeadline) override;
  std::optional<InputEvent> ReadEvent() override;
  void Present(const TextScreen& screen, const PointerOverlay& pointer) override;
  int EnableMouse() override;

  // Whether the terminal can show colours at all; the game treats one that
  // cannot as a monochrome display.
  [[nodiscard]] bool ShowsColours() const;

  // Gives the terminal back to the shell: mouse reporting off, the normal
  // screen, the cursor and the shell's modes. Safe to call twice; afterwards
  // the terminal shows nothing and delivers nothing.
  void Close();

  struct State;  // the curses side, kept out of this header

 private:
  explicit CursesTerminal(std::unique_ptr<State> state);
  friend std::variant<std::unique_ptr<CursesTerminal>, std::string> OpenCursesTerminal(
      const Clock& clock);
  std::unique_ptr<State> s_;
};

// Why stdin and stdout are no terminal the game can take over (they are not
// a terminal, or TERM names none curses can drive); nothing when they are.
// Changes nothing.
[[nodiscard]] std::optional<std::string> TerminalUnusable();

// Takes over the terminal on stdin and stdout. Fails with a message when they
// are not a terminal or when TERM names a terminal curses cannot drive.
// The caller sets the locale first (setlocale(LC_ALL, "")).
std::variant<std::unique_ptr<CursesTerminal>, std::string> OpenCursesTerminal(const Clock& clock);

}  // namespace korvaldo::platform
