// The status areas, the clock tick and the end-of-game lines.
#include "match/status.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "match/game_record.h"
#include "match/keys.h"
#include "match/saved_game.h"
#include "platform/clock.h"
#include "rules/text.h"
#include "ui/board_view.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/picture.h"

namespace korvaldo::match {

namespace {

// Paints the rows around the board from the match state and moves the clocks on. The painters
// place the cursor themselves and change no game data; several put colour 7 back at the end, but
// the result line, the game clock and the time of day leave their own colour set. ClockTick is
// where the clocks are advanced, and it then repaints what it changed. DrawGameFrame clears the
// screen, so it has to come before the other painters, and ShowNextGamePrompt has to come before
// ShowCountdown, which uses the column it stores.
constexpr int kNextGameRow = 21;
constexpr int kResultRow = 22;
constexpr int kTimePanelRow = 23;
constexpr int kMatchRow = 24;
constexpr int kClockRow = 25;
constexpr const char* kNextGamePrompt = "PRESS ANY KEY FOR NEXT GAME    ";

void Normal(MatchContext& m) {
  m.ui.screen.SetColour(7, m.ui.settings.bgColour);
}

// Leaves the cursor behind the text and the colours as given; the turn line, the match line and
// the time panel rely on this to print their next piece right after it.
void PrintAt(MatchContext& m, int row, int col, int fg, int bg, std::string_view text) {
  m.ui.screen.Locate(row, col);
  m.ui.screen.SetColour(fg, bg);
  m.ui.screen.Print(text);
}

int SideColour(const MatchContext& m, int side) {
  return side == rules::kWhite ? m.ui.settings.whiteColour : m.ui.settings.blackColour;
}

// Free dynamic memory in bytes, as far as the C library tells it; kept to
// the seven positions of its picture.
double FreeMemoryFigure() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // mallinfo2 exists from glibc 2.33 on; elsewhere the figure is 0.
  const double free = static_cast<double>(mallinfo2().fordblks);
#else
  const double free = 0;
#endif
  // 9999999 is the largest number that seven "#" can hold.
  return free > 9999999.0 ? 9999999.0 : free;
}

// Pads a whole number below 10 to two digits, 7 to "07". Larger numbers are not cut, so the result
// can be longer than two characters.
std::string Two(double v) {
  const std::string digits = rules::NumberText(v);
  return v < 10 ? "0" + digits : digits;
}

}  // namespace

void DrawGameFrame(MatchContext& m) {
  ui::MouseHide(m.ui);
  Normal(m);
  m.ui.screen.SetBorder(m.ui.settings.borderColour);
  m.ui.screen.Clear();
  // These painters must follow Clear, which would wipe them out.
  ShowFunctionKeyLine(m);
  ShowPlayerKinds(m);
  ShowDelayItem(m);
  ShowLevelItem(m);
  ShowColourKeys(m);
  ShowMatchLine(m);
}

void ShowTurnLine(MatchContext& m) {
  const rules::GameState& g = m.ui.game;
  PrintAt(m, 1, 1, 7, m.ui.settings.bgColour,
          ui::Picture("GAME:#####  ROUND:#####  MOVE:#####",
                      {static_cast<double>(m.state.gameNumber), static_cast<double>(g.roundNumber),
                       static_cast<double>(g.moveNumber)}));
  m.ui.screen.Print("  PLAYER: ");
  m.ui.screen.SetForeground(SideColour(m, g.sideToMove));
  m.ui.screen.Print(g.sideToMove == rules::kWhite ? "WHITE" : "BLACK");
  Normal(m);
}

void ShowTitleLine(MatchContext& m) {
  Normal(m);
  m.ui.screen.Locate(ui::statusRow, 1);
  // The whole row is blanked first, since a shorter centred title would leave the ends of a longer
  // one standing.
  m.ui.screen.Repeat(' ', platform::kScreenCols);
  // Bright white reads on both a blue and a black background.
  PrintAt(m, ui::statusRow, rules::CentreColumn(m.state.titleText), 15, m.ui.settings.bgColour,
          m.state.titleText);
  Normal(m);
}

void ShowMatchLine(MatchContext& m) {
  const ui::Settings& s = m.ui.settings;
  const MatchTally& t = m.state.matchTally;
  PrintAt(m, kMatchRow, 1, s.palette.magenta, s.bgColour, "MATCHES: ");
  m.ui.screen.SetForeground(s.tieColour);
  m.ui.screen.Print(ui::Picture("TIE:######", {static_cast<double>(t[0])}));
  m.ui.screen.SetForeground(s.whiteColour);
  m.ui.screen.Print(ui::Picture("  WHITE:####", {static_cast<double>(t[1])}));
  m.ui.screen.SetForeground(s.blackColour);
  m.ui.screen.Print(ui::Picture("  BLACK:####", {static_cast<double>(t[2])}));
  Normal(m);
}

