// Signal handlers, the self-pipe and the crash path of the terminal session.
// Everything a handler touches is a plain static with async-signal-safe access.
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace korvaldo::platform {

namespace {

// Signals that only wake the game, and the fatal ones that end it.
constexpr std::array<int, 7> kWakeSignals = {SIGINT,   SIGTERM, SIGHUP, SIGQUIT,
                                             SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int kMaxSignal = 65;

volatile sig_atomic_t gInterrupt = 0;
volatile sig_atomic_t gTerminate = 0;
volatile sig_atomic_t gResize = 0;
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gResumed = 0;

int gPipe[2] = {-1, -1};
int gInFd = -1;
int gOutFd = -1;
struct termios gSavedModes {};
bool gHaveModes = false;
std::array<char, 512> gReset{};
volatile sig_atomic_t gResetLength = 0;
std::atomic<bool> gRestored{false};
bool gSessionOpen = false;

std::array<struct sigaction, kMaxSignal> gPrevious{};
std::terminate_handler gPreviousTerminate = nullptr;

// An alternate signal stack, so that a stack overflow still restores the terminal.
alignas(16) std::array<char, 64 * 1024> gAltStack{};
bool gAltStackOurs = false;

void OnWakeSignal(int sig) {
  const int savedErrno = errno;
  switch (sig) {
    case SIGINT:
      gInterrupt = 1;
      break;
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:  // its default would dump core and leave the terminal raw
      gTerminate = 1;
      break;
    case SIGWINCH:
      gResize = 1;
      break;
    case SIGTSTP:
      gStop = 1;
      break;
    case SIGCONT:
      gResumed = 1;
      break;
    default:
      break;
  }
  const char byte = 1;
  // A full pipe already holds a wake-up; the flag is set either way.
  [[maybe_unused]] const ssize_t n = write(gPipe[1], &byte, 1);
  errno = savedErrno;
}

// The crash path: the reset string, then the saved modes; once.
void RestoreTerminalNow() {
  if (gRestored.exchange(true)) return;
  std::size_t done = 0;
  const auto length = static_cast<std::size_t>(gResetLength);
  while (done < length) {
    const ssize_t n = write(gOutFd, gReset.data() + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (gHaveModes) tcsetattr(gInFd, TCSANOW, &gSavedModes);
}

void OnCrashSignal(int sig) {
  RestoreTerminalNow();
  // Hand the signal to whoever handled it before (the default action, or a
  // sanitizer's report); it is delivered when this handler returns.
  if (sig > 0 && sig < kMaxSignal)
    sigaction(sig, &gPrevious[static_cast<std::size_t>(sig)], nullptr);
  raise(sig);
}

[[noreturn]] void OnTerminate() {
  RestoreTerminalNow();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &gPrevious[static_cast<std::size_t>(sig)]);
}

void ClosePipe() {
  for (int& fd : gPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

std::variant<std::unique_ptr<TerminalSession>, std::string> TerminalSession::Open(int inFd,
                                                                                  int outFd) {
  if (gSessionOpen) return std::string("the terminal is already in use");
  if (pipe(gPipe) != 0) return std::string("cannot create a pipe: ") + std::strerror(errno);
  for (const int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gInFd = inFd;
  gOutFd = outFd;
  gHaveModes = tcgetattr(inFd, &gSavedModes) == 0;
  gResetLength = 0;
  gRestored = false;
  gInterrupt = 0;
  gTerminate = 0;
  gResize = 0;
  gStop = 0;
  gResumed = 0;

  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = gAltStack.data();
    ours.ss_size = gAltStack.size();
    gAltStackOurs = sigaltstack(&ours, nullptr) == 0;
  }
  for (const int sig : kWakeSignals) Install(sig, OnWakeSignal, SA_RESTART);
  for (const int sig : kCrashSignals) Install(sig, OnCrashSignal, SA_ONSTACK);
  gPreviousTerminate = std::set_terminate(OnTerminate);

  gSessionOpen = true;
  std::unique_ptr<TerminalSession> session(new TerminalSession());
  session->open_ = true;
  return session;
}

TerminalSession::~TerminalSession() {
  Close();
}

void TerminalSession::SetCrashReset(const std::string& bytes) {
  gResetLength = 0;
  const std::size_t n = std::min(bytes.size(), gReset.size());
  std::memcpy(gReset.data(), bytes.data(), n);
  gResetLength = static_cast<sig_atomic_t>(n);
}

int TerminalSession::WakeFd() const {
  return gPipe[0];
}

SignalNews TerminalSession::TakeNews() {
  // Empty the pipe first: a signal after this leaves a byte for the next wait.
  std::array<char, 64> sink{};
  while (read(gPipe[0], sink.data(), sink.size()) > 0) {
  }
  SignalNews news;
  const auto take = [](volatile sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
  };
  news.interrupt = take(gInterrupt);
  news.terminate = take(gTerminate);
  news.resize = take(gResize);
  news.stop = take(gStop);
  news.resumed = take(gResumed);
  return news;
}

void TerminalSession::StopProcess() {
  struct sigaction dfl {};
  struct sigaction ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  raise(SIGTSTP);  // stops here; returns once the shell continues the game
  sigaction(SIGTSTP, &ours, nullptr);
}

void TerminalSession::Close() {
  if (!open_) return;
  open_ = false;
  std::set_terminate(gPreviousTerminate);
  for (const int sig : kCrashSignals)
    sigaction(sig, &gPrevious[static_cast<std::size_t>(sig)], nullptr);
  for (const int sig : kWakeSignals)
    sigaction(sig, &gPrevious[static_cast<std::size_t>(sig)], nullptr);
  if (gAltStackOurs) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    gAltStackOurs = false;
  }
  ClosePipe();
  gResetLength = 0;
  gSessionOpen = false;
}

}  // namespace korvaldo::platform
