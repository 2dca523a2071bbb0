// A World for the match's operations: the services and state of the
// interface, plus the search state and the match state, bundled as the
// context the match works with. The display starts as a colour display with
// the built-in defaults.
#pragma once

#include <memory>
#include <vector>

#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "match/match_state.h"
#include "support/world.h"

namespace korvaldo::testing {

// Keeps the frequency of every note played.
struct NoteLog final : platform::SoundOutput {
  std::vector<double>* notes;
  explicit NoteLog(std::vector<double>* n) : notes(n) {}
  void Note(double hz, double) override { notes->push_back(hz); }
};

struct MatchWorld : World {
  engine::SearchState search;
  match::MatchState state;
  engine::SearchPool pool{1};  // the computer's search on this thread, with its table
  match::MatchContext m{ui, search, state, pool};

  std::vector<double> notes;  // every note queued, rests as 0

  MatchWorld() {
    settings.level = 1;
    mouse.mouseAvail = true;
    sound.AddOutput(std::make_unique<NoteLog>(&notes));
  }

  [[nodiscard]] int NotesOf(double hz) const {
    int n = 0;
    for (double f : notes) n += f == hz ? 1 : 0;
    return n;
  }

  // The attribute of a screen cell as foreground and background.
  [[nodiscard]] int Fg(int row, int col) const { return screen.AttrAt(row, col) & 0x8F; }
  [[nodiscard]] int Bg(int row, int col) const { return (screen.AttrAt(row, col) >> 4) & 7; }
};

}  // namespace korvaldo::testing
