// What a match between two levels says about their strength: the rating
// difference of the logistic model, with a 95 % interval, for one pair of
// levels and chained over a ladder of pairs; and the percentile of a set of
// thinking times.
#pragma once

#include <string>
#include <vector>

namespace korvaldo::bench {

// One side's results in a match.
struct Tally {
  int wins = 0;
  int draws = 0;
  int losses = 0;

  int Games() const { return wins + draws + losses; }
  // The points scored per game, a draw counting a half: 0 to 1.
  double Score() const;
};

// A rating difference and its 95 % interval, in rating points. An end that
// the results leave open is an infinity: a side that won every game is
// better by at least `low`, with no upper bound, and `value` is +infinity.
struct Rating {
  double value = 0;
  double low = 0;
  double high = 0;
};

// The difference D of the logistic model, score = 1 / (1 + 10^(-D / 400)),
// at the match's score; the interval is the Wilson score interval of the
// score, carried through the same curve. A match of no games says nothing:
// every part open.
Rating RatingDifference(const Tally& t);

// The ratings of a ladder: the first rung is 0, each next one the one below
// plus its step. The point is the sum of the steps' points (of a step's
// finite end where its point is open); the interval adds the steps' spreads
// in quadrature, and stays open on a side where any step is open.
std::vector<Rating> ChainRatings(const std::vector<Rating>& steps);

// The nearest-rank percentile q (0 < q <= 1) of the values; 0 for none.
double Percentile(std::vector<double> values, double q);

// "+123", "-45", "0"; an open point as its interval's finite end, as
// "+287 or more".
std::string RatingText(const Rating& r);
// "+110 to +290", with "open" for an open end.
std::string IntervalText(const Rating& r);

}  // namespace korvaldo::bench
