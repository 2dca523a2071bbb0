// The mouse operations on a scripted terminal.
#include "ui/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cell_style.h"
#include "support/world.h"

namespace korvaldo::ui {
namespace {

using platform::MakeAttribute;
using testing::World;

// A terminal that counts the requests to switch mouse reporting on.
struct CountingTerminal final : platform::Terminal {
  explicit CountingTerminal(platform::ScriptedTerminal& t) : inner(t) {}
  bool WaitInput(double deadline) override { return inner.WaitInput(deadline); }
  std::optional<platform::InputEvent> ReadEvent() override { return inner.ReadEvent(); }
  void Present(const platform::TextScreen& s, const platform::PointerOverlay& p) override {
    inner.Present(s, p);
  }
  int EnableMouse() override {
    ++enableCalls;
    return inner.EnableMouse();
  }
  platform::ScriptedTerminal& inner;
  int enableCalls = 0;
};

TEST(MouseInit, AsksTheTerminalOnlyWhenNotDisabled) {
  struct InitCase {
    bool disabled;
    int buttons;
    int enableCalls;
    bool avail;
  };
  const std::vector<InitCase> cases = {
      {false, 3, 1, true}, {false, 0, 1, false}, {true, 3, 0, false}};
  for (const InitCase& c : cases) {
    World w;
    CountingTerminal counting(w.terminal);
    platform::Console console(w.screen, counting, w.clock);
    Ui ui{w.screen, console, w.sound, w.rng,   w.settings,
          w.shape,  w.game,  w.plies, w.mouse, w.session};
    w.settings.mouseDisabled = c.disabled;
    w.terminal.SetMouseButtons(c.buttons);
    w.mouse.mouseShown = true;
    MouseInit(ui);
    SCOPED_TRACE(::testing::Message() << "disabled " << c.disabled << " buttons " << c.buttons);
    EXPECT_EQ(counting.enableCalls, c.enableCalls);
    EXPECT_EQ(w.mouse.mouseAvail, c.avail);
    EXPECT_FALSE(w.mouse.mouseShown);
  }
}

TEST(Mouse, WhenDisabledClicksHaveNoEffectAndNoPointerIsShown) {
  World w;
  w.settings.mouseDisabled = true;
  w.settings.diagLevel = 1;
  w.terminal.Click(10, 30);
  MouseInit(w.ui);
  w.console.Pause(1);  // the click has arrived
  MouseShow(w.ui);
  EXPECT_FALSE(MousePoll(w.ui));
  MouseWaitRelease(w.ui);
  EXPECT_EQ(w.mouse.mouseButtons, 0);
  EXPECT_EQ(w.mouse.mouseRow, 0);
  EXPECT_EQ(w.mouse.mouseCol, 0);
  EXPECT_FALSE(w.mouse.mouseShown);
  EXPECT_FALSE(w.console.Pointer().shown);
  EXPECT_EQ(w.Row(23, 1, 12), std::string(12, ' '));
}

struct Available : ::testing::Test {
  World w;
  void SetUp() override {
    w.terminal.SetMouseButtons(3);
    MouseInit(w.ui);
  }
};

TEST_F(Available, EachPollTakesOneReportAndKeepsTheStateWithoutOne) {
  w.terminal.Click(12, 40);
  w.console.Pause(1);  // the press and the release both waiting
  ASSERT_TRUE(MousePoll(w.ui));
  EXPECT_EQ(w.mouse.mouseButtons, 1);
  EXPECT_EQ(w.mouse.mouseRow, 12);
  EXPECT_EQ(w.mouse.mouseCol, 40);
  ASSERT_TRUE(MousePoll(w.ui));
  EXPECT_EQ(w.mouse.mouseButtons, 0);
  EXPECT_FALSE(MousePoll(w.ui));
  EXPECT_EQ(w.mouse.mouseButtons, 0);
  EXPECT_EQ(w.mouse.mouseRow, 12);
  EXPECT_EQ(w.mouse.mouseCol, 40);
}

// Polls until the first report of a pressed button; the time it came.
double AwaitPress(World& w) {
  while (w.mouse.mouseButtons == 0) {
    if (!MousePoll(w.ui)) w.console.Idle();
  }
  return w.clock.Monotonic();
}

TEST_F(Available, WaitReleaseBlocksWhileTheButtonIsDraggedAndTakesTheReleasePosition) {
  // Motion reports less than a second apart keep the wait going.
  w.terminal.MouseAt({5, 30, 1});
  for (int k = 1; k <= 5; ++k) w.terminal.MouseAt({6, 30 + k, 1}, 0.9);
  w.terminal.MouseAt({8, 41, 0}, 0.9);
  const double start = AwaitPress(w);
  MouseWaitRelease(w.ui);
  EXPECT_EQ(w.mouse.mouseButtons, 0);
  EXPECT_EQ(w.mouse.mouseRow, 8);
  EXPECT_EQ(w.mouse.mouseCol, 41);
  EXPECT_NEAR(w.clock.Monotonic() - start, 5.4, 0.01);
}

// A press whose release never comes must not hold the keyboard: a key, a quit
// confirmed in a function key's handler, or a second without any report ends
// the wait, and the button counts as let go where it was last reported.
TEST(MouseWaitRelease, AWaitForAReleaseThatNeverComesEnds) {
  struct Case {
    const char* name;
    std::function<void(platform::ScriptedTerminal&)> after;  // after the press at 5,30
    double ends;                                             // seconds after the press
    int row, col;
    platform::Key key;  // what the keyboard then gives
  };
  const std::vector<Case> cases = {
      {"a key", [](auto& t) { t.Type("y", 0.3); }, 0.3, 5, 30, platform::Key::Char('y')},
      {"a quit by F1", [](auto& t) { t.Function(1, 0.4); }, 0.4, 5, 30, platform::Key::None()},
      {"no report", [](auto&) {}, 1.0, 5, 30, platform::Key::None()},
      {"a motion, then none",
       [](auto& t) {
         t.MouseAt({7, 33, 1}, 0.7);
       },
       1.7, 7, 33, platform::Key::None()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World fresh;
    fresh.terminal.SetMouseButtons(3);
    MouseInit(fresh.ui);
    fresh.console.SetKeyHandler(1, [&] { fresh.session.quitRequested = true; });
    fresh.console.EnableKey(1, true);
    fresh.terminal.MouseAt({5, 30, 1});
    c.after(fresh.terminal);
    const double start = AwaitPress(fresh);
    MouseWaitRelease(fresh.ui);
    EXPECT_NEAR(fresh.clock.Monotonic() - start, c.ends, 0.01);
    EXPECT_EQ(fresh.mouse.mouseButtons, 0);
    EXPECT_EQ(fresh.mouse.mouseRow, c.row);
    EXPECT_EQ(fresh.mouse.mouseCol, c.col);
    EXPECT_EQ(fresh.console.ReadKey(), c.key);
  }
}

TEST_F(Available, ShowAndHideTheDrawnPointer) {
  MouseShow(w.ui);
  EXPECT_TRUE(w.mouse.mouseShown);
  EXPECT_TRUE(w.console.Pointer().shown);
  MouseShow(w.ui);
  MouseHide(w.ui);
  EXPECT_FALSE(w.mouse.mouseShown);
  EXPECT_FALSE(w.console.Pointer().shown);
}

TEST(MouseDiagnostics, EveryPollRewritesTheStartOfRow23OnlyInTheDiagnosticsLevel) {
  for (int level : {0, 1}) {
    World w;
    w.settings.diagLevel = level;
    w.terminal.SetMouseButtons(3);
    MouseInit(w.ui);
    w.terminal.MouseAt({12, 40, 1});
    w.console.Pause(1);
    ASSERT_TRUE(MousePoll(w.ui));
    if (level == 0) {
      EXPECT_EQ(w.Row(23, 1, 12), std::string(12, ' '));
      continue;
    }
    EXPECT_EQ(w.Row(23, 1, 12), " 1  40  12  ");
    EXPECT_EQ(w.screen.AttrAt(23, 1), MakeAttribute(15, 0));
    EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(15, 0));  // not reset
    w.screen.Locate(23, 1);
    w.screen.Print("########");
    EXPECT_FALSE(MousePoll(w.ui));  // no report: the same state written again
    EXPECT_EQ(w.Row(23, 1, 12), " 1  40  12  ");
  }
}

TEST(MouseDigitPick, TakesAShownDigitInRangeOnTheQuestionRow) {
  // "PICK (1) OR (2) OR (3)? " on row 4 ends at column 24; a stray 2 stands at column 30.
  const int lastCol = 25;
  struct PickCase {
    int row;
    int col;
    std::string answer;
    bool hidden;
  };
  const std::vector<PickCase> cases = {
      {4, 7, "1", true},   // a digit in range
      {4, 14, "2", true},  // the highest allowed
      {4, 21, "", true},   // 3 is out of range, but the click was on the question
      {4, 1, "", true},    // a letter
      {4, 30, "", false},  // a digit right of the question's end
      {5, 7, "", false},   // another row
  };
  for (const PickCase& c : cases) {
    World w;
    w.screen.Locate(4, 1);
    w.screen.Print("PICK (1) OR (2) OR (3)? ");
    w.screen.Locate(4, 30);
    w.screen.Print("2");
    w.terminal.SetMouseButtons(3);
    MouseInit(w.ui);
    MouseShow(w.ui);
    w.mouse.mouseRow = c.row;
    w.mouse.mouseCol = c.col;
    std::string answer;
    MouseDigitPick(w.ui, answer, 4, lastCol, 1, 2);
    EXPECT_EQ(answer, c.answer) << c.row << "," << c.col;
    EXPECT_EQ(w.mouse.mouseShown, !c.hidden) << c.row << "," << c.col;
  }
}

TEST(PointerCell, ADiamondInColour15OnTheCellsOwnBackground) {
  struct LookCase {
    platform::Cell under;
    platform::Cell shown;
  };
  const std::vector<LookCase> cases = {
      {{'A', MakeAttribute(0, 3)}, {4, MakeAttribute(15, 3)}},
      {{'X', MakeAttribute(1, 7)}, {4, MakeAttribute(15, 7)}},
      {{' ', MakeAttribute(12 + 16, 1)}, {4, MakeAttribute(15, 1)}},  // blinking text
  };
  for (const LookCase& c : cases) {
    EXPECT_EQ(platform::PointerCell(c.under), c.shown) << int(c.under.attr);
  }
}

}  // namespace
}  // namespace korvaldo::ui
