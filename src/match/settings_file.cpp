// Writing and reading KORVALDO.SET.
#include "match/settings_file.h"

#include <optional>
#include <utility>

#include "platform/number_format.h"

namespace korvaldo::match {

namespace {
// Converts the settings and the board orientation to three lines of text and back. Writer and
// reader keep the same field order by hand, so a field added to one needs the same place in the
// other. The reader stores fields straight into the caller's settings as they arrive, so a failed
// read can leave a mixture of old and new values. The colours are repaired only after the fourth
// is in, because one check compares two of them.
constexpr float kMinDelay = 0.1f;
constexpr float kMaxDelay = 9.9f;
bool InColourRange(int c) {
  return c >= 2 && c <= 7;
}

void ClampDelay(ui::Settings& s) {
  if (s.moveDelay < kMinDelay) s.moveDelay = kMinDelay;
  if (s.moveDelay > kMaxDelay) s.moveDelay = kMaxDelay;
}
}  // namespace

void ClampDelayAndLevel(ui::Settings& s) {
  ClampDelay(s);
  if (s.level < 1) s.level = 1;
  // maxLevel is taken as it stands in the settings and is not read from the file, so it has to be
  // set before this runs.
  if (s.level > s.maxLevel) s.level = s.maxLevel;
}

void RepairColours(ui::Settings& s) {
  if (!s.colourOn) {
    s.whiteColour = s.blackColour = s.tieColour = s.lightSquareColour = 7;
    return;
  }
  if (!InColourRange(s.blackColour)) s.blackColour = 4;
  if (!InColourRange(s.whiteColour)) s.whiteColour = 3;
  if (!InColourRange(s.tieColour)) s.tieColour = 2;
  if (s.lightSquareColour != 3 && s.lightSquareColour != 7) s.lightSquareColour = 7;
  // Comes after WHITE's colour is repaired, so it compares final values: with WHITE and the light
  // squares both 7 the squares become 3, with both 3 they become 7.
  if (s.lightSquareColour == s.whiteColour) s.lightSquareColour = s.lightSquareColour == 7 ? 3 : 7;
}

std::string WriteSettingsFile(const ui::Settings& s, bool flipRows) {
  using platform::Int16Text;
  platform::RecordWriter w;
  w.Zoned(Int16Text(s.playerKind[1]));
  w.Zoned(Int16Text(s.playerKind[2]));
  w.Zoned(platform::SingleText(s.moveDelay));
  w.Zoned(Int16Text(s.level));
  w.EndLine();
  // The reader takes any number other than 0 as flipped, so it accepts this -1.
  w.Zoned(Int16Text(flipRows ? -1 : 0));
  w.EndLine();
  w.Zoned(Int16Text(s.whiteColour));
  w.Zoned(Int16Text(s.blackColour));
  w.Zoned(Int16Text(s.tieColour));
  w.Zoned(Int16Text(s.lightSquareColour));
  w.EndLine();
  return w.Text();
}

bool ReadSettingsFile(std::string text, ui::Settings& s, bool& flipRows) {
  platform::NumberReader in(std::move(text));

  for (int side = 1; side <= 2; ++side) {
    const std::optional<std::int16_t> kind = in.Int16();
    if (!kind) return false;
    if (*kind == 1 || *kind == 2) s.playerKind[static_cast<std::size_t>(side)] = *kind;
  }
  const std::optional<float> delay = in.Single();
  if (!delay) return false;
  s.moveDelay = *delay;
  const std::optional<std::int16_t> level = in.Int16();
  if (!level) {
    // A file that ends after its delay would otherwise leave the delay as it
    // stands in the file, and a damaged one could make every pause after a
    // computer move last for ever. The level keeps its value.
    ClampDelay(s);
    return false;
  }
  s.level = *level;
  ClampDelayAndLevel(s);

  const std::optional<std::int16_t> flip = in.Int16();
  if (!flip) return false;
  flipRows = *flip != 0;

  for (int* colour : {&s.whiteColour, &s.blackColour, &s.tieColour, &s.lightSquareColour}) {
    const std::optional<std::int16_t> v = in.Int16();
    if (!v) return false;
    *colour = *v;
  }
  RepairColours(s);
  return true;
}

}  // namespace korvaldo::match
