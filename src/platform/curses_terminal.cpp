// The curses terminal: start-up checks and modes, rendering of the text
// screen with its colour schemes and glyphs, reading and decoding input,
// signals, suspend and resume, a terminal too small for the screen, and
// giving the terminal back.
//
// Curses only draws. Input is read from stdin with read() and decoded by
// InputDecoder, so keypad mode stays off and the escape delay is our own.
#include "platform/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>

#include "platform/cell_style.h"
#include "platform/codepage.h"
#include "platform/input_decoder.h"
#include "platform/terminal_session.h"

// Curses last: term.h defines macros such as lines, columns and buttons.
#include <curses.h>
#include <term.h>

namespace korvaldo::platform {

namespace {

// Mouse reporting: button presses and releases (1000), every motion (1003,
// for the hovering pointer), in the SGR encoding (1006).
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";

// How long an unfinished escape sequence is held for its remaining bytes.
constexpr double kDefaultEscapeTimeout = 0.050;

void WriteRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// A string capability of the current terminal, empty when it has none.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// ESCDELAY in milliseconds when the user set it, as curses programs honour it.
double EscapeTimeout() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeTimeout;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  if (*end != '\0' || ms < 0) return kDefaultEscapeTimeout;
  return static_cast<double>(std::min(ms, 10000L)) / 1000.0;
}

}  // namespace

struct CursesTerminal::State {
  explicit State(const Clock& c) : clock(c) {}

  const Clock& clock;
  std::unique_ptr<TerminalSession> session;
  SCREEN* screen = nullptr;
  InputDecoder decoder;
  std::deque<InputEvent> queued;
  ColourScheme colours = ColourScheme::Mono;  // the best the terminal can show
  double escapeTimeout = kDefaultEscapeTimeout;
  double lastBytesAt = 0;
  bool utf8 = false;
  bool open = false;
  bool mouseOn = false;
  bool mouseSeen = false;  // a report came, so the pointer's cell is known
  bool gone = false;       // stdin hung up: never polled again
  bool tooSmall = false;   // the size message is showing
  bool fullRedraw = false;
  // The cells outside the 80 x 25 screen, painted in the border colour: the
  // colour and scheme they show (-1: not painted since the terminal was cleared).
  int borderShown = -1;
  bool caretShown = false;  // the terminal's cursor is on

  [[nodiscard]] double Now() const { return clock.Monotonic(); }

  void ServiceSignals();
  bool ReadInput();
  void UpdateSize();
  void Suspend();
  void Reenter();
  void DrawTooSmall(int rows, int cols) const;
  void DrawCell(int y, int x, Cell cell, ColourScheme scheme) const;
  void DrawBorder(int rows, int cols, int colour, ColourScheme scheme);
  void ShowCaret(bool on, int row, int col);
};

namespace {

// The open terminal, so that a std::exit anywhere still gives it back.
CursesTerminal* gLive = nullptr;

void RestoreAtExit() {
  if (gLive != nullptr) gLive->Close();
}

}  // namespace

void CursesTerminal::State::ServiceSignals() {
  const SignalNews news = session->TakeNews();
  if (news.interrupt) queued.push_back(InputEvent::Of(InputEvent::Kind::Interrupt));
  if (news.terminate) queued.push_back(InputEvent::Of(InputEvent::Kind::Terminate));
  if (news.stop) {
    Suspend();
  } else if (news.resumed) {
    // Continued after a stop that was not ours (SIGSTOP): take the terminal again.
    Reenter();
  }
  if (news.resize || news.stop || news.resumed) {
    UpdateSize();
    queued.push_back(InputEvent::Of(InputEvent::Kind::Resize));
  }
}

bool CursesTerminal::State::ReadInput() {
  if (gone) return false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if ((p.revents & POLLIN) != 0) {
    std::array<char, 4096> buf{};
    const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
    if (n > 0) {
      decoder.Feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
      lastBytesAt = Now();
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  } else if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
    return false;
  }
  // End of input, a read error such as EIO, or a hang-up: the terminal is gone.
  gone = true;
  queued.push_back(InputEvent::Of(InputEvent::Kind::Terminate));
  return false;
}

