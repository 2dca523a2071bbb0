// The computer's turn hooks paced for the fast search, which tries tens of
// millions of moves a second. For the first few thousand moves of a search
// every keyboard check (every fourth move) looks at the events and reads the
// terminal, as with the turn's own hooks (a short search costs next to
// nothing more for it, and a key pressed as the computer starts thinking is
// taken at once). After that the events are looked at every 256 moves, and
// the keyboard check acts only when a key or a quit is waiting, or when the
// thinking-time limit has passed with a best move in hand. The EVALS
// figure (a formatted print of some microseconds) is written into the screen
// model every 64 moves at first, then once in 65536 (a few milliseconds; the
// screen is shown every 30 ms at most), and before anything that stops to
// show the screen (a keyboard check that acts, a new best move, the trace's
// key wait), at every board the trace draws, and by the turn at the end.
#pragma once

#include <cstdint>

#include "engine/poll_gate.h"
#include "engine/search_state.h"
#include "platform/console.h"
#include "rules/board.h"
#include "ui/context.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

template <class Inner>
class PacedHooks {
 public:
  // The events are looked at from the keyboard check, which the search makes
  // at every fourth move: checks between two looks (the console then reads
  // the clock, and pumps every few milliseconds), and looks between two
  // writes of the EVALS figure, first at the start of a search, then once
  // the pace has set in.
  static constexpr int kEagerChecksPerCount = 16;
  static constexpr int kChecksPerLook = 64;
  static constexpr int kLooksPerCount = 256;
  // Keyboard checks before the pace sets in.
  static constexpr int kEagerChecks = 1024;

  // s is the search's state, whose evaluation count the figure shows; the
  // thinking-time limit is the inner hooks' deadline.
  PacedHooks(ui::Ui& ui, Inner& inner, const SearchState& s)
      : inner_(inner),
        console_(ui.console),
        quitRequested_(ui.session.quitRequested),
        diagLevel_(ui.settings.diagLevel),
        state_(s),
        deadline_(inner.Deadline()) {
    NoteWaiting();
  }

  void DiscardKeys() {
    inner_.DiscardKeys();
    NoteWaiting();
  }
  void Poll() {}
  void CheckInterrupt(SearchState& s) {
    if (look_.Due([this] { return console_.Now(); })) Look();
    // Keys and a quit come in only with a look at the events: nothing has
    // come since the last one.
    if (!waiting_) return;
    ShowCount();
    inner_.CheckInterrupt(s);
    NoteWaiting();
  }
  void OnEvaluated(const SearchState&) {}
  void ClearBestLine() { inner_.ClearBestLine(); }
  void ShowBestLine(const SearchState& s, int lastPly) {
    ShowCount();
    inner_.ShowBestLine(s, lastPly);
  }
  // What the inner hooks read, as the last look at the events left it: only
  // the events' handlers change it.
  int DiagLevel() { return diag_; }
  // The trace is watched board by board: the figure keeps up with it.
  void ShowPlyBoard(const rules::Position& board) {
    ShowCount();
    inner_.ShowPlyBoard(board);
  }
  void TraceMove(const SearchState& s, int flag, int ply, int side, int index, int count, int r,
                 int c, int nr, int nc, bool ok) {
    inner_.TraceMove(s, flag, ply, side, index, count, r, c, nr, nc, ok);
  }
  void ShowWindow(const SearchState& s, int ply) { inner_.ShowWindow(s, ply); }
  void ShowNodeResult(const SearchState& s, int ply) { inner_.ShowNodeResult(s, ply); }
  void HighlightTrace(int mode, int ply) { inner_.HighlightTrace(mode, ply); }
  void ReportProblem(int side, int ply, int index, int count, int r, int c, int nr, int nc,
                     int cellFrom, int cellTo) {
    inner_.ReportProblem(side, ply, index, count, r, c, nr, nc, cellFrom, cellTo);
  }
  void WaitKey() {
    ShowCount();
    inner_.WaitKey();
    NoteWaiting();
  }

 private:
  void Look() {
    if (--looksToCount_ <= 0) {
      looksToCount_ = looksPerCount_;
      ShowCount();
    }
    inner_.Poll();
    if (eager_ && ++eagerChecks_ == kEagerChecks) {
      eager_ = false;
      look_.SetPace(kChecksPerLook, kChecksPerLook);
      looksPerCount_ = kLooksPerCount;
    }
    NoteWaiting();
  }

  // After a look at the events: whether the keyboard check has something to
  // act on (anything, while every check still reads the terminal itself),
  // and the diagnostics level the events' handlers may have changed.
  void NoteWaiting() {
    waiting_ = eager_ || quitRequested_ || console_.KeyQueued() || TimeIsUp();
    diag_ = diagLevel_;
  }
  // The limit stops the search only once it has a move to play.
  [[nodiscard]] bool TimeIsUp() const {
    return state_.chosenMove.InUse() && console_.Now() >= deadline_;
  }

  // Writes the figure when it changed since it was last written.
  void ShowCount() {
    if (state_.evalCount == shown_) return;
    shown_ = state_.evalCount;
    inner_.ShowFinalCount(state_);
  }

  Inner& inner_;
  const platform::Console& console_;
  const bool& quitRequested_;
  const int& diagLevel_;
  const SearchState& state_;
  const double deadline_;
  std::int64_t shown_ = 0;
  // At first every keyboard check is a look at the events, and every 16th
  // look writes the figure.
  bool eager_ = true;
  bool waiting_ = true;
  int diag_ = 0;
  int eagerChecks_ = 0;
  // The look at the events: the same gate as the turn's own hooks and the
  // pool's waits, its clock read at every check at first and at every 64th
  // once the pace has set in, and a look due then at the latest (at tens of
  // millions of moves a second that comes long before the interval: the
  // inner hooks' gate, which the look passes through, pumps by the time).
  PollGate look_{Inner::kPumpInterval, 1, 1};
  int looksPerCount_ = kEagerChecksPerCount;
  int looksToCount_ = 1;
};

}  // namespace korvaldo::turn
