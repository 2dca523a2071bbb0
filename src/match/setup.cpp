// The board size and rook option questions.
#include "match/setup.h"

#include <optional>
#include <string>

#include "rules/text.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/sound_cues.h"

namespace korvaldo::match {

namespace {

void BlankRow(ui::Ui& ui, int row) {
  ui.screen.Locate(row, 1);
  ui.screen.Repeat(' ', platform::kScreenCols);
}

// "<label> (a,b,c)? " with the numbers lowest..highest.
std::string DigitQuestion(std::string_view label, int lowest, int highest) {
  std::string text(label);
  text += " (";
  for (int k = lowest; k <= highest; ++k) {
    // The comma goes before each number but the first, so 4 to 6 reads "(4,5,6)".
    if (k > lowest) text += ",";
    text += rules::NumberText(k);
  }
  return text + ")? ";
}

}  // namespace

void AskBoardSize(ui::Ui& ui) {
  ui::MouseHide(ui);
  rules::BoardShape& shape = ui.shape;
  if (ui::BothComputer(ui.settings)) {
    if ((shape.rows < 1 || shape.rows > 6) && (shape.cols < 1 || shape.cols > 8)) {
      // RandomInt(2) gives 1 or 2, so the smallest sizes a person can choose, 4 rows and 6
      // columns, are not drawn here.
      shape.rows = 4 + ui.rng.RandomInt(2);
      shape.cols = 6 + ui.rng.RandomInt(2);
    }
    return;
  }
  const int question = ui.settings.palette.cyan + ui.settings.palette.bright;
  ui.screen.SetColour(question, ui.settings.bgColour);
  shape.rows = AskDigit(ui, DigitQuestion("NO. OF BOARD ROWS", 4, 6), 5, 4, 6);
  // Set again because AskDigit leaves the colour at 7.
  ui.screen.SetColour(question, ui.settings.bgColour);
  shape.cols = AskDigit(ui, DigitQuestion("NO. OF BOARD COLS", 6, 8), 6, 6, 8);
  ui.console.Pause(0.5);
  ui.screen.SetColour(7, ui.settings.bgColour);
  // The row question stays in view with its echo while the columns are asked; both rows are
  // blanked together here.
  BlankRow(ui, 5);
  BlankRow(ui, 6);
}

void AskRookOption(ui::Ui& ui) {
  ui.screen.SetColour(ui.settings.palette.yellow, ui.settings.bgColour);
  ui.shape.rookOption = AskYesNoAt(ui, "ROOK OPTION (Y/N)? ", 4);
}

bool AskYesNoAt(ui::Ui& ui, std::string_view text, int row) {
  BlankRow(ui, row);
  ui.screen.Locate(row, 1);
  ui.screen.Print(text);
  // AskYesNo runs with WHITE to move, whoever's turn it is; the real side is put back straight
  // after, so the game's turn is unchanged.
  const int saved = ui.game.sideToMove;
  ui.game.sideToMove = rules::kWhite;
  const char answer = ui::AskYesNo(ui);
  ui.game.sideToMove = saved;
  ui.screen.Locate(row, 1);
  ui.screen.SetColour(7, ui.settings.bgColour);
  ui.screen.Repeat(' ', platform::kScreenCols);
  return answer == 'Y';
}

int AskDigit(ui::Ui& ui, std::string_view text, int row, int lowest, int highest) {
  ui::MouseHide(ui);
  // Keys typed before the question shows are dropped; whatever is typed
  // once it shows counts.
  ui.console.DiscardKeys();
  BlankRow(ui, row);
  ui.screen.Locate(row, 1);
  ui.screen.Print(text);
  // The spot just after the question: the echo is printed here, and MouseDigitPick gets it to
  // place a click among the digits shown.
  const int r0 = ui.screen.CursorRow();
  const int c0 = ui.screen.CursorCol();
  std::optional<platform::ScopedCursor> caret(std::in_place, ui.screen, true);
  std::string answer;
  // Each pass replaces the answer instead of adding to it, so a wrong key is simply dropped and
  // the next one starts afresh. A click can fill in the answer as well, and passes the same range
  // test.
  while (!rules::InRangeText(answer, lowest, highest)) {
    answer = ui.console.ReadKey().Text();
    ui::MouseShow(ui);
    const bool report = ui::MousePoll(ui);
    if (ui.mouse.mouseButtons != 0) {
      ui::MouseWaitRelease(ui);
      ui::MouseHide(ui);
      ui::MouseDigitPick(ui, answer, r0, c0, lowest, highest);
    } else if (answer.empty() && !report) {
      // Idles only when the pass brought neither a key nor a mouse report, so pending input is not
      // kept waiting.
      ui.console.Idle();
    }
  }
  ui::MouseHide(ui);
  caret.reset();
  ui.screen.SetColour(ui.settings.palette.yellow, ui.settings.bgColour);
  ui.screen.Locate(r0, c0);
  ui.screen.Print(answer);
  ui::WaitMusicDone(ui);
  ui.console.Pause(0.5);
  ui.screen.SetColour(7, ui.settings.bgColour);
  // The loop ends only on an answer in range, and '6' - '0' gives 6. Only the first character is
  // read, so the bounds must be single digits.
  return answer[0] - '0';
}

}  // namespace korvaldo::match
