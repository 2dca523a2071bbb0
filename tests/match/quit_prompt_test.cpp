// The quit prompt and the quit sequence.
#include <gtest/gtest.h>

#include <string>

#include "match/keys.h"
#include "match/match_loop.h"
#include "match_world.h"
#include "platform/key.h"
#include "temp_dir.h"

namespace korvaldo::match {
namespace {

using platform::Key;
using platform::MakeAttribute;
using testing::MatchWorld;

// Keys typed this long after the box opens arrive after its tone.
constexpr double kAfterTone = 0.2;

// Fills rows 11..13 with a pattern in changing colours, to see it restored.
void PaintUnderTheBox(MatchWorld& w) {
  for (int r = 11; r <= 13; ++r) {
    for (int c = 30; c <= 50; ++c) {
      w.screen.SetCell(r, c,
                       {static_cast<std::uint8_t>('a' + (r + c) % 26),
                        static_cast<std::uint8_t>(r * 16 + c % 16)});
    }
  }
}

TEST(QuitPrompt, NoPutsTheScreenBackCellForCell) {
  MatchWorld w;
  w.session.clockRunning = true;
  PaintUnderTheBox(w);
  const platform::TextScreen before = w.screen;
  w.terminal.Wait(kAfterTone)
      .Then([&] {
        EXPECT_EQ(w.Row(12, 35, 45), "\xB1\xB1QUIT?  \xB1\xB1");
        EXPECT_EQ(w.screen.AttrAt(11, 35), MakeAttribute(15, 4));
        EXPECT_EQ(w.screen.AttrAt(12, 37), MakeAttribute(31, 4));
        EXPECT_EQ(w.screen.CursorCol(), 43);
      })
      .Type("x");
  QuitPrompt(w.m);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(w.screen.CellAt(r, c), before.CellAt(r, c));
  }
  EXPECT_FALSE(w.session.quitRequested);
}

TEST(QuitPrompt, WritersWhileTheBoxIsUpLeaveItsTextAndItsAnswerInPlace) {
  // The search's EVALS figure written when the screen is shown (during the
  // box's tone), and F4 pressed while the box waits for its key.
  for (const bool figure : {true, false}) {
    MatchWorld w;
    w.session.clockRunning = true;
    w.settings.soundOn = true;
    RegisterKeyHandlers(w.m);
    w.console.EnableAllKeys(true);
    if (figure) {
      w.console.SetBeforeRefresh([&] {
        w.screen.Locate(22, 1);
        w.screen.SetColour(7, 1);
        w.screen.Print("EVALS:      123");
      });
    }
    std::string box;
    w.terminal.Wait(kAfterTone).Then([&] { box = w.Row(12, 35, 45); });
    if (!figure) w.terminal.Function(4);
    w.terminal.Type("n");
    QuitPrompt(w.m);
    EXPECT_EQ(box, "\xB1\xB1QUIT?  \xB1\xB1") << figure;
    // The answer went into the box, which is gone again: no N anywhere.
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(w.Row(r).find('N'), std::string::npos) << r;
    }
    if (!figure) {
      EXPECT_EQ(w.settings.playerKind[2], 1);
    }
  }
}

TEST(QuitPrompt, ControlDCyclesTheDiagnosticsLevelAndAnswersNo) {
  MatchWorld w;
  w.session.clockRunning = true;
  for (int expected : {1, 2, 0, 1}) {
    w.terminal.Wait(kAfterTone).Press(Key::Char(platform::kCtrlD));
    QuitPrompt(w.m);
    EXPECT_EQ(w.settings.diagLevel, expected);
    EXPECT_FALSE(w.session.quitRequested);
  }
}

TEST(QuitPrompt, YesDuringAGameOnlyAsksTheGameToStop) {
  for (Key key : {Key::Char('y'), Key::Char('Q'), Key::Char(platform::kEsc)}) {
    MatchWorld w;
    w.session.clockRunning = true;
    PaintUnderTheBox(w);
    const platform::Cell under = w.screen.CellAt(12, 40);
    w.terminal.Wait(kAfterTone).Press(key);
    QuitPrompt(w.m);
    EXPECT_TRUE(w.session.quitRequested);
    EXPECT_EQ(w.Row(1, 77, 80), "QUIT");
    EXPECT_EQ(w.screen.AttrAt(1, 77), MakeAttribute(31, 1));
    EXPECT_EQ(w.screen.CellAt(12, 40), under);
  }
}

// Ctrl-C opens the box as F1 does; pressed again in the box, it confirms.
TEST(QuitPrompt, CtrlCInTheBoxConfirmsTheQuit) {
  MatchWorld w;
  w.session.clockRunning = true;
  RegisterKeyHandlers(w.m);
  w.console.EnableAllKeys(true);
  w.terminal.Event(platform::InputEvent::Kind::Interrupt)
      .Wait(kAfterTone)
      .Event(platform::InputEvent::Kind::Interrupt)
      .Type("a", kAfterTone);
  EXPECT_EQ(w.console.WaitKey(), Key::Char('a'));
  EXPECT_TRUE(w.session.quitRequested);
  EXPECT_EQ(w.Row(1, 77, 80), "QUIT");
}

TEST(QuitPrompt, YesBetweenGamesRunsTheQuitSequence) {
  testing::TempDir dir;
  MatchWorld w;
  w.state.dataDir = dir.Path().string();
  w.state.settingsLoaded = w.state.scoresLoaded = true;
  w.state.matchTally = {1, 2, 3};
  w.session.clockRunning = false;
  w.terminal.Wait(kAfterTone).Type("y");
  EXPECT_THROW(QuitPrompt(w.m), ProgramEnd);
  EXPECT_EQ(dir.Read("KORVALDO.SCR"), " 1             2             3 \r\n");
  EXPECT_TRUE(dir.Exists("KORVALDO.SET"));
  EXPECT_FALSE(dir.Exists("KORVALDO.TMP"));  // no game in progress
  EXPECT_FALSE(w.console.TickEnabled());
  EXPECT_EQ(w.screen.Border(), 0);
}

TEST(QuitSequence, SavesTheGameInProgress) {
  testing::TempDir dir;
  MatchWorld w;
  w.state.dataDir = dir.Path().string();
  w.session.clockRunning = true;
  w.shape = {4, 6, false, false};
  w.game.moveNumber = 3;
  EXPECT_THROW(QuitSequence(w.m), ProgramEnd);
  EXPECT_TRUE(dir.Exists("KORVALDO.TMP"));
  // Files never read in this run are not replaced by the defaults.
  EXPECT_FALSE(dir.Exists("KORVALDO.SCR"));
  EXPECT_FALSE(dir.Exists("KORVALDO.SET"));
}

}  // namespace
}  // namespace korvaldo::match
