// Keys as the game reads them: nothing, one character, or an extended key
// given as character 0 plus its PC scan code (F1..F10 = 59..68, Up 72,
// Left 75, Right 77, Down 80).
#pragma once

#include <cstdint>
#include <string>

namespace korvaldo::platform {

namespace scan {
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageUp = 73;
}  // namespace scan

inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlD = 4;

struct Key {
  enum class Kind : std::uint8_t { None, Char, Extended };
  Kind kind = Kind::None;
  std::uint8_t code = 0;  // the character, or the scan code of an extended key

  static constexpr Key None() { return {}; }
  static constexpr Key Char(std::uint8_t c) { return {Kind::Char, c}; }
  static constexpr Key Extended(std::uint8_t scanCode) { return {Kind::Extended, scanCode}; }
  static constexpr Key Function(int n) {  // F1..F10
    return Extended(static_cast<std::uint8_t>(scan::kF1 + n - 1));
  }

  [[nodiscard]] constexpr bool Empty() const { return kind == Kind::None; }
  [[nodiscard]] constexpr bool IsChar() const { return kind == Kind::Char; }
  [[nodiscard]] constexpr bool IsExtended() const { return kind == Kind::Extended; }
  [[nodiscard]] constexpr bool Is(char c) const {
    return kind == Kind::Char && code == static_cast<std::uint8_t>(c);
  }
  // The key as text: "" for none, one character, or "\0" + scan code.
  [[nodiscard]] std::string Text() const {
    switch (kind) {
      case Kind::None:
        return {};
      case Kind::Char:
        return std::string(1, static_cast<char>(code));
      case Kind::Extended:
        return std::string{'\0', static_cast<char>(code)};
    }
    return {};
  }
  // Lower-case letters read as upper case, as every prompt of the game takes them.
  [[nodiscard]] constexpr Key Upper() const {
    if (kind == Kind::Char && code >= 'a' && code <= 'z')
      return Char(static_cast<std::uint8_t>(code - 32));
    return *this;
  }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The fourteen trapped keys, numbered 1..14: F1..F10, Up, Left, Right, Down.
inline constexpr int kTrappedKeyCount = 14;
inline constexpr int kTrapUp = 11;
inline constexpr int kTrapLeft = 12;
inline constexpr int kTrapRight = 13;
inline constexpr int kTrapDown = 14;

// The trapped-key number of a key, or 0 when it is not one of the fourteen.
constexpr int TrappedKeyNumber(Key k) {
  if (!k.IsExtended()) return 0;
  if (k.code >= scan::kF1 && k.code <= scan::kF10) return k.code - scan::kF1 + 1;
  switch (k.code) {
    case scan::kUp:
      return kTrapUp;
    case scan::kLeft:
      return kTrapLeft;
    case scan::kRight:
      return kTrapRight;
    case scan::kDown:
      return kTrapDown;
    default:
      return 0;
  }
}

}  // namespace korvaldo::platform
