/*
 * Turns a match tally into a rating difference with a 95 % interval, sums such steps up a ladder,
 * and formats the results. The score and its interval ends go through one logistic curve, and
 * infinities mark open ends while NaN marks an unknown point. Chaining and formatting therefore
 * test for finite values before they add or round. The percentile is independent of the ratings.
 */
#include "rating.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvaldo::bench {

namespace {

constexpr double kZ = 1.959963984540054;  // the two-sided 95 % point of the normal
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The rating difference at which the logistic model expects this score.
double DifferenceAt(double score) {
  if (score <= 0) return -kInfinity;
  if (score >= 1) return kInfinity;
  return 400.0 * std::log10(score / (1.0 - score));
}

std::string Signed(double v) {
  // Rounding comes before the choice of format, so -0.4 prints as "0" without a sign. The value
  // must be finite, which the callers check.
  const long rounded = std::lround(v);
  char text[32];
  std::snprintf(text, sizeof text, rounded == 0 ? "%ld" : "%+ld", rounded);
  return text;
}

}  // namespace

double Tally::Score() const {
  const int n = Games();
  return n == 0 ? 0.5 : (wins + 0.5 * draws) / n;
}

Rating RatingDifference(const Tally& t) {
  const int n = t.Games();
  if (n == 0) return {std::numeric_limits<double>::quiet_NaN(), -kInfinity, kInfinity};
  const double p = t.Score();
  const double z2 = kZ * kZ;
  const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
  const double half = kZ * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
  // At a score of 0 or 1 the Wilson interval ends exactly at 0 or 1: open.
  const double low = p <= 0 ? 0.0 : centre - half;
  // Rounding could leave the computed end just short of 1 and yield a huge finite rating. Ten wins
  // in ten games give a low end of about 0.722, so +166, and an open high end.
  const double high = p >= 1 ? 1.0 : centre + half;
  return {DifferenceAt(p), DifferenceAt(low), DifferenceAt(high)};
}

std::vector<Rating> ChainRatings(const std::vector<Rating>& steps) {
  std::vector<Rating> ratings{{0, 0, 0}};
  double point = 0;
  double spread2 = 0;  // the sum of the closed steps' squared standard errors
  bool openBelow = false;
  bool openAbove = false;
  bool pointUp = false;  // some step's point is +infinity
  bool pointDown = false;
  for (const Rating& s : steps) {
    openBelow = openBelow || std::isinf(s.low) || std::isnan(s.low);
    openAbove = openAbove || std::isinf(s.high) || std::isnan(s.high);
    pointUp = pointUp || s.value == kInfinity;
    pointDown = pointDown || s.value == -kInfinity;
    if (std::isfinite(s.value)) {
      point += s.value;
    } else if (s.value == kInfinity && std::isfinite(s.low)) {
      // The finite end stands in for the infinite point, so the rungs above keep a usable lower
      // bound.
      point += s.low;
    } else if (s.value == -kInfinity && std::isfinite(s.high)) {
      point += s.high;
    }
    if (std::isfinite(s.low) && std::isfinite(s.high)) {
      // Recovers the standard error from the interval's width; half-widths of 30 and 40 chain to
      // 50.
      const double se = (s.high - s.low) / (2 * kZ);
      spread2 += se * se;
    }
    const double half = kZ * std::sqrt(spread2);
    Rating r;
    r.value = pointUp && pointDown ? std::numeric_limits<double>::quiet_NaN()
              : pointUp            ? kInfinity
              : pointDown          ? -kInfinity
                                   : point;
    r.low = openBelow ? -kInfinity : point - half;
    r.high = openAbove ? kInfinity : point + half;
    ratings.push_back(r);
  }
  return ratings;
}

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Ten values at q = 0.95 give rank 10, index 9.
  const double rank = std::ceil(q * static_cast<double>(values.size()));
  const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return values[std::min(i, values.size() - 1)];
}

std::string RatingText(const Rating& r) {
  if (std::isfinite(r.value)) return Signed(r.value);
  if (r.value > 0 && std::isfinite(r.low)) return Signed(r.low) + " or more";
  if (r.value < 0 && std::isfinite(r.high)) return Signed(r.high) + " or less";
  return "unknown";
}

std::string IntervalText(const Rating& r) {
  const auto end = [](double v) { return std::isfinite(v) ? Signed(v) : std::string("open"); };
  return end(r.low) + " to " + end(r.high);
}

}  // namespace korvaldo::bench
