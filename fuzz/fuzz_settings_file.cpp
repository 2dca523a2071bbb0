// Fuzz target for the reader of KORVALDO.SET, the user's settings, on a colour
// and on a monochrome display. Any text may stand in the file: player kinds
// stay 1 or 2 and the delay in its range, and a file read in full leaves the
// level and the colours in their ranges too and reads back the same once
// written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "match/settings_file.h"
#include "ui/settings.h"

namespace {

namespace ui = korvaldo::ui;

bool InColourRange(int c) {
  return c >= 2 && c <= 7;
}

void CheckRanges(const ui::Settings& s) {
  KORVALDO_FUZZ_CHECK(s.moveDelay >= 0.1f && s.moveDelay <= 9.9f);
  KORVALDO_FUZZ_CHECK(s.level >= 1 && s.level <= s.maxLevel);
  if (!s.colourOn) {
    KORVALDO_FUZZ_CHECK(s.whiteColour == 7 && s.blackColour == 7 && s.tieColour == 7 &&
                        s.lightSquareColour == 7);
    return;
  }
  KORVALDO_FUZZ_CHECK(InColourRange(s.whiteColour) && InColourRange(s.blackColour) &&
                      InColourRange(s.tieColour));
  KORVALDO_FUZZ_CHECK(s.lightSquareColour == 3 || s.lightSquareColour == 7);
  KORVALDO_FUZZ_CHECK(s.lightSquareColour != s.whiteColour);
}

void ReadOnDisplay(const std::string& text, bool colourOn) {
  ui::Settings s;
  s.colourOn = colourOn;
  s.playerKind = {0, 1, 2};
  bool flipRows = false;
  const bool complete = korvaldo::match::ReadSettingsFile(text, s, flipRows);
  for (int side = 1; side <= 2; ++side) {
    const int kind = s.playerKind[static_cast<std::size_t>(side)];
    KORVALDO_FUZZ_CHECK(kind == 1 || kind == 2);
  }
  // The delay starts in range and is clamped whenever the file set it.
  KORVALDO_FUZZ_CHECK(s.moveDelay >= 0.1f && s.moveDelay <= 9.9f);
  if (!complete) return;
  CheckRanges(s);

  // The quit sequence writes what this run read; the next run reads it back.
  ui::Settings again;
  again.colourOn = colourOn;
  bool flipAgain = !flipRows;
  KORVALDO_FUZZ_CHECK(korvaldo::match::ReadSettingsFile(
      korvaldo::match::WriteSettingsFile(s, flipRows), again, flipAgain));
  KORVALDO_FUZZ_CHECK(flipAgain == flipRows);
  KORVALDO_FUZZ_CHECK(again.playerKind == s.playerKind && again.level == s.level);
  KORVALDO_FUZZ_CHECK(std::fabs(again.moveDelay - s.moveDelay) <= 1e-6f * s.moveDelay);
  KORVALDO_FUZZ_CHECK(again.whiteColour == s.whiteColour && again.blackColour == s.blackColour &&
                      again.tieColour == s.tieColour &&
                      again.lightSquareColour == s.lightSquareColour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadOnDisplay(text, true);
  ReadOnDisplay(text, false);
  return 0;
}