void ShowTimePanel(MatchContext& m) {
  const ui::Settings& s = m.ui.settings;
  const GameClocks& c = m.state.clocks;
  PrintAt(m, kTimePanelRow, 35, s.whiteColour, s.bgColour,
          ui::Picture("WHITE:####### SEC", {c.sideTime[1]}));
  m.ui.screen.SetForeground(s.blackColour);
  m.ui.screen.Print(ui::Picture("  BLACK:####### SEC", {c.sideTime[2]}));
  // The left part ends before column 35, where WHITE's time begins. The running text takes 24
  // columns (13 for the label, 7 for the number, 4 for " SEC"), and the 34 blanks cover all of it
  // once the clock stops.
  m.ui.screen.Locate(kTimePanelRow, 1);
  if (!m.ui.session.clockRunning) {
    Normal(m);
    m.ui.screen.Repeat(' ', 34);
  } else {
    const int side = m.ui.game.sideToMove;
    ui::SetMessageColour(m.ui, side, ui::MessageStyle::kNormal);
    m.ui.screen.Print(
        ui::Picture("CURRENT MOVE:####### SEC", {c.moveTime[static_cast<std::size_t>(side)]}));
  }
  Normal(m);
}

void ShowGameClock(MatchContext& m) {
  // Up to 99 hours the text is 8 characters, columns 63 to 70, which leaves a gap before the time
  // of day at column 72.
  PrintAt(m, kClockRow, 63, m.ui.settings.palette.magenta, m.ui.settings.bgColour,
          ClockText(m.state.clocks.gameTime));
  if (m.ui.settings.diagLevel > 0) {
    PrintAt(m, 3, 72, 7, m.ui.settings.bgColour, ui::Picture("#######", {FreeMemoryFigure()}));
  }
}

void ShowTimeOfDay(MatchContext& m) {
  PrintAt(m, kClockRow, 72, m.ui.settings.palette.cyan, m.ui.settings.bgColour,
          platform::TimeOfDayText(m.ui.console.TimeOfDay()));
}

void ClockTick(MatchContext& m) {
  // The painting below moves the cursor and changes the colours, so it stands between the two
  // CursorState calls; a return added in between would skip the second.
  ui::CursorState(m.ui, 1);
  ShowTimeOfDay(m);
  if (m.ui.session.clockRunning) {
    // One call counts as one second, whatever time has really passed, so the clocks are right only
    // if the calls come once a second. The other side's clocks are left alone.
    GameClocks& c = m.state.clocks;
    const auto side = static_cast<std::size_t>(m.ui.game.sideToMove);
    // Each clock stops at the most the game can show and save.
    for (double* clock : {&c.gameTime, &c.sideTime[side], &c.moveTime[side]}) {
      *clock = std::min(*clock + 1, kMaxClock);
    }
    ShowGameClock(m);
    ShowTimePanel(m);
  }
  ui::CursorState(m.ui, 2);
}

std::string ClockText(double s) {
  double h = std::floor(s / 3600);
  if (h > 99) h = 0;
  // For 3725 seconds h is 1, r is 3725 - 3600 = 125, the minutes are 2 and the seconds 5, giving
  // "01:02:05".
  const double r = std::floor(s - 3600 * h);
  const double minutes = std::floor(r / 60);
  const double sec = std::floor(r - 60 * minutes);
  return Two(h) + ":" + Two(minutes) + ":" + Two(sec);
}

std::string ResultText(const MatchContext& m) {
  const rules::GameState& g = m.ui.game;
  // Calls the overload that takes plain values, not this function again.
  return ResultText(g.winner, m.state.gameNumber, g.roundNumber, m.state.clocks.gameTime);
}

void ShowResult(MatchContext& m) {
  const std::string text = ResultText(m);
  Normal(m);
  m.ui.screen.Locate(kResultRow, 1);
  m.ui.screen.Repeat(' ', platform::kScreenCols);
  const int winner = m.ui.game.winner;
  // A winner above 0 is a side's number and selects its colour; with no winner there is no side to
  // take a colour from.
  if (winner > 0) {
    ui::SetMessageColour(m.ui, winner, ui::MessageStyle::kBlink);
  } else {
    m.ui.screen.SetColour(7 + 8 + 16, m.ui.settings.bgColour);
  }
  m.ui.screen.Locate(kResultRow, rules::CentreColumn(text));
  m.ui.screen.Print(text);
}

void ShowNextGamePrompt(MatchContext& m) {
  Normal(m);
  m.ui.screen.Locate(kNextGameRow, 1);
  m.ui.screen.Repeat(' ', platform::kScreenCols);
  const std::string_view text = kNextGamePrompt;
  const int col = rules::CentreColumn(text);
  PrintAt(m, kNextGameRow, col, m.ui.settings.colourOn ? 1 : 0, 7, text);
  // The prompt is 31 characters long and ends in four blanks. The countdown starts 28 columns
  // after its first letter, so one blank stays between GAME and the number.
  m.state.countdownCol = col + static_cast<int>(text.size()) - 3;
}

void ShowCountdown(MatchContext& m, float remaining) {
  // Only the three columns of the number are painted, so the prompt need not be drawn again for
  // each new value.
  PrintAt(m, kNextGameRow, m.state.countdownCol, m.ui.settings.colourOn ? 4 : 0, 7,
          ui::Picture("###", {static_cast<double>(remaining)}));
  Normal(m);
}

}  // namespace korvaldo::match
