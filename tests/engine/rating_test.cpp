// The rating differences of the strength tables: known match results give
// the logistic model's difference and the Wilson interval's ends, an
// unbeaten or a winless side an open end, and a ladder the chained sums.
#include "rating.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvaldo::bench {
namespace {

constexpr double kOpen = INFINITY;

TEST(Rating, MatchResultsGiveTheDifferenceAndItsInterval) {
  struct Case {
    Tally tally;
    double value, low, high;
    const char* text;
    const char* interval;
  };
  const Case cases[] = {
      {{10, 0, 10}, 0.0, -147.772, 147.772, "0", "-148 to +148"},
      {{15, 2, 3}, 240.824, 58.915, 422.733, "+241", "+59 to +423"},
      {{19, 0, 1}, 511.501, 203.946, 819.057, "+512", "+204 to +819"},
      {{20, 0, 0}, kOpen, 286.614, kOpen, "+287 or more", "+287 to open"},
      {{0, 0, 20}, -kOpen, -kOpen, -286.614, "-287 or less", "open to -287"},
      // Draws count a half: 18 of 20 drawn is an even match.
      {{1, 18, 1}, 0.0, -147.772, 147.772, "0", "-148 to +148"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.tally.wins << "-" << c.tally.draws << "-" << c.tally.losses);
    const Rating r = RatingDifference(c.tally);
    const auto near = [](double got, double want) {
      if (std::isinf(want)) {
        EXPECT_EQ(got, want);
      } else {
        EXPECT_NEAR(got, want, 0.01);
      }
    };
    near(r.value, c.value);
    near(r.low, c.low);
    near(r.high, c.high);
    EXPECT_EQ(RatingText(r), c.text);
    EXPECT_EQ(IntervalText(r), c.interval);
  }
  // No games: nothing known.
  const Rating none = RatingDifference({});
  EXPECT_TRUE(std::isnan(none.value));
  EXPECT_EQ(IntervalText(none), "open to open");
}

TEST(Rating, ALadderSumsItsStepsAndAddsTheirSpreadsInQuadrature) {
  const Rating a = RatingDifference({15, 2, 3});
  const Rating even = RatingDifference({10, 0, 10});
  const std::vector<Rating> closed = ChainRatings({a, even});
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_EQ(closed[0].value, 0);
  EXPECT_NEAR(closed[1].value, 240.824, 0.01);
  EXPECT_NEAR(closed[1].low, a.low, 0.01);  // one step: its own interval
  EXPECT_NEAR(closed[1].high, a.high, 0.01);
  EXPECT_NEAR(closed[2].value, 240.824, 0.01);
  EXPECT_NEAR(closed[2].low, 6.458, 0.01);
  EXPECT_NEAR(closed[2].high, 475.190, 0.01);

  // An unbeaten step leaves every rung above it open upwards, at least its
  // lower end above the rung below.
  const std::vector<Rating> open = ChainRatings({a, RatingDifference({20, 0, 0}), even});
  ASSERT_EQ(open.size(), 4u);
  EXPECT_EQ(RatingText(open[2]), "+346 or more");
  EXPECT_EQ(IntervalText(open[2]), "+346 to open");
  EXPECT_EQ(open[3].high, kOpen);
  EXPECT_EQ(open[3].value, kOpen);
}

TEST(Rating, PercentileIsTheNearestRank) {
  EXPECT_EQ(Percentile({}, 0.9), 0);
  EXPECT_EQ(Percentile({5}, 0.9), 5);
  EXPECT_EQ(Percentile({10, 1, 9, 2, 8, 3, 7, 4, 6, 5}, 0.9), 9);
  EXPECT_EQ(Percentile({10, 1, 9, 2, 8, 3, 7, 4, 6, 5}, 1.0), 10);
  EXPECT_EQ(Percentile({3, 1, 2}, 0.5), 2);
}

}  // namespace
}  // namespace korvaldo::bench
