// The title screen shown at start-up: the game's title line, three notice
// lines, and a small spinner behind "PRESS SPACE BAR TO BEGIN-" that turns
// until any key is pressed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/context.h"

namespace korvaldo::screens {

// The rights line, the libraries the program is built with, and the maker's
// trademark line, printed below the title line.
inline constexpr std::array<std::string_view, 3> kNoticeLines = {
    "Copyright (C) the KORVALDO developers. All rights reserved.",
    "Built with the ncurses library (text screen) and the SDL library (sound).",
    "KORVALDO is a trademark of the KORVALDO developers.",
};

inline constexpr std::string_view kTitlePrompt = "PRESS SPACE BAR TO BEGIN-";

// The four spinner frames, in order: "/", "\", a vertical and a horizontal line.
inline constexpr std::array<std::uint8_t, 4> kSpinnerFrames = {'/', '\\', 179, 196};

// Shows the title screen in the colours of ui.settings.colourOn (sounding the
// start tone when ui.settings.soundOn) and returns when a key has been
// pressed while the spinner turns; that key is consumed, keys pressed before
// the spinner turned are discarded.
void TitleScreen(ui::Ui& ui, std::string_view titleLine);

}  // namespace korvaldo::screens
