// Text helpers and number pictures.
#include "rules/text.h"

#include <cmath>
#include <cstdio>

namespace korvaldo::rules {

// Turns numbers into short texts and tests, converts or centres texts by their character codes and
// lengths, keeping no state between calls.
std::string NumberText(double x) {
  const double f = std::floor(x);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(f));
  return buf;
}

// The order goes character by character, not by value: "10" counts as between 1 and 9.
bool InRangeText(std::string_view text, int a, int b) {
  return text >= std::string_view(NumberText(a)) && text <= std::string_view(NumberText(b));
}

std::string DigitChar(int n) {
  return std::string(1, static_cast<char>(48 + n));
}

bool IsLowerLetter(std::string_view text) {
  return text >= "a" && text <= "z";
}
bool IsUpperLetter(std::string_view text) {
  return text >= "A" && text <= "Z";
}

std::string ToUpperLetter(std::string_view text) {
  if (text.empty()) return {};
  return std::string(1, static_cast<char>(static_cast<unsigned char>(text[0]) - 97 + 65));
}

int CentreColumn(std::string_view text) {
  // The division drops the remainder first: lengths 4 and 5 both give 38.5, which rounds to column
  // 38.
  const double x = 40.5 - static_cast<double>(text.size() / 2);
  return static_cast<int>(std::nearbyint(x));  // default rounding: halves to even
}

}  // namespace korvaldo::rules
