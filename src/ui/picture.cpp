// Number pictures.
#include "ui/picture.h"

#include <cmath>
#include <cstdio>

namespace korvaldo::ui {

// Walks the picture once, and fields take values from left to right; values left over when the
// picture ends are ignored.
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
    // The point joins the field only when a "#" follows, so in "##." it stays literal text.
    if (i + 1 < picture.size() && picture[i] == '.' && picture[i + 1] == '#') {
      ++i;
      while (i < picture.size() && picture[i] == '#') ++decimals, ++i;
    }
    // The point takes a column too: "##.##" is 2 + 2 + 1 = 5 wide.
    const int width = whole + (decimals > 0 ? decimals + 1 : 0);
    // A field without a value becomes blanks, keeping later text in its column.
    if (next == values.end()) {
      out.append(static_cast<std::size_t>(width), ' ');
      continue;
    }
    const double v = *next++;
    char buf[64];
    if (decimals > 0) {
      std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    } else {
      // Rounding first sends halves away from zero: 2.5 gives 3, where "%.0f" alone would normally
      // give 2.
      std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
      // -0.4 rounds to negative zero, which would print its sign.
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

}  // namespace korvaldo::ui
