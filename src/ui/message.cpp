// The message lines, the yes/no wait and the dialogs of the move entry.
#include "ui/message.h"
#include "ui/screen_geometry.h"

#include <string>

#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/sound_cues.h"

namespace korvaldo::ui {

namespace {
// Writes the two sides' message lines and asks yes/no questions on them. ShowMessage leaves the
// cursor just after its text, and AskYesNo takes that place as the end of the question, both for
// its echo and for finding clicks on the letters. So a question is shown first and asked next,
// with the cursor still there. The dialogs put their outcome into the shared game state, except
// the abort question, which only returns its answer.
constexpr int kLineEndCol = platform::kScreenCols;
}  // namespace

ScreenPos MessageLinePos(const rules::BoardShape& shape, int side) {
  // Board row 1 is WHITE's home edge and the last row the other side's; the display decides which
  // of them is on top.
  const int d = rules::DisplayRowOf(shape, side == rules::kWhite ? 1 : shape.rows);
  const int col = ui::ScreenColOf(rules::DisplayColOf(1));
  if (d == 1) return {ui::ScreenRowOf(shape, 1) - 1, col};
  // Adds one square's height to the top of displayed row d: with squares starting at rows 3 and 6
  // and the last at 21, the line is row 24.
  return {ui::ScreenRowOf(shape, d) - ui::ScreenRowOf(shape, 1) + ui::ScreenRowOf(shape, 2), col};
}

ScreenPos MessageLinePos(const Ui& ui, int side) {
  return MessageLinePos(ui.shape, side);
}

void SetMessageColour(Ui& ui, int side, MessageStyle style) {
  const int colour = side == rules::kWhite ? ui.settings.whiteColour : ui.settings.blackColour;
  switch (style) {
    case MessageStyle::kNormal:
      ui.screen.SetColour(colour, ui.settings.bgColour);
      break;
    case MessageStyle::kBright:
      // Adding 8 brightens and a further 16 blinks: colour 7 becomes 15, then 31.
      ui.screen.SetColour(colour + 8, ui.settings.bgColour);
      break;
    case MessageStyle::kBlink:
      ui.screen.SetColour(colour + 8 + 16, ui.settings.bgColour);
      break;
    default:
      break;
  }
}

void ShowMessage(Ui& ui, int side, std::string_view text, MessageStyle style) {
  const ScreenPos at = MessageLinePos(ui, side);
  ui.screen.Locate(at.row, at.col);
  SetMessageColour(ui, side, style);
  ui.screen.Print(text);
  // Kept now because the blanking below moves the cursor.
  const int p = ui.screen.CursorCol();
  if (ui.screen.CursorRow() == at.row) {
    ui.screen.SetColour(7, ui.settings.bgColour);
    ui.screen.Repeat(' ', kLineEndCol + 1 - p);
  }
  ui.screen.Locate(at.row, p);
}

void ClearMessage(Ui& ui, int side) {
  const ScreenPos at = MessageLinePos(ui, side);
  // The cursor ends away from the start of the line, so whoever writes next must place it.
  ShowMessage(ui, side, std::string(static_cast<std::size_t>(kLineEndCol + 1 - at.col), ' '),
              MessageStyle::kNormal);
}

ScreenPos MessageAreaPos(Ui& ui, int k, int side) {
  const ScreenPos at = MessageLinePos(ui, side);
  if (k == 1) {
    ui.screen.Locate(at.row, at.col);
  } else if (at.row < ui::ScreenRowOf(ui.shape, 1)) {
    ui.screen.Locate(at.row + k + 1, at.col - 28);
  } else {
    ui.screen.Locate(at.row - k - 1, at.col - 17);
  }
  // This is the message line's start, not where the cursor was put.
  return at;
}

void MouseYesNo(const Ui& ui, std::string& answer, int promptRow, int promptEndCol) {
  if (ui.mouse.mouseRow != promptRow) return;
  // "RESIGN (Y/N)? " from column 29 leaves the cursor at 43, so Y is at column 37 and N at 39.
  if (ui.mouse.mouseCol == promptEndCol - 6) answer = "Y";
  if (ui.mouse.mouseCol == promptEndCol - 4) answer = "N";
}

char AskYesNo(Ui& ui, bool quitAnswersNo) {
  const int r0 = ui.screen.CursorRow();
  const int c0 = ui.screen.CursorCol();
  // Keys and clicks made before the question are dropped; only then does the
  // caret show at the end of the question, so that whatever is typed once
  // it shows counts.
  ui.console.DiscardKeys();
  MouseDiscardReports(ui);
  const platform::ScopedCursor caret(ui.screen, true);
  // Any other key fills the answer too, but matches neither letter below, so the wait begins
  // again.
  for (;;) {
    std::string answer;
    while (answer.empty()) {
      const platform::Key key = ui.console.ReadKey().Upper();
      answer = key.Text();
      MouseShow(ui);
      const bool report = MousePoll(ui);
      if (ui.mouse.mouseButtons != 0) {
        // The position at release decides, so a button pressed elsewhere and let go on a letter
        // still answers.
        MouseWaitRelease(ui);
        MouseYesNo(ui, answer, r0, c0);
      }
      // A quit confirmed meanwhile (F1 runs inside this wait) answers no.
      if (quitAnswersNo && ui.session.quitRequested) answer = "N";
      // Idles only when neither a key nor a mouse report came, so waiting input is taken without
      // delay.
      if (answer.empty() && key.Empty() && !report) ui.console.Idle();
    }
    MouseHide(ui);
    ui.screen.Locate(r0, c0);
    SetMessageColour(ui, ui.game.sideToMove, MessageStyle::kBright);
    // The echo stays inside column 80.
    if (answer == "Y") {
      // YES needs three columns and fits from column 78 at the latest; NO fits from 79.
      ui.screen.Print(ui.screen.CursorCol() < 79 ? "YES" : "Y");
      return 'Y';
    }
    if (answer == "N") {
      ui.screen.Print(ui.screen.CursorCol() < 80 ? "NO" : "N");
      return 'N';
    }
  }
}

void OfferDraw(Ui& ui) {
  ShowMessage(ui, ui.game.sideToMove, "OFFER A DRAW (Y/N)? ", MessageStyle::kBright);
  ToneThenRest(ui, 1900, 1);
  WaitMusicDone(ui);
  // A no also clears the flag. The opponent's answer is left to the caller, which runs
  // DrawOfferDialog.
  ui.game.drawOffered = AskYesNo(ui) == 'Y';
}

void AskResign(Ui& ui) {
  ShowMessage(ui, ui.game.sideToMove, "RESIGN (Y/N)? ", MessageStyle::kBright);
  ToneThenRest(ui, 900, 1, 0.5);
  ToneThenRest(ui, 900, 0.5);
  WaitMusicDone(ui);
  if (AskYesNo(ui) == 'Y') {
    ui.game.gameOver = true;
    // The side to move is still the one resigning, so its opponent wins; after a no the game state
    // is untouched.
    ui.game.winner = rules::Opponent(ui.game.sideToMove);
  }
}

char AskAbort(Ui& ui) {
  const ScreenPos at = MessageLinePos(ui, ui.game.sideToMove);
  LineBuffers saved;
  // Must come before the question overwrites the line, which may hold a half-typed move.
  SaveRestoreLine(ui, at.row, at.col, saved, 1);
  ShowMessage(ui, ui.game.sideToMove, "ABORT GAME AND START ANOTHER (Y/N)? ",
              MessageStyle::kBright);
  ToneThenRest(ui, 1600, 1);
  WaitMusicDone(ui);
  const char answer = AskYesNo(ui);
  SaveRestoreLine(ui, at.row, at.col, saved, 2);
  return answer;
}

}  // namespace korvaldo::ui
