// The function keys, their items and the level question.
#include "match/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/status.h"
#include "match_world.h"
#include "platform/key.h"
#include "ui/message.h"

namespace korvaldo::match {
namespace {

using platform::Key;
using platform::MakeAttribute;
using testing::MatchWorld;

// Keys typed this long after a question appears arrive after its beep.
constexpr double kAfterBeep = 0.5;

TEST(GameFrame, DrawsTheKeyItemsOnTheBottomRows) {
  MatchWorld w;
  w.settings.level = 0;  // as the defaults leave it: the item raises it to 1
  // The tally is indexed by outcome: 0 is a tie, 1 WHITE and 2 BLACK, so 3, 12 and 4 appear in
  // that order on row 24.
  w.state.matchTally = {3, 12, 4};
  DrawGameFrame(w.m);
  EXPECT_EQ(w.settings.level, 1);
  EXPECT_EQ(w.Row(25, 1, 60), "F1=QUIT F2=MUTE  F3/F4=WHITE/BLACK   F5=HELP F7/F8=LEVEL (1)");
  EXPECT_EQ(w.Row(24),
            "MATCHES: TIE:     3  WHITE:  12  BLACK:   4 F6=\x02 F9=\x01 "
            "F3:WHITE=KBD F4:BLACK=CMP ");
  EXPECT_EQ(w.Row(23, 77, 79), "1.0");
  // "F6=" fills columns 45 to 47 of row 24, so its symbol stands in 48; the one of F9 stands in
  // 53. Each is drawn in the colour that its key changes.
  EXPECT_EQ(w.screen.AttrAt(24, 48), MakeAttribute(w.settings.whiteColour, 1));
  EXPECT_EQ(w.screen.AttrAt(24, 53), MakeAttribute(w.settings.blackColour, 1));

  MatchWorld mono;
  mono.settings.colourOn = false;
  DrawGameFrame(mono.m);
  // The two items take columns 45 to 53; the blank on either side is checked with them, which
  // makes 11.
  EXPECT_EQ(mono.Row(24, 44, 54), std::string(11, ' '));  // no colour keys
}

// The handlers run inside WaitKey, which returns the x and not the function keys before it. Sound
// starts on, so the first F2 turns it off and the second turns it on again.
TEST(FunctionKeys, F2TogglesSoundAndTheItemNamesWhatItWillDo) {
  MatchWorld w;
  RegisterKeyHandlers(w.m);
  w.console.EnableAllKeys(true);
  w.screen.SetColour(12, 0);
  w.screen.Locate(4, 9);
  w.terminal.Function(2)
      .Then([&] {
        EXPECT_FALSE(w.settings.soundOn);
        EXPECT_EQ(w.Row(25, 9, 16), "F2=SOUND");
      })
      .Function(2)
      .Type("x");
  EXPECT_EQ(w.console.WaitKey(), Key::Char('x'));
  EXPECT_TRUE(w.settings.soundOn);
  // The trailing blank matters: "F2=SOUND" is one character longer than "F2=MUTE", and without the
  // blank its D would stay on the screen.
  EXPECT_EQ(w.Row(25, 9, 16), "F2=MUTE ");
  EXPECT_EQ(w.screen.CursorRow(), 4);
  EXPECT_EQ(w.screen.CursorCol(), 9);
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(12, 0));
}

TEST(FunctionKeys, F3F4AndF10KeepTheCursorAndColoursOfTheInterruptedWork) {
  MatchWorld w;
  RegisterKeyHandlers(w.m);
  w.console.EnableAllKeys(true);
  w.terminal.Function(3).Function(4).Function(4).Function(3).Function(4).Function(10).Type("x");
  // A prompt halfway through its entry.
  w.screen.Locate(7, 40);
  w.screen.SetColour(15, 1);
  w.console.WaitKey();
  // Kind 1 is KBD and 2 is CMP. WHITE goes 1, 2, 1 with two presses of F3; BLACK goes 2, 1, 2, 1
  // with three of F4.
  EXPECT_EQ(w.settings.playerKind[1], 1);
  EXPECT_EQ(w.settings.playerKind[2], 1);
  EXPECT_EQ(w.Row(24, 55, 79), "F3:WHITE=KBD F4:BLACK=KBD");
  EXPECT_EQ(w.screen.CursorRow(), 7);
  EXPECT_EQ(w.screen.CursorCol(), 40);
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(15, 1));
}

