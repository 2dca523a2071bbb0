// Text helpers shared by every module: the number texts, one-character range
// tests, centring on the 80-column line and attribute-byte conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvaldo::rules {

// The decimal text of floor(x) without its sign: NumberText(-5) is "5".
std::string NumberText(double x);
// text >= NumberText(a) and text <= NumberText(b), compared as texts.
bool InRangeText(std::string_view text, int a, int b);
// The one-character text with code 48 + n.
std::string DigitChar(int n);
bool IsLowerLetter(std::string_view text);
bool IsUpperLetter(std::string_view text);
// The upper-case letter of a lower-case one (first character only).
std::string ToUpperLetter(std::string_view text);
// The column at which text starts when centred on an 80-column line:
// 40.5 - (length div 2), halves rounded to even.
int CentreColumn(std::string_view text);

// Colour numbers of an attribute byte: foreground 0..31 (blink as +16), background 0..7.
constexpr int ForegroundOfAttribute(std::uint8_t a) {
  return (a / 128) * 16 + ((a & 127) % 16);
}
constexpr int BackgroundOfAttribute(std::uint8_t a) {
  return (a & 127) / 16;
}

}  // namespace korvaldo::rules
