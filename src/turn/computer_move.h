// The computer's whole turn: the search on the real position with its
// read-outs, the thinking-time limit, the minimum thinking time, the random
// fallback move, and playing the move; the same search giving a hint; and the
// keyboard check through which the user stops the search.
#pragma once

#include <optional>

#include "engine/search_state.h"
#include "rules/board.h"
#include "ui/context.h"

namespace korvaldo::engine {
class SearchPool;
}  // namespace korvaldo::engine

// The computer's turn works on the engine's search and its state.
namespace korvaldo::turn {
using namespace korvaldo::engine;

// How the computer's turn ended.
enum class ComputerOutcome {
  kMoved,       // its move is played
  kNoMove,      // it found no move to play
  kStartAgain,  // Esc, no best move accepted: the turn starts again for whoever plays it
  kAbortGame,   // the abort question answered yes: the game ends as a draw
  kQuit,        // a quit was confirmed
};

// What a search that stopped without a move to give means for the turn (the
// one reading of s.stopReason for that); kNoMove when it did not stop.
[[nodiscard]] ComputerOutcome StopOutcome(const SearchState& s);

// Plays the computer's move for the side to move on ui.game.gamePosition, or
// returns without one, s.searchAbort set and s.stopReason kEsc, kAbortGame
// (the game aborted) or kQuit (quit confirmed); the outcome says which. Never
// answers before ui.settings.moveDelay seconds have passed since it started,
// unless the user accepted the best move so far.
// With a thinking-time limit (ui.settings.thinkLimit seconds) the search
// stops at its best move so far once the limit has passed, or at its first
// best move after that. The search is the ordered one (ordered_search.h),
// which tries the likeliest moves first; with ui.settings.literalSearch, or
// while the diagnostics trace is on, the search in the listing's order, which
// runs on this thread. The ordered one, with a pool of several threads, runs
// on the pool's workers while this thread keeps the events, the keyboard
// checks and the read-outs going; on one thread it uses the pool's table.
ComputerOutcome ComputerMove(ui::Ui& ui, SearchState& s, SearchPool& pool);

// A hint for the side to move: the move the computer would play for it, found
// by the same search with the same read-outs, keys and thinking-time limit,
// but neither played nor waited for. Nothing when the search was stopped
// without a move to give (s.searchAbort stays set and s.stopReason says why:
// Esc with no best move accepted, the game aborted, or a quit confirmed).
[[nodiscard]] std::optional<rules::Move> HintMove(ui::Ui& ui, SearchState& s, SearchPool& pool);

// What the search thinks for: the computer's own move, or a hint.
enum class Think { kMove, kHint };

// Called by the search at the first move it tries and every fourth after: a
// confirmed quit stops it; of the keyboard, Esc stops it (offering the best
// move so far when there is one: to play it, or for a hint to show it), "!"
// asks whether to abort the game; any other key is dropped.
void CheckInterrupt(ui::Ui& ui, SearchState& s, Think think = Think::kMove);

// The thinking-time limit, checked with the keyboard: from the deadline
// (monotonic seconds) on, a search that has a best move stops with it
// (stopReason kTimeLimit), as Esc answered "Y" would, without asking.
void CheckThinkingTime(const ui::Ui& ui, SearchState& s, double deadline);

}  // namespace korvaldo::turn
