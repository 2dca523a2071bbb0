// Wires the real services together and runs the program. For now it opens
// the terminal, shows a placeholder screen and waits for one key.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/text_screen.h"

namespace {

using korvaldo::platform::kScreenCols;

void Centre(korvaldo::platform::TextScreen& screen, int row, std::string_view text) {
  screen.Locate(row, (kScreenCols - static_cast<int>(text.size())) / 2 + 1);
  screen.Print(text);
}

// The command-line letters are read anywhere in the text, in either case.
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
  namespace platform = korvaldo::platform;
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
  console.WaitKey();
  terminal.Close();
  return 0;
}
