// What the screen shows of the computer's thinking: the EVALS counter, the
// best-move display with its gain figure and line of play, and the
// diagnostics trace (the board of the ply being searched, one trace line per
// ply, the search windows, the value of every move searched, the report of a
// listed move that fails its check).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/search_state.h"
#include "rules/board.h"
#include "ui/board_view.h"
#include "ui/context.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

// "EVALS:#########" at column 1 of the message line row of the side to move,
// with what a wider figure shown before left after it blanked.
void ShowEvalCount(ui::Ui& ui, std::int64_t evalCount);

// Keeps the EVALS figure on the screen right at every leaf without
// formatting a number each time: between full prints, which come every
// thousandth leaf, only the last digits that changed are rewritten.
class EvalReadout {
 public:
  explicit EvalReadout(ui::Ui& ui) : ui_(ui) {}
  void Show(std::int64_t evalCount);
  // evalCount has just gone up by one.
  void Bump(std::int64_t evalCount) {
    if (evalCount % 1000 == 0 || evalCount <= 1 || evalCount > 999'999'999) {
      Show(evalCount);
      return;
    }
    BumpDigits(evalCount);
  }

 private:
  void BumpDigits(std::int64_t evalCount);
  ui::Ui& ui_;
  int row_ = 0;
};

// A long think says how to end it: once the computer has thought for
// kLongThinkSeconds, the message line of the side that is not thinking
// shows text ("ESC: PLAY THE BEST MOVE SO FAR", "ESC: STOP THE HINT") until
// something else is written there (the Esc question) or the think ends;
// then the line shows again what it showed before, unless the notice was
// replaced.
inline constexpr double kLongThinkSeconds = 10;
inline constexpr std::string_view kLongThinkNotice = "ESC: PLAY THE BEST MOVE SO FAR";
inline constexpr std::string_view kLongHintNotice = "ESC: STOP THE HINT";
class LongThinkNotice {
 public:
  // thinkStart: the monotonic time the think began.
  LongThinkNotice(ui::Ui& ui, double thinkStart, std::string_view text)
      : ui_(ui), due_(thinkStart + kLongThinkSeconds), text_(text) {}
  LongThinkNotice(const LongThinkNotice&) = delete;
  LongThinkNotice& operator=(const LongThinkNotice&) = delete;
  ~LongThinkNotice() { TakeDown(); }
  // Shows the notice once it is due (a clock read until then).
  void Check() {
    if (!shown_ && !done_ && ui_.console.Now() >= due_) Show();
  }
  void TakeDown();

 private:
  void Show();
  ui::Ui& ui_;
  double due_;
  std::string_view text_;
  bool shown_ = false;
  bool done_ = false;
  int side_ = 0;
  ui::LineBuffers saved_;
};

// Blanks the best-move slots of the side to move beside the board (slots 2
// to 10); slot 1, the message line, keeps the thinking notice.
void ClearBestLine(ui::Ui& ui);
// The best-move display for plies 1..lastPly: slot 1 reads
// "BEST MOVE (maxDepth - 1): " with the root's move and its gain figure, the
// later slots the rest of the best line; past the end of a line of play
// (s.lineOfPlay) they are blank.
void ShowBestLine(ui::Ui& ui, const SearchState& s, int lastPly);

// The gain figure of the root's best value: the value less the side to
// move's present static lead, as " (150)" or " (-35)".
[[nodiscard]] int GainOf(const ui::Ui& ui, int rootValue);

// Draws a ply's board image in place of the game board.
void ShowPlyBoard(ui::Ui& ui, const rules::Position& board);
// One step of the diagnostics trace: the move a ply's side tries, by its
// place in the ply's listing, from and to squares in board coordinates.
struct TraceStep {
  int ply = 0;
  int side = 0;
  int index = 0;
  int count = 0;
  int fromRow = 0, fromCol = 0;
  int toRow = 0, toCol = 0;
};
// The trace line of the step's ply: "W 2  5/37 3 4 -> 2 4 T" (side, ply,
// move index, move count, from and to squares, legal or not), in the side's
// bright colour when bright.
void TraceMove(ui::Ui& ui, const TraceStep& step, bool bright, bool ok);
// The window of ply p right of the board, on its trace line.
void ShowWindow(ui::Ui& ui, const SearchState& s, int ply);
// "L:## Q:###### LO:###### HI:###### BEST:######" on the status line.
void ShowNodeResult(ui::Ui& ui, const SearchState& s, int ply);
// A listed move that failed its legality check, on the status line, with
// the cells of its from and to squares.
void ReportTryProblem(ui::Ui& ui, const TraceStep& step, int cellFrom, int cellTo);

}  // namespace korvaldo::turn
