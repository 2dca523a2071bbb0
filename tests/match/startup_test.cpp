// The command-line letters, the display decision and the defaults.
#include "match/startup.h"

#include <gtest/gtest.h>

namespace korvaldo::match {
namespace {

TEST(StartUp, LettersCountAnywhereInEitherCase) {
  struct Case {
    const char* text;
    bool monoAdapter;
    bool colour, sound, noMouse;
  };
  const Case cases[] = {
      {"", false, true, true, false},
      {"", true, false, true, false},  // a monochrome adapter, no letters
      {"m", false, false, true, false},
      {"cm", true, true, true, false},  // "C" wins over "M" and over the adapter
      {"MC", false, true, true, false},
      {"/m /c", false, true, true, false},
      {"c", true, true, true, false},
      {"SOUND", false, true, false, true},  // S and D inside a word
      {"display", false, true, false, true},
      {"x y z", false, true, true, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.text);
    const DisplayChoice d = DetectDisplay(line, c.monoAdapter);
    EXPECT_EQ(d.colourOn, c.colour) << c.text;
    EXPECT_EQ(d.soundOn, c.sound) << c.text;
    EXPECT_EQ(line.noMouse, c.noMouse) << c.text;
  }
}

TEST(StartUp, DefaultsFollowTheDisplay) {
  for (bool colour : {true, false}) {
    rules::Settings s;
    s.colourOn = colour;
    s.palette = rules::PaletteFor(colour);
    s.playerKind = {0, 2, 2};
    s.level = 5;
    rules::BoardShape shape{6, 8, true, true};
    rules::GameState game;
    rules::Rng rng(3);
    SetDefaults(s, shape, game, rng);
    EXPECT_EQ(s.playerKind[1], 1);
    EXPECT_EQ(s.playerKind[2], 2);
    EXPECT_EQ(s.level, 0);
    EXPECT_FLOAT_EQ(s.moveDelay, 1.0f);
    EXPECT_FALSE(shape.flipRows);
    EXPECT_TRUE(game.firstSide == 1 || game.firstSide == 2);
    if (colour) {
      EXPECT_EQ(s.whiteColour, 7);
      EXPECT_EQ(s.blackColour, 4);
      EXPECT_EQ(s.tieColour, 2);
      EXPECT_EQ(s.lightSquareColour, 3);
      EXPECT_EQ(s.bgColour, 1);
      EXPECT_EQ(s.borderColour, 1);
    } else {
      EXPECT_EQ(s.whiteColour, 7);
      EXPECT_EQ(s.blackColour, 7);
      EXPECT_EQ(s.tieColour, 7);
      EXPECT_EQ(s.lightSquareColour, 7);
      EXPECT_EQ(s.bgColour, 0);
      EXPECT_EQ(s.borderColour, 0);
    }
  }
}

}  // namespace
}  // namespace korvaldo::match
