// Human move entry.
#include "ui/move_entry.h"
#include "ui/screen_geometry.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "rules/apply.h"
#include "rules/movegen.h"
#include "rules/text.h"
#include "ui/apply_move.h"
#include "ui/board_view.h"
#include "ui/draw_offer.h"
#include "ui/mouse.h"
#include "ui/sound_cues.h"

namespace korvaldo::ui {

namespace {

constexpr std::string_view kAbortTune = "MBMLT255L64O3G#GF#FEDC";
// "U" with no move to take back.
constexpr double kNothingToTakeBackHz = 50;
constexpr std::uint8_t kBackspace = 8;

// Where the entry writes: the side's message line, the column after the last
// prompt text (a clicked square is echoed there), the column the next typed
// character is echoed at, and where a hint shown stands (0: none shown).
struct EntryLine {
  int side = 0;
  ScreenPos line;
  int inputStartCol = 0;
  int echoCol = 0;
  int hintCol = 0;
};

// What ReadSquare gives: a board square, or (0, 0) after a cancel key or a
// command; goOn false when the entry must stop; aborted when the game was
// aborted; back when Backspace took back the square before this one.
struct Pick {
  int row = 0;
  int col = 0;
  bool goOn = true;
  bool aborted = false;
  bool back = false;
};

// Blanks the message line from col to its end, as the prompt leaves it.
void BlankFrom(Ui& ui, const EntryLine& e, int col) {
  ui.screen.SetColour(7, ui.settings.bgColour);
  ui.screen.Locate(e.line.row, col);
  ui.screen.Repeat(' ', platform::kScreenCols + 1 - col);
}

// A hint shown stays until the player starts typing.
void EraseHint(Ui& ui, EntryLine& e) {
  if (e.hintCol == 0) return;
  BlankFrom(ui, e, e.hintCol);
  e.hintCol = 0;
}

void Echo(Ui& ui, EntryLine& e, int col, std::string_view text) {
  EraseHint(ui, e);
  ui.screen.SetColour(15, ui.settings.bgColour);
  ui.screen.Locate(e.line.row, col);
  ui.screen.Print(text);
}

// "H": the computer's search for the side, with its read-outs (which write on
// the side's message line), then the line as it was with the hint after what
// has been typed. False when the game was aborted during the search.
bool ShowHint(Ui& ui, EntryLine& e, bool typing) {
  EraseHint(ui, e);
  LineBuffers line;
  SaveRestoreLine(ui, e.line.row, e.line.col, line, 1);
  const std::optional<rules::Move> hint = ui.session.hint();
  if (ui.game.gameOver) return false;
  // The search used the plies the entry checks its squares on.
  rules::SetUpPlies(ui.shape, ui.plies, ui.game.gamePosition, e.side);
  SaveRestoreLine(ui, e.line.row, e.line.col, line, 2);
  if (!hint) return true;
  e.hintCol = e.echoCol + (typing ? 1 : 0);
  ui.screen.Locate(e.line.row, e.hintCol);
  SetMessageColour(ui, e.side, MessageStyle::kNormal);
  ui.screen.Print("HINT: " + rules::MoveText(ui.shape, hint->ToRow(), hint->ToCol(),
                                             hint->PunchRow(), hint->PunchCol()));
  return true;
}

// Waits for one square by keys or mouse, or for a command key. A square
// before this one (the destination, while the punch is asked for) may be
// taken back with Backspace.
Pick ReadSquare(Ui& ui, EntryLine& e, bool squareBefore) {
  rules::GameState& game = ui.game;
  std::string typed;
  const platform::ScopedCursor caret(ui.screen, true);
  for (;;) {
    // The cursor waits where the next typed digit is echoed (a dialog or a
    // line put back may have moved it).
    ui.screen.Locate(e.line.row, e.echoCol);
    if (ui::IsComputer(ui.settings, e.side) || ui.session.quitRequested) {
      MouseHide(ui);
      return {0, 0, false, false};
    }

    MouseShow(ui);
    const bool report = MousePoll(ui);
    if (ui.mouse.mouseButtons != 0) {
      // The square that counts is the one where the button is let go.
      MouseWaitRelease(ui);
      const ScreenPos sq = MouseSquare(ui);
      if (sq.row != 0) {
        typed = rules::DigitChar(sq.row) + rules::DigitChar(sq.col);
        Echo(ui, e, e.inputStartCol, rules::DigitChar(sq.row) + "," + rules::DigitChar(sq.col));
        ui.console.Pause(0.25);
        e.echoCol = ui.screen.CursorCol();
        break;
      }
    }

    const platform::Key key = ui.console.ReadKey().Upper();
    if (key.Is(static_cast<char>(platform::kEsc)) || key.Is('0')) {
      MouseHide(ui);
      return {};
    }
    // A dialog shows its own caret once its question may be answered; until
    // then (its tone) the entry's caret is hidden, or a key typed at it
    // would be thrown away with the keys typed before the question.
    if (key.Is('D') && !game.drawCountdownOn && !game.drawOffered) {
      const platform::ScopedCursor dialog(ui.screen, false);
      OfferDraw(ui);
      if (game.drawOffered) {
        DrawOfferDialog(ui);
        game.drawOffered = false;
      }
      MouseHide(ui);
      return {};
    }
    if (key.Is('R') || key.Is('F')) {
      const platform::ScopedCursor dialog(ui.screen, false);
      AskResign(ui);
      MouseHide(ui);
      return {};
    }
    if (key.Is('H') && ui.session.hint) {
      MouseHide(ui);
      const platform::ScopedCursor dialog(ui.screen, false);
      if (!ShowHint(ui, e, !typed.empty())) return {0, 0, false, true};
      continue;
    }
    if (key.Is('U')) {
      if (!ui.session.canTakeBack) {
        ToneThenRest(ui, kNothingToTakeBackHz, 1);
        continue;
      }
      ui.session.takeBackRequested = true;
      MouseHide(ui);
      return {0, 0, false, false};
    }
    if (key.Is('!')) {
      const platform::ScopedCursor dialog(ui.screen, false);
      if (AskAbort(ui) == 'Y') {
        PlayMusic(ui, kAbortTune);
        WaitMusicDone(ui);
        game.gameOver = true;
        game.winner = 0;
        MouseHide(ui);
        return {0, 0, false, true};
      }
      continue;  // "N": the entry goes on where it was
    }

    // Backspace takes back the digit typed, or else the square before.
    if (key.IsChar() && key.code == kBackspace) {
      if (!typed.empty()) {
        typed.clear();
        EraseHint(ui, e);
        BlankFrom(ui, e, --e.echoCol);
      } else if (squareBefore) {
        MouseHide(ui);
        return {0, 0, true, false, true};
      }
      continue;
    }

    const std::string text = key.Text();
    const int limit = typed.empty() ? ui.shape.rows : ui.shape.cols;
    if (key.IsChar() && rules::InRangeText(text, 1, limit)) {
      typed += text;
      Echo(ui, e, e.echoCol, typed.size() == 2 ? "," + text : text);
      e.echoCol = ui.screen.CursorCol();
      if (typed.size() == 2) {
        ui.console.Pause(0.5);
        break;
      }
      continue;
    }
    if (key.Empty() && !report) ui.console.Idle();
  }
  MouseHide(ui);
  return {rules::DisplayRowOf(ui.shape, typed[0] - '0'), rules::DisplayColOf(typed[1] - '0'), true,
          false};
}

// Sounds the prompt's beep, then writes the prompt: keys typed and clicks
// made before it shows (during the beep, too) are dropped, and whatever is
// typed once it shows counts.
void Prompt(Ui& ui, EntryLine& e) {
  ClearMessage(ui, e.side);
  ToneThenRest(ui, 100, 0.5);
  WaitMusicDone(ui);
  ui.console.DiscardKeys();
  MouseDiscardReports(ui);
  e.line = MessageLinePos(ui, e.side);
  ui.screen.Locate(e.line.row, e.line.col);
  SetMessageColour(ui, e.side, MessageStyle::kBright);
  ui.screen.Print("YOUR MOVE? ");
  e.inputStartCol = e.echoCol = ui.screen.CursorCol();
  ui.screen.SetColour(7, ui.settings.bgColour);
  ui.screen.Repeat(' ', platform::kScreenCols + 1 - ui.screen.CursorCol());
}

// The rules of one pick, checked the moment it is made.
bool Acceptable(const Ui& ui, const rules::Position& board, const rules::Move& m, bool placed,
                int step, int row, int col) {
  if (step == 2) {
    if (row == m.FromRow() && col == m.FromCol()) return true;  // the square just left
    return board.at(row, col) == rules::cellEmpty && !(row == m.ToRow() && col == m.ToCol());
  }
  if (board.at(row, col) != rules::cellEmpty) return false;
  const int dr = std::abs(row - m.FromRow());
  const int dc = std::abs(col - m.FromCol());
  if (dr == 0 && dc == 0) return false;
  if (!placed) return true;  // a placement takes any empty square
  if (!ui.shape.rookOption) return dr <= 1 && dc <= 1;
  if (dr > 0 && dc > 0) return false;
  return rules::PathIsClear(ui.shape, board, m.FromRow(), m.FromCol(), row, col);
}

}  // namespace

ScreenPos MouseSquare(const Ui& ui) {
  const int h = ui::ScreenRowOf(ui.shape, 2) - ui::ScreenRowOf(ui.shape, 1);
  const int w = ui::ScreenColOf(2) - ui::ScreenColOf(1);
  for (int d = 1; d <= ui.shape.rows; ++d) {
    const int top = ui::ScreenRowOf(ui.shape, d);
    if (ui.mouse.mouseRow < top || ui.mouse.mouseRow >= top + h) continue;
    for (int c = 1; c <= ui.shape.cols; ++c) {
      const int left = ui::ScreenColOf(c);
      if (ui.mouse.mouseCol >= left && ui.mouse.mouseCol < left + w) return {d, c};
    }
  }
  return {0, 0};
}

namespace {

// The entry itself: true when a move was played or the game ended during it.
bool EnterMove(Ui& ui) {
  rules::GameState& game = ui.game;
  rules::Move& m = game.chosenMove;
  EntryLine e;
  e.side = game.sideToMove;
  for (;;) {
    // The whole entry: the piece's square is read afresh from the position.
    rules::SetUpPlies(ui.shape, ui.plies, game.gamePosition, e.side);
    const rules::Position& board = ui.plies.board[1];
    m.field[1] = static_cast<std::int16_t>(board.PieceRow(e.side));
    m.field[2] = static_cast<std::int16_t>(board.PieceCol(e.side));
    for (int f = 3; f <= 6; ++f) m.field[static_cast<std::size_t>(f)] = 0;
    const bool placed = rules::IsOnBoard(ui.shape, m.FromRow(), m.FromCol());
    const int steps = placed ? 2 : 1;

    bool entered = false;
    while (!entered) {
      Prompt(ui, e);
      const int destinationCol = e.inputStartCol;
      entered = true;
      for (int step = 1; step <= steps && entered; ++step) {
        if (step == 2) {
          Echo(ui, e, e.echoCol, " PUNCH: ");
          e.inputStartCol = e.echoCol = ui.screen.CursorCol();
        }
        const Pick pick = ReadSquare(ui, e, step == 2);
        if (pick.aborted || !pick.goOn) return false;
        if (game.gameOver) return true;
        if (pick.back) {
          // The destination is asked for again, from an empty answer.
          EraseHint(ui, e);
          BlankFrom(ui, e, destinationCol);
          e.inputStartCol = e.echoCol = destinationCol;
          m.field[3] = m.field[4] = 0;
          step = 0;
          continue;
        }
        // A rejected square, a cancel key or a finished command: prompt again.
        entered = rules::IsOnBoard(ui.shape, pick.row, pick.col) &&
                  Acceptable(ui, board, m, placed, step, pick.row, pick.col);
        if (!entered) break;
        m.field[0] = 1;
        const std::size_t at = step == 1 ? 3 : 5;
        m.field[at] = static_cast<std::int16_t>(pick.row);
        m.field[at + 1] = static_cast<std::int16_t>(pick.col);
      }
    }

    if (!rules::IsLegalMove(ui.shape, board, e.side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                            m.PunchRow(), m.PunchCol())) {
      continue;
    }
    MouseHide(ui);
    if (ui.settings.soundOn) ToneThenRest(ui, 8 * ui.rng.RandomInt(4) + 49, 0.5);
    WaitMusicDone(ui);
    ApplyMove(ui, Mover::kHuman);
    return true;
  }
}

}  // namespace

HumanOutcome HumanMove(Ui& ui) {
  const bool moved = EnterMove(ui);
  if (ui.game.gameOver) return moved ? HumanOutcome::kGameOver : HumanOutcome::kAborted;
  if (moved) return HumanOutcome::kMoved;
  if (ui.session.quitRequested) return HumanOutcome::kQuit;
  if (ui.session.takeBackRequested) return HumanOutcome::kTakeBack;
  return HumanOutcome::kComputerPlays;
}

}  // namespace korvaldo::ui