TEST(FunctionKeys, F5OverAQuestionHidesTheCursorUntilTheViewerCloses) {
  MatchWorld w;
  RegisterKeyHandlers(w.m);
  w.console.EnableAllKeys(true);
  w.screen.Locate(4, 1);
  w.screen.Print("ROOK OPTION (Y/N)? ");
  struct Seen {
    bool shown;
    int row, col;
  };
  std::vector<Seen> seen;
  const auto look = [&] {
    // Looks at the frame last shown on the terminal, because the question is whether the player
    // sees the cursor while WaitKey or the viewer is still running.
    const platform::TextScreen& f = w.terminal.LastFrame();
    seen.push_back({f.CursorVisible(), f.CursorRow(), f.CursorCol()});
  };
  w.terminal.Then(look)
      .Function(5)
      .Then(look)
      .Press(Key::Char(platform::kEsc))
      .Then(look)
      .Type("n");
  // Neither F5 nor the Esc that closes the viewer counts as an answer; the small n comes back as a
  // capital.
  EXPECT_EQ(ui::AskYesNo(w.ui), 'N');
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].shown);
  EXPECT_EQ(seen[0].row, 4);
  // The question is 19 characters long, so the cursor waits in column 20.
  EXPECT_EQ(seen[0].col, 20);
  EXPECT_FALSE(seen[1].shown);  // the instructions are up
  EXPECT_TRUE(seen[2].shown);
  EXPECT_EQ(seen[2].row, 4);
  EXPECT_EQ(seen[2].col, 20);
  EXPECT_FALSE(w.screen.CursorVisible());  // answered
}

// A step adds one, goes from 7 back to 2 and passes over the opponent's colour. In the first case
// WHITE leaves 7, finds 2 taken by BLACK and lands on 3; the light squares had 3 and move to 7.
TEST(FunctionKeys, F6AndF9StepThePieceColoursApart) {
  struct Case {
    int side;  // the key's side
    int white, black, tie, light;
    int expectWhite, expectBlack, expectLight;
  };
  const Case cases[] = {
      {1, 7, 2, 4, 3, 3, 2, 7},  // 2 is skipped, BLACK has it; light 3 gives way
      {1, 6, 4, 2, 7, 7, 4, 3},  // light 7 gives way to 3
      {1, 7, 4, 2, 3, 2, 4, 3},  // past 7 comes 2
      {2, 3, 7, 2, 7, 3, 2, 7},  // BLACK: past 7 comes 2
      {2, 5, 4, 2, 3, 5, 6, 3},  // BLACK: 5 is skipped, WHITE has it
  };
  for (const Case& c : cases) {
    MatchWorld w;
    ui::Settings& s = w.settings;
    s.whiteColour = c.white;
    s.blackColour = c.black;
    s.tieColour = c.tie;
    s.lightSquareColour = c.light;
    KeyNextColour(w.m, c.side);
    EXPECT_EQ(s.whiteColour, c.expectWhite) << c.side << c.white << c.black;
    EXPECT_EQ(s.blackColour, c.expectBlack) << c.side << c.white << c.black;
    EXPECT_EQ(s.lightSquareColour, c.expectLight) << c.side << c.white << c.black;
    // In the third and fourth cases the piece steps onto 2, the tie colour at the start, so the
    // tie colour has to move. The test fixes its range and that it differs from both sides, not
    // its exact value.
    EXPECT_NE(s.tieColour, s.whiteColour);
    EXPECT_NE(s.tieColour, s.blackColour);
    EXPECT_GE(s.tieColour, 2);
    EXPECT_LE(s.tieColour, 7);
  }
}

TEST(FunctionKeys, F6RedrawsItsItemAndTheTotalsInTheNewColour) {
  MatchWorld w;
  w.settings.whiteColour = 5;
  KeyNextColour(w.m, rules::kWhite);
  EXPECT_EQ(w.settings.whiteColour, 6);
  EXPECT_EQ(w.screen.AttrAt(24, 48), MakeAttribute(6, 1));
  EXPECT_EQ(w.screen.AttrAt(24, 23), MakeAttribute(6, 1));  // WHITE's count
  // "F3:WHITE=" fills columns 55 to 63, so column 64 is the first letter of the player kind.
  EXPECT_EQ(w.screen.AttrAt(24, 64), MakeAttribute(6, 1));  // WHITE's player kind
}

TEST(FunctionKeys, ColourKeysDoNothingOnAMonochromeDisplay) {
  MatchWorld w;
  w.settings.colourOn = false;
  // Both sides share 7 here, which the keys would keep apart on a colour display; on a monochrome
  // one the pair must stay as it is.
  w.settings.whiteColour = w.settings.blackColour = 7;
  w.settings.borderColour = 0;
  KeyNextColour(w.m, rules::kWhite);
  KeyNextColour(w.m, rules::kBlack);
  KeyBorder(w.m);
  EXPECT_EQ(w.settings.whiteColour, 7);
  EXPECT_EQ(w.settings.blackColour, 7);
  EXPECT_EQ(w.settings.borderColour, 0);
  EXPECT_EQ(w.Row(24, 45, 53), std::string(9, ' '));
}

