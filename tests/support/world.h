// A fresh set of services and state for a test: a virtual clock, a scripted
// terminal, the text screen, the console, the sound queue, and the shared
// state, with the ui bundle of references over them.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/scripted_terminal.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "ui/context.h"

namespace korvaldo::testing {

struct World {
  platform::VirtualClock clock;
  platform::ScriptedTerminal terminal{clock};
  platform::TextScreen screen;
  platform::Console console{screen, terminal, clock};
  platform::Sound sound{clock};
  rules::Rng rng{12345};
  ui::Settings settings;
  rules::BoardShape shape{6, 8, false, false};
  rules::GameState game;
  rules::Plies plies;
  ui::MouseState mouse;
  ui::Session session;
  ui::Ui ui{screen, console, sound, rng, settings, shape, game, plies, mouse, session};

  // The text of a screen row, columns from..to (1-based, inclusive).
  [[nodiscard]] std::string Row(int row, int from = 1, int to = platform::kScreenCols) const {
    return std::string(screen.RowText(row).substr(static_cast<std::size_t>(from - 1),
                                                  static_cast<std::size_t>(to - from + 1)));
  }
};

}  // namespace korvaldo::testing
