// The process-wide side of owning the terminal: signal handlers that only
// note the signal and wake the wait through a self-pipe, and a crash path
// (fatal signals and std::terminate) that writes a prepared reset string and
// puts back the terminal modes saved at start before the program dies. No
// curses here: the crash path may use nothing but write() and tcsetattr().
#pragma once

#include <memory>
#include <string>
#include <variant>

namespace korvaldo::platform {

// What the signal handlers saw since the last look.
struct SignalNews {
  bool interrupt = false;  // SIGINT
  bool terminate = false;  // SIGTERM, SIGHUP or SIGQUIT
  bool resize = false;     // SIGWINCH
  bool stop = false;       // SIGTSTP (Ctrl-Z)
  bool resumed = false;    // SIGCONT
};

class TerminalSession {
 public:
  // Saves the terminal modes of inFd and installs the handlers; the crash path
  // writes to outFd. Only one session can be open at a time.
  static std::variant<std::unique_ptr<TerminalSession>, std::string> Open(int inFd, int outFd);

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // The bytes the crash path writes before it restores the saved modes.
  void SetCrashReset(const std::string& bytes);
  // Readable when a signal arrived; TakeNews() empties it.
  [[nodiscard]] int WakeFd() const;
  SignalNews TakeNews();
  // Stops the process the way Ctrl-Z does and returns once it is continued.
  // The caller gives the terminal back before and takes it again after.
  void StopProcess();
  // Puts the previous handlers back. Safe to call twice.
  void Close();

 private:
  TerminalSession() = default;
  bool open_ = false;
};

}  // namespace korvaldo::platform
