#include "platform/console.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scripted_terminal.h"

namespace korvaldo::platform {
namespace {

struct ConsoleWorld {
  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  TextScreen screen;
  Console console{screen, terminal, clock};
};

TEST(Console, TrappedKeyRunsItsHandlerAndNeverReachesReadKey) {
  ConsoleWorld w;
  int f3 = 0;
  w.console.SetKeyHandler(3, [&] { ++f3; });
  w.console.EnableKey(3, true);
  w.terminal.Function(3).Type("a");
  EXPECT_EQ(w.console.WaitKey(), Key::Char('a'));
  EXPECT_EQ(f3, 1);
}

TEST(Console, DisabledTrappedKeyIsAnOrdinaryKey) {
  ConsoleWorld w;
  int f3 = 0;
  w.console.SetKeyHandler(3, [&] { ++f3; });
  w.console.EnableKey(3, false);
  w.terminal.Function(3);
  EXPECT_EQ(w.console.WaitKey(), Key::Function(3));
  EXPECT_EQ(f3, 0);
}

TEST(Console, HandlerIsNotReenteredByItsOwnKeyButOthersRunInside) {
  ConsoleWorld w;
  std::vector<std::string> log;
  w.console.SetKeyHandler(1, [&] {
    log.push_back("F1 in");
    w.console.WaitKey();  // a nested wait, like the quit prompt's
    log.push_back("F1 out");
  });
  w.console.SetKeyHandler(2, [&] { log.push_back("F2"); });
  w.console.EnableKey(1, true);
  w.console.EnableKey(2, true);
  w.terminal.Function(1).Function(1).Function(2).Type("y").Type("z").Type("q");
  EXPECT_EQ(w.console.WaitKey(), Key::Char('q'));
  // The second F1 was held back until the first handler had returned.
  EXPECT_EQ(log, (std::vector<std::string>{"F1 in", "F2", "F1 out", "F1 in", "F1 out"}));
}

TEST(Console, TickRunsOncePerSecondDuringWaits) {
  ConsoleWorld w;
  int ticks = 0;
  w.console.SetTickHandler([&] { ++ticks; });
  w.console.EnableTick(true);
  w.terminal.Wait(10);
  w.console.Pause(5.5);
  EXPECT_EQ(ticks, 5);
  w.console.EnableTick(false);
  w.console.Pause(3);
  EXPECT_EQ(ticks, 5);
}

TEST(Console, WritersBetweenStepsKeepTheCursorAndColoursOfTheWorkTheyInterrupt) {
  // Each writer draws somewhere else in other colours, as the clock tick, a
  // function key and the search's EVALS figure do.
  enum class Writer { Tick, Key, BeforeRefresh };
  for (const Writer which : {Writer::Tick, Writer::Key, Writer::BeforeRefresh}) {
    ConsoleWorld w;
    int runs = 0;
    const auto draw = [&] {
      ++runs;
      w.screen.Locate(25, 1);
      w.screen.SetColour(3, 0);
      w.screen.Print("WRITER");
    };
    switch (which) {
      case Writer::Tick:
        w.console.SetTickHandler(draw);
        w.console.EnableTick(true);
        break;
      case Writer::Key:
        w.console.SetKeyHandler(4, draw);
        w.console.EnableKey(4, true);
        w.terminal.Function(4, 0.5);
        break;
      case Writer::BeforeRefresh:
        w.console.SetBeforeRefresh(draw);
        break;
    }
    // The foreground work: a question written up to column 21 of row 4 in
    // blinking bright white on red, then a wait before its answer is read.
    w.screen.Locate(4, 1);
    w.screen.SetColour(31, 4);
    w.screen.Print("ROOK OPTION (Y/N)? ");
    w.console.Pause(2.5);
    EXPECT_GE(runs, 1) << static_cast<int>(which);
    EXPECT_EQ(w.screen.CursorRow(), 4) << static_cast<int>(which);
    EXPECT_EQ(w.screen.CursorCol(), 20) << static_cast<int>(which);
    EXPECT_EQ(w.screen.Foreground(), 31) << static_cast<int>(which);
    EXPECT_EQ(w.screen.Background(), 4) << static_cast<int>(which);
  }
}

// Ctrl-C opens the quit question where F1 may act; while that question is
// open it is the key that answers it; anywhere else it ends the program as a
// request to terminate does.
TEST(Console, CtrlCIsF1WhereF1ActsAndOtherwiseARequestToTerminate) {
  struct Case {
    const char* name;
    bool f1Enabled;
    bool insideF1;  // Ctrl-C comes while F1's handler runs (it turns F1 off)
    int f1Runs, terminations;
  };
  const Case cases[] = {
      {"F1 on", true, false, 1, 0},
      {"F1 off", false, false, 0, 1},
      {"inside the quit question", true, true, 1, 0},
  };
  for (const Case& c : cases) {
    ConsoleWorld w;
    int f1 = 0, terminated = 0;
    Key answer;
    w.console.SetKeyHandler(1, [&] {
      ++f1;
      if (!c.insideF1) return;
      w.console.EnableKey(1, false);
      answer = w.console.WaitKey();
      w.console.EnableKey(1, true);
    });
    w.console.SetTerminateHandler([&] { ++terminated; });
    w.console.EnableKey(1, c.f1Enabled);
    if (c.insideF1) w.terminal.Function(1);
    w.terminal.Event(InputEvent::Kind::Interrupt).Type("a");
    EXPECT_EQ(w.console.WaitKey(), Key::Char('a')) << c.name;
    EXPECT_EQ(f1, c.f1Runs) << c.name;
    EXPECT_EQ(terminated, c.terminations) << c.name;
    EXPECT_EQ(answer, c.insideF1 ? Key::Char(platform::kCtrlC) : Key::None()) << c.name;
  }
}

// A request to terminate while termination is held waits for the release,
// and never for a wait inside the held stretch: the pause ends at once, a
// key handler's question is cut short (its loop would never end otherwise),
// and a key wait gives no key.
TEST(Console, AHeldRequestToTerminateEndsEveryWaitAndActsAtTheRelease) {
  struct Case {
    const char* name;
    bool inHandler;  // the request comes while F1's handler waits for "y"
  };
  for (const Case c : {Case{"in the pause", false}, Case{"in a handler's question", true}}) {
    SCOPED_TRACE(c.name);
    ConsoleWorld w;
    int terminated = 0;
    bool answered = false;
    w.console.SetTerminateHandler([&] { ++terminated; });
    w.console.SetKeyHandler(1, [&] {
      while (!w.console.WaitKey().Is('y')) {
      }
      answered = true;
    });
    w.console.EnableKey(1, true);
    if (c.inHandler) w.terminal.Function(1, 0.5);
    w.terminal.Event(InputEvent::Kind::Terminate, c.inHandler ? 0.5 : 1);
    w.console.HoldTerminate();
    const double start = w.console.Now();
    w.console.Pause(5);
    EXPECT_NEAR(w.console.Now() - start, 1, 0.01);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(w.console.TerminateNoted());
    EXPECT_EQ(w.console.WaitKey(), Key::None());
    EXPECT_EQ(terminated, 0);
    w.console.ReleaseTerminate();
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(w.console.TerminateHeld());
  }
}

TEST(Console, PauseTakesVirtualTimeOnly) {
  ConsoleWorld w;
  w.terminal.Wait(1000);
  const double start = w.console.Now();
  w.console.Pause(600);
  EXPECT_NEAR(w.console.Now() - start, 600, 0.01);
}

TEST(Console, KeysTypedAfterADiscardAreKept) {
  ConsoleWorld w;
  w.terminal.Type("5");
  w.console.DiscardKeys();  // the key is not due yet, so it survives
  EXPECT_EQ(w.console.WaitKey(), Key::Char('5'));
}

TEST(Console, MouseReportsAreDeliveredOneAtATime) {
  ConsoleWorld w;
  w.terminal.Click(7, 30);
  w.console.Pause(1);
  auto press = w.console.TakeMouseReport();
  auto release = w.console.TakeMouseReport();
  ASSERT_TRUE(press && release);
  EXPECT_EQ(press->buttons, 1);
  EXPECT_EQ(release->buttons, 0);
  EXPECT_EQ(release->row, 7);
  EXPECT_EQ(release->col, 30);
  EXPECT_FALSE(w.console.TakeMouseReport());
}

TEST(Console, WaitingWithNothingScriptedFailsLoudly) {
  ConsoleWorld w;
  EXPECT_THROW(w.console.WaitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace korvaldo::platform
