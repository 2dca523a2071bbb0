// The program object: it owns every service and every piece of state of a
// run (the text screen, the console, the sound queue, the random generator,
// the settings, the board shape, the game, the per-ply scratch, the mouse,
// the session, the search state and the match), runs start-up and the match,
// and ends when the quit sequence does. main builds it around the real
// terminal and clock; tests build it around a scripted terminal and a virtual
// clock. It can be neither copied nor moved: the handlers it registers hold
// references into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "match/match_state.h"
#include "match/replay.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "ui/context.h"

namespace korvaldo::match {

struct ProgramOptions {
  std::string commandLine;            // the letters C, M, S, D anywhere, either case
  bool monochromeAdapter = false;     // the display cannot show colours
  std::optional<std::uint64_t> seed;  // a fixed seed makes the run reproducible
  std::string dataDir;                // where the data files live; empty: the current directory
  int thinkLimit = 0;                 // seconds the computer may think per move; 0: no limit
  bool literalSearch = false;         // the search in the listing's order, not the ordered one
  bool plainBoard = false;            // the board without its row and column numbers
  int threads = 1;                    // threads the computer's search runs on
  // A recorded game to watch before anything is played; P plays on from it,
  // once it has the folder's lock.
  std::optional<ReplaySource> replay;
  FolderLockHooks folderLock;
};

// The exit status after a request to terminate (SIGTERM, SIGHUP, SIGQUIT, the terminal gone).
inline constexpr int kTerminatedExitCode = 0;

class Program {
 public:
  Program(platform::Terminal& terminal, platform::Clock& clock, ProgramOptions options);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&&) = delete;
  Program& operator=(Program&&) = delete;

  // Start-up, then the match (after the replay, when one is asked for, and
  // only when the player plays on from it), until the quit sequence or a request to
  // terminate ends the run; the exit status.
  int Run();

  // Outputs added here hear every note (the sound device, a WAV recorder).
  [[nodiscard]] platform::Sound& Sound() { return sound_; }

  // For tests and main: the state of the run.
  [[nodiscard]] const platform::TextScreen& Screen() const { return screen_; }
  [[nodiscard]] const ui::Settings& Settings() const { return settings_; }
  [[nodiscard]] const rules::BoardShape& Shape() const { return shape_; }
  [[nodiscard]] const rules::GameState& Game() const { return game_; }
  [[nodiscard]] const MatchState& Match() const { return match_; }
  [[nodiscard]] const ui::Session& Session() const { return session_; }

 private:
  void StartUp();

  platform::Clock& clock_;
  ProgramOptions options_;
  platform::TextScreen screen_;
  platform::Console console_;
  platform::Sound sound_;
  rules::Rng rng_;
  ui::Settings settings_;
  rules::BoardShape shape_;
  rules::GameState game_;
  rules::Plies plies_;
  ui::MouseState mouse_;
  ui::Session session_;
  engine::SearchState search_;
  engine::SearchPool pool_;
  MatchState match_;
  ui::Ui ui_;
  MatchContext context_;
};

}  // namespace korvaldo::match
