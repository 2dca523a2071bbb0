// The number pictures ("GAME:#####") through which numbers reach the screen.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvaldo::ui {

// Formats values through a picture: each run of "#" (optionally with one "."
// inside it, for decimals) takes the next value, rounded and right-aligned,
// a minus sign taking one position; a value too wide for its run is printed in
// full after "%". Every other character stands as it is.
std::string Picture(std::string_view picture, std::initializer_list<double> values);

}  // namespace korvaldo::ui
