// A small program for the terminal tests: it opens the curses terminal the
// way the game does, shows a fixed screen with the mouse pointer (unless the
// command line holds the letter D), and ends at the first key. SIGTERM,
// SIGHUP and a closed terminal end it through the console's terminate
// handler, as in the game. The key "!" ends it with an uncaught exception,
// for the test of the crash path.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/text_screen.h"

namespace {

namespace platform = korvaldo::platform;

void Centre(platform::TextScreen& screen, int row, std::string_view text) {
  screen.Locate(row, (platform::kScreenCols - static_cast<int>(text.size())) / 2 + 1);
  screen.Print(text);
}

bool HasLetter(int argc, char** argv, char letter) {
  for (int i = 1; i < argc; ++i) {
    for (const char* p = argv[i]; *p != '\0'; ++p) {
      if ((*p | 0x20) == (letter | 0x20)) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  platform::SystemClock clock;
  platform::TextScreen screen;
  auto opened = platform::OpenCursesTerminal(clock);
  if (const auto* error = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "korvaldo: %s\n", error->c_str());
    return 1;
  }
  platform::CursesTerminal& terminal = *std::get<std::unique_ptr<platform::CursesTerminal>>(opened);
  platform::Console console(screen, terminal, clock);
  console.SetTerminateHandler([&terminal] {
    terminal.Close();
    std::exit(0);
  });

  screen.SetColour(15, 1);
  screen.Clear();
  screen.SetColour(14, 1);
  Centre(screen, 11, "KORVALDO");
  screen.SetColour(7, 1);
  Centre(screen, 14, "PRESS ANY KEY");
  if (!HasLetter(argc, argv, 'D') && console.EnableMouse() > 0) console.ShowPointer(true);
  if (console.WaitKey().Is('!')) throw std::runtime_error("the crash test");
  terminal.Close();
  return 0;
}