void CursesTerminal::State::UpdateSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      is_term_resized(ws.ws_row, ws.ws_col)) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  fullRedraw = true;
}

void CursesTerminal::State::Suspend() {
  if (mouseOn) WriteRaw(kMouseOff);
  endwin();
  session->StopProcess();
  Reenter();
}

void CursesTerminal::State::Reenter() {
  reset_prog_mode();
  clearok(curscr, TRUE);
  refresh();
  curs_set(0);
  leaveok(stdscr, TRUE);
  caretShown = false;  // shown again by the next frame when a prompt waits
  if (mouseOn) WriteRaw(kMouseOn);
}

void CursesTerminal::State::DrawTooSmall(int rows, int cols) const {
  erase();
  // Keys are not the game's while this shows; Ctrl-C still ends it.
  const std::array<std::string, 3> lines_ = {
      "KORVALDO needs a terminal of " + std::to_string(kScreenCols) + " x " +
          std::to_string(kScreenRows) + ".",
      "This one is " + std::to_string(cols) + " x " + std::to_string(rows) + ".",
      "CTRL-C QUITS",
  };
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int y = std::clamp(rows / 2 - 1 + static_cast<int>(i), 0, std::max(rows - 1, 0));
    const int x = std::max(0, (cols - static_cast<int>(lines_[i].size())) / 2);
    mvaddnstr(y, x, lines_[i].c_str(), std::max(cols - x, 0));
  }
  refresh();
}

void CursesTerminal::State::DrawCell(int y, int x, Cell cell, ColourScheme scheme) const {
  const CellStyle st = StyleOf(cell.attr, scheme);
  attr_t a = A_NORMAL;
  if (st.bold) a |= A_BOLD;
  if (st.blink) a |= A_BLINK;
  if (st.underline) a |= A_UNDERLINE;
  if (st.reverse) a |= A_REVERSE;
  const std::uint8_t ch = st.hidden ? ' ' : cell.ch;
  // The bottom-right cell reports an error (the cursor cannot advance)
  // but is drawn all the same.
  if (utf8) {
    const std::array<wchar_t, 2> glyph = {static_cast<wchar_t>(GlyphOf(ch)), L'\0'};
    cchar_t cc{};
    setcchar(&cc, glyph.data(), a, static_cast<short>(st.pair), nullptr);
    mvadd_wch(y, x, &cc);
  } else {
    mvaddch(y, x,
            static_cast<chtype>(static_cast<unsigned char>(AsciiOf(ch))) | a |
                static_cast<chtype>(COLOR_PAIR(st.pair)));
  }
}

// A terminal larger than the screen shows the screen at its top-left corner;
// the rest is the border, as around a PC's text screen. Painted only when its
// colour changed or the terminal was cleared: curses keeps what it shows.
void CursesTerminal::State::DrawBorder(int rows, int cols, int colour, ColourScheme scheme) {
  const int shown = colour + 8 * static_cast<int>(scheme);
  if (shown == borderShown) return;
  borderShown = shown;
  const Cell blank{' ', MakeAttribute(0, colour)};
  for (int y = 0; y < rows; ++y) {
    for (int x = y < kScreenRows ? kScreenCols : 0; x < cols; ++x) DrawCell(y, x, blank, scheme);
  }
}

// The terminal's own cursor, where a prompt waits for typed input.
void CursesTerminal::State::ShowCaret(bool on, int row, int col) {
  if (on) {
    leaveok(stdscr, FALSE);
    move(row - 1, col - 1);
    if (!caretShown) curs_set(1);
  } else if (caretShown) {
    curs_set(0);
    leaveok(stdscr, TRUE);
  }
  caretShown = on;
}

CursesTerminal::CursesTerminal(std::unique_ptr<State> state) : s_(std::move(state)) {}

CursesTerminal::~CursesTerminal() {
  Close();
}

void CursesTerminal::Close() {
  if (!s_ || !s_->open) return;
  State& s = *s_;
  s.open = false;
  if (s.mouseOn) WriteRaw(kMouseOff);
  s.mouseOn = false;
  endwin();
  delscreen(s.screen);
  s.screen = nullptr;
  s.session->Close();
  if (gLive == this) gLive = nullptr;
}

