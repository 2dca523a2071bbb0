// KORVALDO.SET, the user's settings: line 1 the player kinds, the pace delay
// and the level; line 2 the board orientation; line 3 the four colours. The
// reader clamps the delay and the level after line 1 and repairs the colours
// after line 3; a failed field ends the read there, with the repairs of the
// later steps not made.
#pragma once

#include <string>

#include "ui/settings.h"

namespace korvaldo::match {

inline constexpr const char* kSettingsFileName = "KORVALDO.SET";

[[nodiscard]] std::string WriteSettingsFile(const ui::Settings& settings, bool flipRows);

// Reads over settings and flipRows. A player kind other than 1 or 2 is
// ignored: that side keeps its kind. The colour repair follows
// settings.colourOn: on a monochrome display all four colours become 7.
// True when the whole file was read.
[[nodiscard]] bool ReadSettingsFile(std::string text, ui::Settings& settings, bool& flipRows);

// moveDelay into 0.1..9.9 and level into 1..maxLevel.
void ClampDelayAndLevel(ui::Settings& settings);

// After the colours were read: each out of its range gets its colour-display
// default, and the light squares never take WHITE's colour. All 7 on a
// monochrome display.
void RepairColours(ui::Settings& settings);

}  // namespace korvaldo::match
