// The command-line letters, the display decision and the defaults.
#include "match/startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvaldo::match {
namespace {

// Each row goes through two steps: ParseCommandLine scans the text for letters, then DetectDisplay
// combines the result with the adapter flag. Letters count wherever they stand, so "display" turns
// the sound off through its "s" and the mouse off through its "d".
TEST(StartUp, LettersCountAnywhereInEitherCase) {
  struct Case {
    const char* text;
    // The adapter decides only when no letter does: true gives a monochrome display for "", but a
    // colour one for "c".
    bool monoAdapter;
    // Expected results. The first two are read from the display choice, the mouse flag straight
    // from the parsed line.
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

// The whole text has to be digits: a sign, a space, a fraction or a unit refuses it, while leading
// zeros are accepted, so "0005" is 5. Both ends of the range are included.
TEST(StartUp, TheThinkingTimeLimitIsAWholeNumberOfSecondsFromOneTo3600) {
  struct Case {
    const char* text;
    // Empty means refused, which keeps a refusal distinct from the number 0.
    std::optional<int> seconds;
  };
  // The last row, 36000000000, does not fit a 32-bit int, so the parser must refuse numbers that
  // overflow as well as those just past 3600.
  const Case cases[] = {
      {"1", 1},     {"5", 5},      {"0005", 5}, {"3600", 3600}, {"0", {}},
      {"3601", {}}, {"99999", {}}, {"", {}},    {"-5", {}},     {"+5", {}},
      {"5.5", {}},  {" 5", {}},    {"5s", {}},  {"five", {}},   {"36000000000", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseThinkLimit(c.text), c.seconds) << c.text;
}

// ReadArguments takes the options out and joins the remaining words with single spaces in their
// order, so "cs", "--think=5", "d" leaves "cs d" and a limit of 5. The environment's limit counts
// only when neither a limit nor help was asked for on the command line.
TEST(StartUp, OptionsAreTakenOutOfTheLettersAndUnknownOnesAreRefused) {
  using Words = std::vector<std::string_view>;
  struct Case {
    Words words;
    // {} in a row means that the variable is not set.
    std::optional<std::string_view> environment;
    std::string commandLine;
    // 0 stands both for no limit given and for a refused one; the error text tells the two apart.
    int thinkLimit;
    bool help;
    std::string error;  // "": accepted; otherwise the start of the message
    // The last two fields default to false so that most rows can omit them. Rows are filled by
    // position, so one that sets plainBoard has to spell out literal too.
    bool literal = false;
    bool plainBoard = false;
  };
  const std::string unknown = "unknown option ";
  const Case cases[] = {
      {{}, {}, "", 0, false, ""},
      {{"cs", "--think=5", "d"}, {}, "cs d", 5, false, ""},
      {{"--think=3600"}, {}, "", 3600, false, ""},
      {{}, "12", "", 12, false, ""},
      {{"--think=7"}, "12", "", 7, false, ""},   // the command line wins
      {{"--think=7"}, "bad", "", 7, false, ""},  // and the environment is not read
      {{"--think=0"}, {}, "", 0, false, "--think=\"0\" is not a number of seconds"},
      {{"--think="}, {}, "", 0, false, "--think=\"\" is not a number of seconds"},
      {{"--think"}, {}, "", 0, false, "--think=\"\" is not a number of seconds"},
      {{"m"}, "0", "m", 0, false, "KORVALDO_THINK=\"0\" is not a number of seconds"},
      {{"m"}, "lots", "m", 0, false, "KORVALDO_THINK=\"lots\" is not a number of seconds"},
      {{"S", "--help"}, {}, "S", 0, true, ""},
      {{"-h"}, "lots", "", 0, true, ""},  // help needs no limit
      {{"--help=yes"}, {}, "", 0, false, "option '--help' takes no value"},
      {{"--replay=old.log"}, {}, "", 0, false, "option '--replay' takes no value"},
      {{"--replay", "-m"}, {}, "-m", 0, false, ""},  // a word with "-" is no log file
      // Unknown options are refused by the first one, whole, and never
      // scanned for letters (--mono would switch the mouse off).
      {{"--mono", "--seed=3"}, {}, "", 0, false, unknown + "'--mono'; see korvaldo --help"},
      {{"s", "--seed=3"}, {}, "s", 0, false, unknown + "'--seed=3'"},
      {{"--thinking=5"}, {}, "", 0, false, unknown + "'--thinking=5'"},
      {{"--THINK=5"}, {}, "", 0, false, unknown + "'--THINK=5'"},
      {{"-think=5"}, {}, "", 0, false, unknown + "'-think=5'"},
      {{"colour=on"}, {}, "", 0, false, unknown + "'colour=on'"},
      {{"--"}, {}, "", 0, false, unknown + "'--'"},
      // Words without "--" or "=" are still letters.
      {{"-m", "/c", "display"}, {}, "-m /c display", 0, false, ""},
      {{"s", "--literal-search", "--think=9"}, {}, "s", 9, false, "", true},
      {{"--literal-search"}, "bad", "", 0, false, "KORVALDO_THINK=\"bad\" is not", true},
      {{"--literal-search=yes"}, {}, "", 0, false, "option '--literal-search' takes no value"},
      // Not scanned for letters either: its "d" would switch the mouse off.
      {{"s", "--plain-board", "c"}, {}, "s c", 0, false, "", false, true},
      {{"--plain-board=no"}, {}, "", 0, false, "option '--plain-board' takes no value"},
  };
  for (const Case& c : cases) {
    const Arguments a = ReadArguments(c.words, c.environment);
    // The joined words label a failure, since one row may hold several words.
    std::string name;
    for (const std::string_view w : c.words) name += std::string(w) + " ";
    EXPECT_EQ(a.commandLine, c.commandLine) << name;
    EXPECT_EQ(a.thinkLimit, c.thinkLimit) << name;
    EXPECT_EQ(a.help, c.help) << name;
    // An empty expectation needs its own branch: compared as a prefix of length zero, it would
    // match any message.
    if (c.error.empty()) {
      EXPECT_EQ(a.error, "") << name;
    } else {
      // Only the start is compared, so rows may leave off the end of a message. substr stops at
      // the end of a shorter message, which then fails the comparison instead of throwing.
      EXPECT_EQ(a.error.substr(0, c.error.size()), c.error) << name;
    }
    EXPECT_EQ(a.literalSearch, c.literal) << name;
    EXPECT_EQ(a.plainBoard, c.plainBoard) << name;
  }
}

// The replay's options and its log file's name never reach the letters: a
// log named "old.log" must not switch the mouse off.
TEST(StartUp, TheReplayOptionsAreTakenOutOfTheLetters) {
  using Words = std::vector<std::string_view>;
  struct Case {
    Words words;
    std::string commandLine;
    std::optional<std::string> logFile;  // nothing: no replay
    // 0 when no number was given or the number was refused.
    int game;
    std::string error;
  };
  // The word after "--replay" is taken as the log file unless it is an option. "--game" may come
  // first, as in the row with 12, so whether it has its "--replay" can be judged only after all
  // words are read.
  const Case cases[] = {
      {{"s", "--replay"}, "s", "KORVALDO.LOG", 0, ""},
      {{"--replay", "old.log", "m"}, "m", "old.log", 0, ""},
      {{"--replay", "old.log", "--game", "3"}, "", "old.log", 3, ""},
      {{"--game", "12", "c", "--replay"}, "c", "KORVALDO.LOG", 12, ""},
      {{"--replay", "--think=5"}, "", "KORVALDO.LOG", 0, ""},
      {{"--game", "3"}, "", {}, 0, "--game N goes with --replay"},
      {{"--replay", "--game", "0"},
       "",
       "KORVALDO.LOG",
       0,
       "--game N takes the place of a game in the log, from 1"},
      {{"--replay", "--game", "x"},
       "",
       "KORVALDO.LOG",
       0,
       "--game N takes the place of a game in the log, from 1"},
      {{"--replay", "--game"},
       "",
       "KORVALDO.LOG",
       0,
       "--game N takes the place of a game in the log, from 1"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string_view w : c.words) name += std::string(w) + " ";
    // No environment value is passed, so an error can come only from the words.
    const Arguments a = ReadArguments(c.words, std::nullopt);
    EXPECT_EQ(a.commandLine, c.commandLine) << name;
    EXPECT_EQ(a.error, c.error) << name;
    // The values are dereferenced below, so a mismatch has to end the test here. After this check,
    // an empty replay means that none was expected either.
    ASSERT_EQ(a.replay.has_value(), c.logFile.has_value()) << name;
    if (!a.replay) continue;
    EXPECT_EQ(a.replay->logFile, *c.logFile) << name;
    EXPECT_EQ(a.replay->game, c.game) << name;
  }
}

// The settings and the shape start with values that differ from most of the defaults checked, so
// that a field left untouched shows up.
TEST(StartUp, DefaultsFollowTheDisplay) {
  for (bool colour : {true, false}) {
    ui::Settings s;
    s.colourOn = colour;
    // The palette is chosen before the call, matching the display flag; the colours checked below
    // depend on this pair.
    s.palette = ui::PaletteFor(colour);
    // Player 1 has to change from 2 to 1, while player 2 already holds its expected 2.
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
    // Either side may open, so the check does not depend on the sequence the seed produces.
    EXPECT_TRUE(game.firstSide == 1 || game.firstSide == 2);
    if (colour) {
      EXPECT_EQ(s.whiteColour, 7);
      EXPECT_EQ(s.blackColour, 4);
      EXPECT_EQ(s.tieColour, 2);
      EXPECT_EQ(s.lightSquareColour, 3);
      EXPECT_EQ(s.bgColour, 1);
      EXPECT_EQ(s.borderColour, 1);
    } else {
      // In monochrome both sides, ties and light squares share colour 7 on background 0, so colour
      // alone does not tell the sides apart.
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
