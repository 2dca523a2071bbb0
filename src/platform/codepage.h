// The PC code page on a terminal: every character 0..255 has a Unicode glyph
// (the control codes 0..31 and 127 too, so screen text never reaches the
// terminal as a control code), and a printable ASCII stand-in for terminals
// whose locale is not UTF-8.
#pragma once

#include <cstdint>
#include <optional>

namespace korvaldo::platform {

// The Unicode glyph of a code-page character; character 0 is a blank.
[[nodiscard]] char32_t GlyphOf(std::uint8_t ch);

// A printable ASCII character (32..126) that stands in for a code-page character.
[[nodiscard]] char AsciiOf(std::uint8_t ch);

// The code-page character 128..255 whose glyph is the code point, if any.
// (Below 128 the code page is ASCII, and its pictures of control codes are
// never read back as keys.)
[[nodiscard]] std::optional<std::uint8_t> CodePageOf(char32_t codePoint);

}  // namespace korvaldo::platform