bool CursesTerminal::WaitInput(double monotonicDeadline) {
  State& s = *s_;
  if (s.open && !s.queued.empty()) return true;
  double until = monotonicDeadline;
  if (s.open && s.decoder.Holding() == InputDecoder::Held::Partial) {
    until = std::min(until, s.lastBytesAt + s.escapeTimeout);
  }
  int timeoutMs = -1;  // no deadline: wait for input only
  if (std::isfinite(until)) {
    const double ms = std::ceil((until - s.Now()) * 1000.0);
    timeoutMs = ms <= 0 ? 0 : ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
  }
  std::array<pollfd, 2> fds{};
  nfds_t count = 0;
  if (s.open) {
    fds[count++] = {s.session->WakeFd(), POLLIN, 0};
    if (!s.gone) fds[count++] = {STDIN_FILENO, POLLIN, 0};
  }
  // EINTR counts as "may be ready": the signal's news is read next.
  return poll(fds.data(), count, timeoutMs) != 0;
}

std::optional<InputEvent> CursesTerminal::ReadEvent() {
  State& s = *s_;
  if (!s.open) return std::nullopt;
  s.ServiceSignals();
  // While the terminal is too small the player sees only the size message:
  // keys and clicks are not the game's then, and are dropped.
  int rows = 0;
  int cols = 0;
  getmaxyx(stdscr, rows, cols);
  const bool blind = rows < kScreenRows || cols < kScreenCols;
  // Ctrl-C on the size message ends the program: no question the player
  // cannot see is opened behind it.
  const auto seen = [blind](InputEvent e) {
    if (blind && e.kind == InputEvent::Kind::Interrupt) e.kind = InputEvent::Kind::Terminate;
    return e;
  };
  for (;;) {
    if (!s.queued.empty()) break;
    if (auto e = s.decoder.Next()) {
      if (e->kind == InputEvent::Kind::Key && blind) continue;
      // Clicks from a mouse never switched on are not the game's either.
      if (e->kind == InputEvent::Kind::Mouse) {
        if (!s.mouseOn || blind || s.tooSmall) continue;
        s.mouseSeen = true;
      }
      return seen(*e);
    }
    if (!s.ReadInput()) break;
  }
  switch (s.decoder.Holding()) {
    case InputDecoder::Held::LoneEsc:
      // Nothing followed it in the same burst: the Esc key, at once.
      if (auto esc = s.decoder.Flush(); esc && !blind) return esc;
      break;
    case InputDecoder::Held::Partial:
      if (s.Now() - s.lastBytesAt >= s.escapeTimeout) s.decoder.Flush();
      break;
    case InputDecoder::Held::Nothing:
      break;
  }
  if (s.queued.empty()) return std::nullopt;
  const InputEvent e = s.queued.front();
  s.queued.pop_front();
  return seen(e);
}

void CursesTerminal::Present(const TextScreen& screen, const PointerOverlay& pointer) {
  State& s = *s_;
  if (!s.open) return;
  int rows = 0;
  int cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (rows < kScreenRows || cols < kScreenCols) {
    s.ShowCaret(false, 1, 1);
    s.DrawTooSmall(rows, cols);
    s.tooSmall = true;
    return;
  }
  if (s.tooSmall) {
    s.tooSmall = false;
    s.fullRedraw = true;
    erase();
    s.borderShown = -1;
  }
  if (s.fullRedraw) {
    clearok(curscr, TRUE);
    s.fullRedraw = false;
    s.borderShown = -1;  // a new size: the border has other cells
  }
  // The pointer waits for the mouse's first report: until then its cell is unknown.
  const ColourScheme scheme = screen.ColourOutput() ? s.colours : ColourScheme::Mono;
  const bool showPointer = pointer.shown && s.mouseSeen;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      Cell cell = screen.CellAt(r, c);
      if (showPointer && pointer.row == r && pointer.col == c) cell = PointerCell(cell);
      s.DrawCell(r - 1, c - 1, cell, scheme);
    }
  }
  s.DrawBorder(rows, cols, screen.ColourOutput() ? screen.Border() : 0, scheme);
  s.ShowCaret(screen.CursorVisible(), screen.CursorRow(), screen.CursorCol());
  refresh();
}

