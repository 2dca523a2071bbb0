// The search's hooks in the computer's turn: events pumped cheaply at every
// move tried, the keyboard check with the thinking-time limit, the notice of
// a long think, the EVALS and best-move read-outs, and the diagnostics trace
// at the level the settings give.
#pragma once

#include "engine/poll_gate.h"
#include "engine/search_state.h"
#include "platform/console.h"
#include "turn/computer_move.h"
#include "turn/readouts.h"
#include "ui/board_view.h"
#include "ui/context.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

class TurnHooks {
 public:
  // The search's poll hook pumps the events this often (seconds)...
  static constexpr double kPumpInterval = 0.004;
  // ...or after this many calls, whichever comes first.
  static constexpr int kCallsPerPump = 256;

  // deadline: the monotonic time from which the thinking-time limit stops
  // the search at its best move so far (kForever: no limit); think: what
  // the search is for, which the Esc question asks after.
  explicit TurnHooks(ui::Ui& ui, double deadline = platform::kForever, Think think = Think::kMove)
      : ui_(ui), evals_(ui), deadline_(deadline), think_(think) {}

  // The notice of a long think, checked with the events (none: no notice).
  void SetNotice(LongThinkNotice* notice) { notice_ = notice; }

  void DiscardKeys() { ui_.console.DiscardKeys(); }
  void Poll() {
    if (gate_.Due([this] { return ui_.console.Now(); })) ui_.console.Pump();
    if (notice_ != nullptr) notice_->Check();
  }
  void CheckInterrupt(SearchState& s) {
    if (notice_ != nullptr) notice_->Check();
    turn::CheckInterrupt(ui_, s, think_);
    if (!s.searchAbort) CheckThinkingTime(ui_, s, deadline_);
  }
  [[nodiscard]] double Deadline() const { return deadline_; }
  void OnEvaluated(const SearchState& s) { evals_.Bump(s.evalCount); }
  void ClearBestLine() { turn::ClearBestLine(ui_); }
  void ShowBestLine(const SearchState& s, int lastPly) { turn::ShowBestLine(ui_, s, lastPly); }
  int DiagLevel() { return ui_.settings.diagLevel; }
  void ShowPlyBoard(const rules::Position& board) { turn::ShowPlyBoard(ui_, board); }
  void TraceMove(const SearchState&, int flag, int ply, int side, int index, int count, int r,
                 int c, int nr, int nc, bool ok) {
    turn::TraceMove(ui_, {ply, side, index, count, r, c, nr, nc}, flag == 1, ok);
  }
  void ShowWindow(const SearchState& s, int ply) { turn::ShowWindow(ui_, s, ply); }
  void ShowNodeResult(const SearchState& s, int ply) { turn::ShowNodeResult(ui_, s, ply); }
  void HighlightTrace(int mode, int ply) { ui::HighlightTraceLine(ui_, mode, ply); }
  void ReportProblem(int side, int ply, int index, int count, int r, int c, int nr, int nc,
                     int cellFrom, int cellTo) {
    ReportTryProblem(ui_, {ply, side, index, count, r, c, nr, nc}, cellFrom, cellTo);
  }
  void WaitKey() { (void)ui_.console.WaitKey(); }

  // The figure as it stands when the search is over.
  void ShowFinalCount(const SearchState& s) {
    if (s.evalCount > 0) evals_.Show(s.evalCount);
  }

 private:
  ui::Ui& ui_;
  EvalReadout evals_;
  double deadline_;
  Think think_;
  LongThinkNotice* notice_ = nullptr;
  // The events are pumped every few milliseconds, or after so many calls.
  PollGate gate_{kPumpInterval, 1, kCallsPerPump};
};

}  // namespace korvaldo::turn
