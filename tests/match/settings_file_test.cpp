#include "match/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace korvaldo::match {
namespace {

ui::Settings ColourDefaults() {
  ui::Settings s;
  s.colourOn = true;
  return s;
}

TEST(SettingsFile, IsThreeLinesOfZonedNumbers) {
  ui::Settings s = ColourDefaults();
  s.level = 1;
  s.moveDelay = 2.5f;
  EXPECT_EQ(WriteSettingsFile(s, true),
            " 1             2             2.5           1 \r\n"
            "-1 \r\n"
            " 7             4             2             3 \r\n");
  ui::Settings read = ColourDefaults();
  // The kinds are swapped against the defaults 1 and 2, so the equality below must come from the
  // file.
  read.playerKind = {0, 2, 1};
  bool flip = false;
  EXPECT_TRUE(ReadSettingsFile(WriteSettingsFile(s, true), read, flip));
  EXPECT_EQ(read.playerKind, s.playerKind);
  EXPECT_EQ(read.moveDelay, 2.5f);
  EXPECT_EQ(read.level, 1);
  EXPECT_TRUE(flip);
}

TEST(SettingsFile, LineOneIsClampedAndBadPlayerKindsAreIgnored) {
  struct Case {
    const char* line1;
    int white, black;
    float delay;
    int level;
  };
  // Delay is held to 0.1 to 9.9 and level to 1 to 9: a delay of 20 becomes 9.9 and a level of 12
  // becomes 9. As floats .30000001 and 0.3 are the same value, so the exact comparison holds.
  const Case cases[] = {
      {"1,2,1,12", 1, 2, 1.0f, 9},
      {"1,2,1,0", 1, 2, 1.0f, 1},
      {"2,1,0,5", 2, 1, 0.1f, 5},
      {"2,2,20,5", 2, 2, 9.9f, 5},
      {"2,2,.30000001,5", 2, 2, 0.3f, 5},
      {"3,0,1.5,4", 1, 2, 1.5f, 4},  // kinds outside 1..2 keep the defaults
      {"-1,2,1.5,4", 1, 2, 1.5f, 4},
  };
  for (const Case& c : cases) {
    ui::Settings s = ColourDefaults();
    bool flip = false;
    EXPECT_TRUE(ReadSettingsFile(std::string(c.line1) + "\r\n0\r\n7,4,2,3\r\n", s, flip));
    EXPECT_EQ(s.playerKind[1], c.white) << c.line1;
    EXPECT_EQ(s.playerKind[2], c.black) << c.line1;
    EXPECT_EQ(s.moveDelay, c.delay) << c.line1;
    EXPECT_EQ(s.level, c.level) << c.line1;
  }
}

TEST(SettingsFile, ColoursAreRepairedForTheDisplay) {
  struct Case {
    bool colourOn;
    const char* line3;
    int white, black, tie, light;
  };
  // On a colour display the light squares come out as 7 or 3 here, whichever WHITE does not have:
  // 7,7,7,7 moves them to 3, while in 1,9,8,5 WHITE becomes 3 and they become 7. Without colour
  // all four are 7.
  const Case cases[] = {
      {true, "5,6,3,7", 5, 6, 3, 7},
      {true, "7,7,7,7", 7, 7, 7, 3},  // written on a monochrome display
      {true, "1,9,8,5", 3, 4, 2, 7},  // out of range: the colour defaults
      {true, "3,4,2,5", 3, 4, 2, 7},
      {true, "3,4,2,3", 3, 4, 2, 7},  // the light squares never take WHITE's colour
      {false, "5,6,3,3", 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    ui::Settings s = ColourDefaults();
    s.colourOn = c.colourOn;
    bool flip = false;
    EXPECT_TRUE(ReadSettingsFile(std::string("1,2,1,1\r\n0\r\n") + c.line3 + "\r\n", s, flip));
    EXPECT_EQ(s.whiteColour, c.white) << c.line3;
    EXPECT_EQ(s.blackColour, c.black) << c.line3;
    EXPECT_EQ(s.tieColour, c.tie) << c.line3;
    EXPECT_EQ(s.lightSquareColour, c.light) << c.line3;
  }
}

TEST(SettingsFile, AShortFileKeepsTheRestAndSkipsTheLaterRepairs) {
  {
    ui::Settings s = ColourDefaults();
    bool flip = false;
    EXPECT_FALSE(ReadSettingsFile(" 2             2             3             5 \r\n", s, flip));
    EXPECT_EQ(s.playerKind[1], 2);
    EXPECT_EQ(s.moveDelay, 3.0f);
    EXPECT_EQ(s.level, 5);
    EXPECT_FALSE(flip);
    EXPECT_EQ(s.whiteColour, 7);
    EXPECT_EQ(s.lightSquareColour, 3);
  }
  {
    // The file fails inside line 1: the level keeps its default 0, unclamped.
    ui::Settings s = ColourDefaults();
    bool flip = false;
    EXPECT_FALSE(ReadSettingsFile("2,2,fast,3\r\n", s, flip));
    EXPECT_EQ(s.playerKind[1], 2);
    EXPECT_EQ(s.moveDelay, 1.0f);
    EXPECT_EQ(s.level, 0);
  }
  {
    // A file that ends after its delay still gets the delay clamped, so a
    // damaged one cannot stretch every computer pause; the level keeps its 0.
    for (const auto& [text, delay] : {std::pair{"1,2,100000\r\n", 9.9f}, {"1,2,-3", 0.1f}}) {
      ui::Settings s = ColourDefaults();
      bool flip = false;
      EXPECT_FALSE(ReadSettingsFile(text, s, flip));
      EXPECT_EQ(s.moveDelay, delay) << text;
      EXPECT_EQ(s.level, 0) << text;
    }
  }
  {
    // The colour repair is not made when line 3 ends early.
    ui::Settings s = ColourDefaults();
    bool flip = true;
    EXPECT_FALSE(ReadSettingsFile("1,2,1,1\r\n0\r\n1,9\r\n", s, flip));
    EXPECT_FALSE(flip);
    EXPECT_EQ(s.whiteColour, 1);
    EXPECT_EQ(s.blackColour, 9);
  }
}

}  // namespace
}  // namespace korvaldo::match
