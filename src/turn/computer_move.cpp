// The computer's turn and the keyboard check during its search.
#include "turn/computer_move.h"

#include <string_view>

#include "engine/fast_search.h"
#include "engine/ordered_search.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "platform/key.h"
#include "rules/movegen.h"
#include "turn/turn_hooks.h"
#include "turn/turn_hooks_paced.h"
#include "ui/apply_move.h"
#include "ui/board_view.h"
#include "ui/message.h"
#include "ui/sound_cues.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

namespace {
constexpr std::string_view kAcceptQuestion = "ACCEPT CURRENT BEST MOVE (Y/N)? ";
constexpr std::string_view kShowQuestion = "SHOW THE BEST MOVE SO FAR (Y/N)? ";
constexpr std::string_view kAbortTune = "MBMLT255L64O3G#GF#FEDC";

// The turn's hooks for the search on several threads, called on this thread
// about every millisecond: the events are pumped (every time: the calls are
// already that far apart), the EVALS figure shows the work done so far, and
// the keyboard check and the thinking-time limit may stop the workers.
class TurnObserver final : public SearchObserver {
 public:
  TurnObserver(ui::Ui& ui, TurnHooks& hooks) : console_(ui.console), hooks_(hooks) {}
  void DiscardKeys() override { hooks_.DiscardKeys(); }
  void Poll(SearchState& s) override {
    console_.Pump();
    hooks_.ShowFinalCount(s);
    hooks_.CheckInterrupt(s);
  }
  void ClearBestLine() override { hooks_.ClearBestLine(); }
  void ShowBestLine(const SearchState& s, int lastPly) override {
    hooks_.ShowFinalCount(s);
    hooks_.ShowBestLine(s, lastPly);
  }

 private:
  platform::Console& console_;
  TurnHooks& hooks_;
};
}  // namespace

void CheckInterrupt(ui::Ui& ui, SearchState& s, Think think) {
  if (ui.session.quitRequested) {
    s.stopReason = StopReason::kQuit;
    s.searchAbort = true;
    return;
  }
  const platform::Key key = ui.console.ReadKey();
  if (key.Empty()) return;
  if (key.IsChar() && key.code == platform::kEsc) {
    s.stopReason = StopReason::kEsc;
    if (s.chosenMove.InUse()) {
      // The question goes to the line of the side that is not thinking. A
      // hint's question is taken down again: that line keeps what it showed
      // (the other side's last move, or the notice of a long think).
      const int other = rules::Opponent(ui.game.sideToMove);
      const ui::ScreenPos at = ui::MessageLinePos(ui, other);
      ui::LineBuffers line;
      if (think == Think::kHint) ui::SaveRestoreLine(ui, at.row, at.col, line, 1);
      ui::ShowMessage(ui, other, think == Think::kHint ? kShowQuestion : kAcceptQuestion,
                      ui::MessageStyle::kBright);
      ui::ToneThenRest(ui, 1900, 1);
      ui::WaitMusicDone(ui);
      if (ui::AskYesNo(ui, true) == 'Y') s.stopReason = StopReason::kAcceptBest;
      if (think == Think::kHint) {
        ui::SaveRestoreLine(ui, at.row, at.col, line, 2);
      } else {
        ui::ShowMessage(ui, other, "", ui::MessageStyle::kBright);
      }
      if (ui.session.quitRequested) {
        // The quit ended the question; it is acted on at once.
        s.stopReason = StopReason::kQuit;
        s.searchAbort = true;
        return;
      }
    }
    ui::ToneThenRest(ui, 1666, 0.5);
    ui::WaitMusicDone(ui);
    s.searchAbort = true;
    return;
  }
  if (key.Is('!')) {
    if (ui::AskAbort(ui) == 'Y') {
      ui::PlayMusic(ui, kAbortTune);
      ui::WaitMusicDone(ui);
      s.stopReason = StopReason::kAbortGame;
      s.searchAbort = true;
    }
  }
  // Any other key is dropped.
}

void CheckThinkingTime(const ui::Ui& ui, SearchState& s, double deadline) {
  if (s.chosenMove.InUse() && ui.console.Now() >= deadline) {
    s.stopReason = StopReason::kTimeLimit;
    s.searchAbort = true;
  }
}