// The border runs through 0 to 7, unlike the piece colours, which start again at 2: from 6 it goes
// to 7, 0 and 1.
TEST(FunctionKeys, F10CyclesTheBorderOnAColourDisplay) {
  MatchWorld w;
  w.settings.borderColour = 6;
  KeyBorder(w.m);
  EXPECT_EQ(w.screen.Border(), 7);
  KeyBorder(w.m);
  EXPECT_EQ(w.screen.Border(), 0);
  KeyBorder(w.m);
  EXPECT_EQ(w.settings.borderColour, 1);
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(7, 1));
}

// The level stops at either end and does not wrap: 1 stays 1 on a step down, and 9 stays 9 on a
// step up.
TEST(FunctionKeys, F7AndF8KeepTheLevelInOneToNine) {
  struct Case {
    int level;
    int step;
    int expected;
  };
  const Case cases[] = {{1, -1, 1}, {9, +1, 9}, {5, -1, 4}, {5, +1, 6}};
  for (const Case& c : cases) {
    MatchWorld w;
    w.settings.level = c.level;
    KeyLevel(w.m, c.step);
    EXPECT_EQ(w.settings.level, c.expected);
    EXPECT_EQ(w.Row(25, 46, 60), "F7/F8=LEVEL (" + std::to_string(c.expected) + ")");
  }
}

TEST(FunctionKeys, ArrowsStepTheDelayWithinItsRange) {
  MatchWorld w;
  RegisterKeyHandlers(w.m);
  w.console.EnableAllKeys(true);
  // The delay starts at 1.0, so ten steps of 0.1 would bring it to 0; it must stop at 0.1.
  for (int i = 0; i < 10; ++i) w.terminal.Press(Key::Extended(platform::scan::kDown));
  w.terminal.Then([&] {
    EXPECT_FLOAT_EQ(w.settings.moveDelay, 0.1f);
    EXPECT_EQ(w.Row(23, 77, 79), "0.1");
  });
  // A hundred steps up from 0.1 would give 10.1, so this run meets the upper limit of 9.9. More
  // than 98 presses are needed to prove the limit.
  for (int i = 0; i < 100; ++i) w.terminal.Press(Key::Extended(platform::scan::kUp));
  w.terminal.Press(Key::Extended(platform::scan::kLeft)).Type("x");
  EXPECT_EQ(w.console.WaitKey(), Key::Char('x'));  // Left is swallowed
  EXPECT_FLOAT_EQ(w.settings.moveDelay, 9.9f);
  EXPECT_EQ(w.Row(23, 77, 79), "9.9");
}

// 0.1 has no exact float value, and repeated adding can leave a small error in the last digits.
// The item must still show a single decimal.
TEST(FunctionKeys, ThreeUpsFromOneShowOnePointThree) {
  MatchWorld w;
  for (int i = 0; i < 3; ++i) KeyDelay(w.m, 0.1f);
  EXPECT_EQ(w.Row(23, 77, 79), "1.3");
}

TEST(AskLevel, TakesADigitAndRedrawsTheQuestionForAnyOtherKey) {
  MatchWorld w;
  w.settings.soundOn = true;
  w.terminal.Wait(kAfterBeep)
      .Type("0")
      .Press(Key::Function(7))
      .Then([&] {
        EXPECT_EQ(w.Row(1, 1, 38), "DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)? ");
        EXPECT_EQ(w.screen.AttrAt(1, 1), MakeAttribute(14, 1));
      })
      .Wait(kAfterBeep)
      .Type("7");
  AskLevel(w.m);
  EXPECT_EQ(w.settings.level, 7);
  EXPECT_EQ(w.NotesOf(432), 3);  // the first question and one for each wrong key
  EXPECT_EQ(w.Row(1), std::string(80, ' '));
}

TEST(AskLevel, AClickOnADigitOfTheQuestionAnswersIt) {
  MatchWorld w;
  // "DIFFICULTY LEVEL (" is 18 characters: the digit 4 stands in column 25.
  w.terminal.Wait(kAfterBeep).Click(1, 24).Click(1, 60).Click(2, 25).Click(1, 25);
  // The first three clicks hit the comma before the 4, a column past the end of the question, and
  // the right column on the wrong row. None of them answers, so the level comes from the last
  // click.
  AskLevel(w.m);
  EXPECT_EQ(w.settings.level, 4);
}

}  // namespace
}  // namespace korvaldo::match
