// Text helpers and number pictures.
#include "rules/text.h"

#include <cmath>
#include <cstdio>

namespace korvaldo::rules {

std::string NumberText(double x) {
  const double f = std::floor(x);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(f));
  return buf;
}

bool InRangeText(std::string_view text, int a, int b) {
  return text >= std::string_view(NumberText(a)) && text <= std::string_view(NumberText(b));
}

std::string DigitChar(int n) { return std::string(1, static_cast<char>(48 + n)); }

bool IsLowerLetter(std::string_view text) { return text >= "a" && text <= "z"; }
bool IsUpperLetter(std::string_view text) { return text >= "A" && text <= "Z"; }

std::string ToUpperLetter(std::string_view text) {
  if (text.empty()) return {};
  return std::string(1, static_cast<char>(static_cast<unsigned char>(text[0]) - 97 + 65));
}

int CentreColumn(std::string_view text) {
  const double x = 40.5 - static_cast<double>(text.size() / 2);
  return static_cast<int>(std::nearbyint(x));  // default rounding: halves to even
}

std::string Picture(std::string_view picture, std::initializer_list<double> values) {
  std::string out;
  auto next = values.begin();
  std::size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] != '#') {
      out += picture[i++];
      continue;
    }
    // A field: #### with an optional .## part.
    int whole = 0;
    int decimals = 0;
    while (i < picture.size() && picture[i] == '#') ++whole, ++i;
    if (i + 1 < picture.size() && picture[i] == '.' && picture[i + 1] == '#') {
      ++i;
      while (i < picture.size() && picture[i] == '#') ++decimals, ++i;
    }
    const int width = whole + (decimals > 0 ? decimals + 1 : 0);
    if (next == values.end()) {
      out.append(static_cast<std::size_t>(width), ' ');
      continue;
    }
    const double v = *next++;
    char buf[64];
    if (decimals > 0) {
      std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    } else {
      std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
      if (std::string_view(buf) == "-0") buf[0] = '0', buf[1] = '\0';
    }
    const std::string text = buf;
    if (static_cast<int>(text.size()) > width) {
      out += '%';
      out += text;
    } else {
      out.append(static_cast<std::size_t>(width) - text.size(), ' ');
      out += text;
    }
  }
  return out;
}

}  // namespace korvaldo::rules