namespace {

// The search for the side to move on the real position, with its read-outs
// and the thinking-time limit counted from thinkStart; the board is drawn
// again afterwards (the trace may have drawn its own boards over it). The
// ordered search, unless the literal order was asked for or the diagnostics
// trace is on (the trace follows the literal one-thread search). The ordered
// search, with a pool of several threads, runs on its workers while this
// thread keeps the events going; on one thread it uses the pool's table. The
// literal order's search always runs on this thread. A long think says on
// the other side's line how to end it (think: the computer's move, or a hint).
void SearchRealPosition(ui::Ui& ui, SearchState& s, double thinkStart, Think think,
                        SearchPool& pool) {
  s.searchAbort = false;
  ClearSearchResult(s);
  s.level = ui.settings.level;
  rules::LoadPosition(ui.shape, ui.plies, ui.game.gamePosition, ui.game.sideToMove);
  const double deadline =
      ui.settings.thinkLimit > 0 ? thinkStart + ui.settings.thinkLimit : platform::kForever;
  TurnHooks hooks(ui, deadline, think);
  LongThinkNotice longThink(ui, thinkStart,
                            think == Think::kHint ? kLongHintNotice : kLongThinkNotice);
  hooks.SetNotice(&longThink);
  PacedHooks paced(ui, hooks, s);
  {
    // The search writes EVALS only now and then; every frame the player sees
    // carries the count of that moment. The guard removes the handler however
    // the search is left (a request to terminate ends the run from inside it).
    struct RefreshGuard {
      platform::Console& console;
      ~RefreshGuard() { console.SetBeforeRefresh({}); }
    } guard{ui.console};
    ui.console.SetBeforeRefresh([&hooks, &s] { hooks.ShowFinalCount(s); });
    if (ui.settings.diagLevel != 0 || ui.settings.literalSearch) {
      FastSearchBestMove(ui.shape, ui.plies, ui.rng, s, paced);
    } else if (pool.Threads() > 1) {
      TurnObserver observer(ui, hooks);
      pool.SearchOrdered(ui.shape, ui.plies, ui.rng, s, observer);
    } else {
      OrderedSearchBestMove(ui.shape, ui.plies, ui.rng, s, paced, pool.Tables());
    }
  }
  longThink.TakeDown();
  hooks.ShowFinalCount(s);
  ui::DrawBoard(ui, ui.game.gamePosition);
}

// The search chose nothing (the lowest level early in a game): the first
// move of a fresh listing, which is in random order; when the listing is
// empty, one of the moves that punch the square the piece leaves.
void FallBackMove(ui::Ui& ui, SearchState& s) {
  if (s.chosenMove.InUse()) return;
  rules::CopyPly(ui.plies, 1);
  if (rules::GenerateMoves(ui.shape, ui.plies, 1, ui.rng) > 0) {
    s.chosenMove = ui.plies.moveList[1][1];
  } else if (const int n = rules::ListMovesPunchingTheSquareLeft(
                 ui.shape, ui.game.gamePosition, ui.game.sideToMove, ui.plies.moveList[1]);
             n > 0) {
    s.chosenMove = ui.plies.moveList[1][ui.rng.RandomInt(n)];
  }
}

}  // namespace

ComputerOutcome StopOutcome(const SearchState& s) {
  if (!s.searchAbort) return ComputerOutcome::kNoMove;
  switch (s.stopReason) {
    case StopReason::kEsc:
      return ComputerOutcome::kStartAgain;
    case StopReason::kAbortGame:
      return ComputerOutcome::kAbortGame;
    case StopReason::kQuit:
      return ComputerOutcome::kQuit;
    default:
      return ComputerOutcome::kNoMove;
  }
}

ComputerOutcome ComputerMove(ui::Ui& ui, SearchState& s, SearchPool& pool) {
  // The minimum thinking time runs on the monotonic clock: a wait measured on
  // the time of day would end at once across midnight.
  const double thinkStart = ui.console.Now();
  SearchRealPosition(ui, s, thinkStart, Think::kMove, pool);
  const bool timeUp = s.searchAbort && s.stopReason == StopReason::kTimeLimit;
  if (s.searchAbort && s.stopReason != StopReason::kAcceptBest && !timeUp) return StopOutcome(s);

  // An accepted best move skips the wait; one the limit stopped at does not.
  if (timeUp) s.searchAbort = false;
  while (!s.searchAbort && ui.console.Now() - thinkStart < ui.settings.moveDelay) {
    ui.console.Idle(thinkStart + ui.settings.moveDelay);
  }
  s.searchAbort = false;

  FallBackMove(ui, s);
  if (s.chosenMove.InUse()) {
    ui.game.chosenMove = s.chosenMove;
    ui.game.chosenScore = s.chosenScore;
    ui::ApplyMove(ui, ui::Mover::kComputer);
    return ComputerOutcome::kMoved;
  }
  if (s.lastDiagLevel > 0) {
    ui::ClearStatusLine(ui);
    ui.screen.Locate(ui::statusRow, 1);
    ui.screen.Print("NO MOVE FOUND");
    (void)ui.console.WaitKey();
  }
  return ComputerOutcome::kNoMove;
}

std::optional<rules::Move> HintMove(ui::Ui& ui, SearchState& s, SearchPool& pool) {
  SearchRealPosition(ui, s, ui.console.Now(), Think::kHint, pool);
  if (s.searchAbort && s.stopReason != StopReason::kAcceptBest &&
      s.stopReason != StopReason::kTimeLimit) {
    return std::nullopt;
  }
  s.searchAbort = false;
  FallBackMove(ui, s);
  if (!s.chosenMove.InUse()) return std::nullopt;
  return s.chosenMove;
}

}  // namespace korvaldo::turn