int CursesTerminal::EnableMouse() {
  State& s = *s_;
  if (!s.open || Capability("kmous").empty()) return 0;
  if (!s.mouseOn) {
    s.mouseOn = true;
    WriteRaw(kMouseOn);
  }
  return 3;
}

bool CursesTerminal::ShowsColours() const {
  return s_->colours != ColourScheme::Mono;
}

std::optional<std::string> TerminalUnusable() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return std::string("KORVALDO needs a terminal: its standard input and output are not one.");
  }
  const char* termEnv = std::getenv("TERM");
  if (termEnv == nullptr || *termEnv == '\0') {
    return std::string("TERM is not set. Try TERM=xterm-256color.");
  }
  const std::string term = termEnv;
  // Look the terminal up quietly: curses would print its own complaint.
  int lookup = 0;
  bool usable = setupterm(term.c_str(), STDOUT_FILENO, &lookup) == OK;
  if (usable) {
    usable = !Capability("cup").empty();
    del_curterm(cur_term);
  }
  if (!usable) {
    return "The terminal type \"" + term +
           "\" (TERM) is unknown here or cannot move the cursor. Try TERM=xterm-256color.";
  }
  return std::nullopt;
}

std::variant<std::unique_ptr<CursesTerminal>, std::string> OpenCursesTerminal(const Clock& clock) {
  if (std::optional<std::string> problem = TerminalUnusable()) return *problem;
  const std::string term = std::getenv("TERM");

  auto opened = TerminalSession::Open(STDIN_FILENO, STDOUT_FILENO);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  auto state = std::make_unique<CursesTerminal::State>(clock);
  state->session = std::move(std::get<std::unique_ptr<TerminalSession>>(opened));

  SCREEN* screen = newterm(term.c_str(), stdout, stdin);
  if (screen == nullptr) {
    return "Cannot open the terminal \"" + term + "\". Try TERM=xterm-256color.";
  }
  set_term(screen);
  state->screen = screen;
  state->open = true;
  state->session->SetCrashReset(std::string(kMouseOff) + Capability("sgr0") + Capability("cnorm") +
                                Capability("rmkx") + Capability("rmcup"));

  cbreak();  // Ctrl-C still raises SIGINT
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from the raw bytes
  leaveok(stdscr, TRUE);
  curs_set(0);
  // Enter arrives as 13, Ctrl-S does not freeze the screen, and Ctrl-\ is
  // an ordinary byte rather than a quit signal.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();

  state->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  state->decoder = InputDecoder(state->utf8);
  static constexpr std::array<const char*, 10> kFunctionKeys = {"kf1", "kf2", "kf3", "kf4", "kf5",
                                                                "kf6", "kf7", "kf8", "kf9", "kf10"};
  for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
    state->decoder.AddSequence(Capability(kFunctionKeys[i]),
                               Key::Function(static_cast<int>(i) + 1));
  }
  state->decoder.AddSequence(Capability("kcuu1"), Key::Extended(scan::kUp));
  state->decoder.AddSequence(Capability("kcub1"), Key::Extended(scan::kLeft));
  state->decoder.AddSequence(Capability("kcuf1"), Key::Extended(scan::kRight));
  state->decoder.AddSequence(Capability("kcud1"), Key::Extended(scan::kDown));
  state->escapeTimeout = EscapeTimeout();

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > PairCount(ColourScheme::Colours16)) {
      // The default pair stays the terminal's own colours, for the monochrome look.
      use_default_colors();
      state->colours = ColourScheme::Colours16;
    } else if (COLORS >= 8 && COLOR_PAIRS > PairCount(ColourScheme::Colours8)) {
      state->colours = ColourScheme::Colours8;
    }
    for (int p = 1; p <= PairCount(state->colours); ++p) {
      const PairColours pc = ColoursOfPair(state->colours, p);
      init_pair(static_cast<short>(p), static_cast<short>(TerminalColour(pc.foreground)),
                static_cast<short>(TerminalColour(pc.background)));
    }
  }
  erase();
  refresh();

  std::unique_ptr<CursesTerminal> terminal(new CursesTerminal(std::move(state)));
  gLive = terminal.get();
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  return terminal;
}

}  // namespace korvaldo::platform
