/*
 * Checks the one-line file of match totals in both directions and separates two kinds of bad
 * input: text that stops the reading, and numbers that are merely replaced by 0.
 */
#include "match/score_file.h"

#include <gtest/gtest.h>

namespace korvaldo::match {
namespace {

TEST(ScoreFile, IsOneLineOfThreeZonedTotals) {
  EXPECT_EQ(WriteScoreFile({3, 12, 4}), " 3             12            4 \r\n");
  MatchTally t{};
  EXPECT_TRUE(ReadScoreFile(WriteScoreFile({3, 12, 4}), t));
  EXPECT_EQ(t, (MatchTally{3, 12, 4}));
}

TEST(ScoreFile, AShortOrDamagedFileKeepsTheTotalsReadBeforeTheFailure) {
  struct Case {
    const char* text;
    MatchTally expected;
  };
  // 40000 is past 32767 and ends the reading just as a word does, whereas 10000 as the last total
  // only counts as 0.
  const Case cases[] = {
      {"5", {5, 0, 0}},         {"", {0, 0, 0}},      {"1,2", {1, 2, 0}},
      {"7 40000 3", {7, 0, 0}}, {"7 x 3", {7, 0, 0}},
  };
  for (const Case& c : cases) {
    MatchTally t{};
    EXPECT_FALSE(ReadScoreFile(c.text, t)) << c.text;
    EXPECT_EQ(t, c.expected) << c.text;
  }
}

// A total the match line cannot show counts as 0; the others are read on.
TEST(ScoreFile, ATotalOutsideWhatTheMatchLineShowsCountsAsZero) {
  struct Case {
    const char* text;
    MatchTally expected;
  };
  const Case cases[] = {
      {"-1 12 4", {0, 12, 4}},    {"3 -32768 4", {3, 0, 4}},
      {"3 12 10000", {3, 12, 0}}, {"32767 9999 9999", {32767, 9999, 9999}},
      {"-1 -1 -1", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that a 0 was really stored and not left over.
    MatchTally t{7, 7, 7};
    EXPECT_TRUE(ReadScoreFile(c.text, t)) << c.text;
    EXPECT_EQ(t, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace korvaldo::match
