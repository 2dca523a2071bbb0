// The computer's whole turn: the search on the real position with its
// read-outs, the minimum thinking time, the random fallback move, and playing
// the move; and the keyboard check through which the user stops the search.
#pragma once

#include "engine/search_state.h"
#include "ui/context.h"

namespace korvaldo::engine {

class SearchPool;

// Plays the computer's move for the side to move on ui.game.gamePosition, or
// returns with s.searchAbort set and s.stopReason 1 (Esc), 2 (game aborted)
// or 3 (quit confirmed). Never answers before ui.settings.moveDelay seconds
// have passed since it started, unless the user accepted the best move so far.
// With a pool of several threads the search runs on its workers while this
// thread keeps the events, the keyboard checks and the read-outs going (the
// one-thread search runs instead while the diagnostics trace is on).
void ComputerMove(ui::Ui& ui, SearchState& s, SearchPool* pool = nullptr);

// Called by the search at the first move it tries and every fourth after: a
// confirmed quit stops it; of the keyboard, Esc stops it (offering the best
// move so far when there is one), "!" asks whether to abort the game; any
// other key is dropped.
void CheckInterrupt(ui::Ui& ui, SearchState& s);

}  // namespace korvaldo::engine
