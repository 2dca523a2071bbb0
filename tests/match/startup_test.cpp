// The command-line letters, the display decision and the defaults.
#include "match/startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

TEST(StartUp, TheThinkingTimeLimitIsAWholeNumberOfSecondsFromOneTo3600) {
  struct Case {
    const char* text;
    std::optional<int> seconds;
  };
  const Case cases[] = {
      {"1", 1},     {"5", 5},      {"0005", 5}, {"3600", 3600}, {"0", {}},
      {"3601", {}}, {"99999", {}}, {"", {}},    {"-5", {}},     {"+5", {}},
      {"5.5", {}},  {" 5", {}},    {"5s", {}},  {"five", {}},   {"36000000000", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseThinkLimit(c.text), c.seconds) << c.text;
}

TEST(StartUp, TheThinkingTimeAndLiteralSearchOptionsAreTakenOutOfTheLetters) {
  using Words = std::vector<std::string_view>;
  struct Case {
    Words words;
    std::optional<std::string_view> environment;
    std::string commandLine;
    int thinkLimit;
    bool error;
    bool literal = false;
  };
  const Case cases[] = {
      {{}, {}, "", 0, false},
      {{"cs", "--think=5", "d"}, {}, "cs d", 5, false},
      {{"--think=3600"}, {}, "", 3600, false},
      {{}, "12", "", 12, false},
      {{"--think=7"}, "12", "", 7, false},   // the command line wins
      {{"--think=7"}, "bad", "", 7, false},  // and the environment is not read
      {{"--think=0"}, {}, "", 0, true},
      {{"--think="}, {}, "", 0, true},
      {{"--think"}, {}, "", 0, true},
      {{"--thinking=5"}, {}, "", 0, true},
      {{"m"}, "0", "m", 0, true},
      {{"m"}, "lots", "m", 0, true},
      {{"s", "--literal-search", "--think=9"}, {}, "s", 9, false, true},
      {{"--literal-search"}, "bad", "", 0, true, true},
  };
  for (const Case& c : cases) {
    const Arguments a = ReadArguments(c.words, c.environment);
    const std::string name = c.words.empty() ? "(none)" : std::string(c.words.front());
    EXPECT_EQ(a.commandLine, c.commandLine) << name;
    EXPECT_EQ(a.thinkLimit, c.thinkLimit) << name;
    EXPECT_EQ(!a.error.empty(), c.error) << name;
    EXPECT_EQ(a.literalSearch, c.literal) << name;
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
