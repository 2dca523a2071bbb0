// The title screen: the title line and its period, the notices, colours and
// start tone, the spinner turning one frame per clock tick, and which keys
// end the screen.
#include "screens/title.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "note_log.h"
#include "support/world.h"

namespace korvaldo::screens {
namespace {

using platform::Key;
using testing::World;

constexpr int kPromptRow = 6;
constexpr int kSpinnerCol = static_cast<int>(kTitlePrompt.size()) + 1;

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(TitleScreen, TitleLineEndsWithOnePeriodAndTheNoticesFollow) {
  struct Case {
    std::string title;
    std::string row1;
  } const cases[] = {
      {"KORVALDO 1.0", "KORVALDO 1.0."},
      {"KORVALDO 1.0.", "KORVALDO 1.0."},
      {"", "."},
      {std::string(79, 'K') + ".", std::string(79, 'K') + "."},  // fills row 1 exactly
  };
  for (const auto& c : cases) {
    World w;
    w.terminal.Wait(2.0).Type(" ");
    TitleScreen(w.ui, c.title);
    EXPECT_EQ(Trimmed(w.Row(1)), c.row1) << c.title;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Trimmed(w.Row(2 + i)), kNoticeLines[i]) << c.title;
    EXPECT_EQ(Trimmed(w.Row(5)), "") << c.title;
    EXPECT_EQ(w.Row(kPromptRow, 1, kSpinnerCol - 1), kTitlePrompt) << c.title;
  }
}

TEST(TitleScreen, ColoursBorderAndStartToneFollowTheSettings) {
  for (bool colour : {true, false}) {
    for (bool sound : {true, false}) {
      World w;
      std::vector<std::string> notes;
      w.sound.AddOutput(std::make_unique<testing::NoteLog>(notes));
      w.settings.colourOn = colour;
      w.settings.soundOn = sound;
      w.screen.SetBorder(5);
      w.terminal.Wait(2.0).Type("k");
      TitleScreen(w.ui, "KORVALDO");
      const std::string label = std::string(colour ? "colour" : "mono") + (sound ? "+sound" : "");
      const std::uint8_t text = colour ? platform::MakeAttribute(14, 1) : 7;
      EXPECT_EQ(w.screen.AttrAt(1, 1), text) << label;
      EXPECT_EQ(w.screen.AttrAt(25, 80), text) << label;  // the whole screen was cleared
      EXPECT_EQ(w.screen.Border(), colour ? 1 : 0) << label;
      const std::uint8_t spin = w.screen.AttrAt(kPromptRow, kSpinnerCol);
      if (colour) {
        EXPECT_GE(spin & 15, 9) << label;
        EXPECT_EQ(spin >> 4, 1) << label;
      } else {
        EXPECT_EQ(spin, 7) << label;
      }
      const std::vector<std::string> tones = {"50/0.1", "0/0.1"};
      EXPECT_EQ(notes, sound ? tones : std::vector<std::string>()) << label;
    }
  }
}

TEST(TitleScreen, SpinnerTurnsOneFrameInOrderAtEveryClockTick) {
  World w;
  struct Sample {
    std::uint8_t ch;
    std::uint8_t attr;
    int col;
  };
  std::vector<Sample> samples;
  auto sample = [&] {
    samples.push_back({w.screen.CharAt(kPromptRow, kSpinnerCol),
                       w.screen.AttrAt(kPromptRow, kSpinnerCol), w.screen.CursorCol()});
  };
  w.terminal.Then(sample, 1.2);
  for (int i = 0; i < 50; ++i)
    w.terminal.Then(sample, 0.02);  // a second, in steps shorter than a tick
  w.terminal.Type(" ");
  TitleScreen(w.ui, "KORVALDO");

  auto frameOf = [](std::uint8_t ch) {
    for (std::size_t i = 0; i < kSpinnerFrames.size(); ++i) {
      if (kSpinnerFrames[i] == ch) return static_cast<int>(i);
    }
    return -1;
  };
  int changes = 0;
  std::vector<int> colours(16, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_GE(frameOf(samples[i].ch), 0) << i;
    EXPECT_EQ(samples[i].col, kSpinnerCol) << i;  // the cursor stays on the frame
    ++colours[static_cast<std::size_t>(samples[i].attr & 15)];
    if (i > 0 && samples[i].ch != samples[i - 1].ch) {
      ++changes;
      EXPECT_EQ(frameOf(samples[i].ch), (frameOf(samples[i - 1].ch) + 1) % 4) << i;
    }
  }
  // 18.2 ticks in the second sampled.
  EXPECT_GE(changes, 17);
  EXPECT_LE(changes, 19);
  int distinct = 0;
  for (int c = 0; c < 16; ++c) {
    if (colours[static_cast<std::size_t>(c)] == 0) continue;
    EXPECT_GE(c, 9);
    ++distinct;
  }
  EXPECT_GT(distinct, 2);
}

TEST(TitleScreen, KeysBeforeThePromptAreDiscardedAndTheFirstKeyAfterItIsConsumed) {
  // The keyboard is emptied before the prompt shows: a key during the pause
  // is dropped, a key the moment the prompt and the first frame are up ends
  // the screen.
  struct Case {
    double keyAt;  // seconds after the start: during the pause, or as the prompt shows
    Key key;
    bool ends;  // this key ends the screen; otherwise the one a second later does
  } const cases[] = {
      {0.05, Key::Char(' '), false},
      {0.95, Key::Char('q'), false},
      {1.01, Key::Char(' '), true},
      {1.02, Key::Function(5), true},
      {1.02, Key::Char(platform::kEsc), true},
  };
  for (const auto& c : cases) {
    World w;
    const double start = w.console.Now();
    w.terminal.Press(c.key, c.keyAt).Type("y", 1.0).Type("z", 100);
    TitleScreen(w.ui, "KORVALDO");
    const double took = w.console.Now() - start;
    if (c.ends) {
      EXPECT_EQ(w.terminal.Remaining(), 2u) << c.keyAt;  // "y" and "z" are left in the script
      EXPECT_LT(took, c.keyAt + 1.0) << c.keyAt;
    } else {
      EXPECT_EQ(w.terminal.Remaining(), 1u) << c.keyAt;  // only "z" is left
      EXPECT_GE(took, c.keyAt + 1.0) << c.keyAt;
    }
    EXPECT_TRUE(w.console.ReadKey().Empty()) << c.keyAt;  // the ending key was taken
  }
}

TEST(TitleScreen, HowLongTheSpinnerTurnsDoesNotChangeTheGamesRandomNumbers) {
  // A seeded run must play the same game however long the player looks at the title.
  float next[2] = {};
  const double waits[2] = {1.5, 40.0};
  for (int i = 0; i < 2; ++i) {
    World w;
    w.rng.Seed(99);
    w.terminal.Type(" ", waits[i]);
    TitleScreen(w.ui, "KORVALDO");
    next[i] = w.rng.Uniform();
  }
  EXPECT_EQ(next[0], next[1]);
}

}  // namespace
}  // namespace korvaldo::screens
