// Decoding terminal input bytes into keys and mouse reports.
#include "platform/input_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/text_screen.h"

namespace korvaldo::platform {

namespace {

constexpr char kEscChar = '\x1b';
constexpr std::uint8_t kCtrlBackslash = 28;

// PC scan codes of the extended keys beside F1..F10 and the arrows.
constexpr std::uint8_t kScanBackTab = 15;
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanPageDown = 81;
constexpr std::uint8_t kScanInsert = 82;
constexpr std::uint8_t kScanDelete = 83;
constexpr std::uint8_t kScanF11 = 133;
constexpr std::uint8_t kScanF12 = 134;

// No key sequence is longer; a longer one is garbage and is dropped.
constexpr std::size_t kMaxSequence = 32;
constexpr int kMaxParameter = 9999;
constexpr std::size_t kMaxParameters = 4;

std::uint8_t Byte(std::string_view in, std::size_t i) {
  return static_cast<std::uint8_t>(in[i]);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The final letter of a cursor or F1..F4 key in the CSI and SS3 forms.
std::optional<Key> LetterKey(char c) {
  switch (c) {
    case 'A':
      return Key::Extended(scan::kUp);
    case 'B':
      return Key::Extended(scan::kDown);
    case 'C':
      return Key::Extended(scan::kRight);
    case 'D':
      return Key::Extended(scan::kLeft);
    case 'H':
      return Key::Extended(kScanHome);
    case 'F':
      return Key::Extended(kScanEnd);
    case 'P':
      return Key::Function(1);
    case 'Q':
      return Key::Function(2);
    case 'R':
      return Key::Function(3);
    case 'S':
      return Key::Function(4);
    default:
      return std::nullopt;
  }
}

// The number of a VT220-style key, ESC [ n ~ (xterm, rxvt, the Linux console).
std::optional<Key> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::Extended(kScanHome);
    case 2:
      return Key::Extended(kScanInsert);
    case 3:
      return Key::Extended(kScanDelete);
    case 4:
    case 8:
      return Key::Extended(kScanEnd);
    case 5:
      return Key::Extended(scan::kPageUp);
    case 6:
      return Key::Extended(kScanPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key::Function(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Key::Function(n - 11);
    case 23:
      return Key::Extended(kScanF11);
    case 24:
      return Key::Extended(kScanF12);
    default:
      return std::nullopt;
  }
}

// The numeric keypad in application mode, ESC O p .. ESC O y and friends.
std::optional<Key> KeypadKey(char c) {
  if (c >= 'p' && c <= 'y') return Key::Char(static_cast<std::uint8_t>('0' + (c - 'p')));
  switch (c) {
    case 'M':
      return Key::Char(13);
    case 'j':
      return Key::Char('*');
    case 'k':
      return Key::Char('+');
    case 'l':
      return Key::Char(',');
    case 'm':
      return Key::Char('-');
    case 'n':
      return Key::Char('.');
    case 'o':
      return Key::Char('/');
    case 'X':
      return Key::Char('=');
    default:
      return std::nullopt;
  }
}

// Parameters of a CSI sequence: numbers separated by ';', -1 where one is
// left out. False when the text holds anything else or too many numbers.
struct Parameters {
  std::array<int, kMaxParameters> value{-1, -1, -1, -1};
  std::size_t count = 0;
};
bool ParseParameters(std::string_view text, Parameters& out) {
  out = Parameters{};
  if (text.empty()) return true;
  out.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (out.count == kMaxParameters) return false;
      ++out.count;
    } else if (IsDigit(c)) {
      int& v = out.value[out.count - 1];
      v = std::min(std::max(v, 0) * 10 + (c - '0'), kMaxParameter);
    } else {
      return false;
    }
  }
  return true;
}

// A key may carry a modifier parameter; only "none" (absent or 1) is the plain key.
bool Unmodified(const Parameters& p, std::size_t modifierIndex) {
  return p.count <= modifierIndex + 1 &&
         (p.count <= modifierIndex || p.value[modifierIndex] == -1 || p.value[modifierIndex] == 1);
}

}  // namespace

void InputDecoder::AddSequence(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes.size() > 16 || bytes[0] != kEscChar || key.Empty()) return;
  for (Extra& e : extras_) {
    if (e.bytes == bytes) {
      e.key = key;
      return;
    }
  }
  extras_.push_back({std::string(bytes), key});
}

void InputDecoder::Feed(std::string_view bytes) {
  buffer_.erase(0, start_);
  start_ = 0;
  buffer_.append(bytes);
}

std::optional<InputEvent> InputDecoder::Next() {
  while (start_ < buffer_.size()) {
    const Step s = Decode(std::string_view(buffer_).substr(start_));
    if (s.kind == Step::Kind::Incomplete) break;
    start_ += std::max<std::size_t>(s.length, 1);
    if (s.event) return s.event;
  }
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return std::nullopt;
}

InputDecoder::Held InputDecoder::Holding() const {
  const std::size_t rest = buffer_.size() - start_;
  if (rest == 0) return Held::Nothing;
  if (rest == 1 && buffer_[start_] == kEscChar) return Held::LoneEsc;
  return Held::Partial;
}

std::optional<InputEvent> InputDecoder::Flush() {
  const Held held = Holding();
  buffer_.clear();
  start_ = 0;
  if (held == Held::LoneEsc) return InputEvent::OfKey(Key::Char(kEsc));
  return std::nullopt;
}

InputDecoder::Step InputDecoder::Decode(std::string_view in) {
  const std::uint8_t b = Byte(in, 0);
  if (b == kEsc) return DecodeEscape(in);
  // Ctrl-C normally raises SIGINT; should the byte itself arrive, it means the same.
  if (b == 3) return Emit(1, InputEvent::Of(InputEvent::Kind::Interrupt));
  // Backspace arrives as DEL or BS; the game knows it as 8.
  if (b == 127 || b == 8) return EmitKey(1, Key::Char(8));
  // Character 0 starts the game's extended keys; alone it means nothing.
  // Ctrl-\ (28), the terminal's quit key elsewhere, means nothing here either.
  if (b == 0 || b == kCtrlBackslash) return Drop(1);
  if (b < 128) return EmitKey(1, Key::Char(b));
  if (utf8_) return DecodeUtf8(in);
  return HighCharacter(1, b);
}

std::optional<InputDecoder::Step> InputDecoder::MatchExtra(std::string_view in) const {
  std::size_t best = 0;
  Key key;
  bool wait = false;
  for (const Extra& e : extras_) {
    if (in.starts_with(e.bytes)) {
      if (e.bytes.size() > best) {
        best = e.bytes.size();
        key = e.key;
      }
    } else if (in.size() < e.bytes.size() && std::string_view(e.bytes).starts_with(in)) {
      wait = true;
    }
  }
  if (best > 0) return EmitKey(best, key);
  if (wait) return Incomplete();
  return std::nullopt;
}

InputDecoder::Step InputDecoder::DecodeEscape(std::string_view in) {
  if (auto extra = MatchExtra(in)) return *extra;
  if (in.size() < 2) return Incomplete();
  const char c = in[1];
  if (c == '[') return DecodeCsi(in);
  if (c == 'O') return DecodeSs3(in);
  // Esc pressed twice: the first is a key of its own.
  if (c == kEscChar) return EmitKey(1, Key::Char(kEsc));
  // Alt+1 .. Alt+9, Alt+0 stand for F1 .. F10.
  if (IsDigit(c)) return EmitKey(2, Key::Function(c == '0' ? 10 : c - '0'));
  // Alt with any other key is not a key of the game.
  return Drop(2);
}

InputDecoder::Step InputDecoder::DecodeCsi(std::string_view in) {
  if (in.size() < 3) return Incomplete();
  if (in[2] == 'M') return DecodeX10Mouse(in);
  if (in[2] == '[') {  // the Linux console's F1..F5: ESC [ [ A .. ESC [ [ E
    if (in.size() < 4) return Incomplete();
    if (in[3] >= 'A' && in[3] <= 'E') return EmitKey(4, Key::Function(in[3] - 'A' + 1));
    return Drop(in[3] == kEscChar ? 3 : 4);
  }
  // Parameter and intermediate bytes up to a final byte. rxvt ends its
  // shifted keys with '$', which is an intermediate byte elsewhere.
  std::size_t i = 2;
  for (;; ++i) {
    if (i == in.size()) return Incomplete();
    if (i >= kMaxSequence) return Drop(i);
    const std::uint8_t c = Byte(in, i);
    if (c == '$' && i > 2) break;
    if (c >= 0x20 && c <= 0x3F) continue;
    if (c >= 0x40 && c <= 0x7E) break;
    return Drop(i);  // a control byte or a non-ASCII byte ends the sequence unfinished
  }
  const std::size_t length = i + 1;
  const char final = in[i];
  const std::string_view body = in.substr(2, i - 2);
  Parameters p;
  if (body.starts_with('<') && (final == 'M' || final == 'm')) {  // SGR mouse
    if (!ParseParameters(body.substr(1), p) || p.count != 3 || p.value[0] < 0 || p.value[1] < 0 ||
        p.value[2] < 0) {
      return Drop(length);
    }
    return Mouse(length, p.value[0], p.value[1], p.value[2], final == 'm');
  }
  if (!ParseParameters(body, p)) return Drop(length);
  if (final == '~') {
    if (!Unmodified(p, 1)) return Drop(length);
    if (auto key = TildeKey(p.value[0])) return EmitKey(length, *key);
    return Drop(length);
  }
  if (final == 'Z' && p.count == 0) return EmitKey(length, Key::Extended(kScanBackTab));
  // ESC [ A, or ESC [ 1 ; m A with a modifier m.
  if (auto key = LetterKey(final)) {
    if ((p.value[0] == -1 || p.value[0] == 1) && Unmodified(p, 1)) return EmitKey(length, *key);
  }
  return Drop(length);
}

InputDecoder::Step InputDecoder::DecodeSs3(std::string_view in) {
  // ESC O, an optional modifier number, a final character.
  std::size_t i = 2;
  int modifier = -1;
  for (;; ++i) {
    if (i == in.size()) return Incomplete();
    if (i >= kMaxSequence) return Drop(i);
    if (!IsDigit(in[i])) break;
    modifier = std::min(std::max(modifier, 0) * 10 + (in[i] - '0'), kMaxParameter);
  }
  const std::uint8_t c = Byte(in, i);
  if (c < 0x20 || c >= 0x7F) return Drop(i);
  const std::size_t length = i + 1;
  if (modifier != -1 && modifier != 1) return Drop(length);
  if (auto key = LetterKey(static_cast<char>(c))) return EmitKey(length, *key);
  if (auto key = KeypadKey(static_cast<char>(c))) return EmitKey(length, *key);
  return Drop(length);
}

InputDecoder::Step InputDecoder::DecodeX10Mouse(std::string_view in) {
  // ESC [ M, then button, column and row, each as 32 + the value.
  if (in.size() < 6) return Incomplete();
  const int code = Byte(in, 3) - 32;
  if (code < 0) return Drop(6);
  return Mouse(6, code, Byte(in, 4) - 32, Byte(in, 5) - 32, false);
}

InputDecoder::Step InputDecoder::Mouse(std::size_t length, int code, int x, int y, bool release) {
  // The wheel and the extra buttons are not buttons of the game.
  if ((code & (64 | 128)) != 0) return Drop(length);
  // Button codes 0 left, 1 middle, 2 right; 3 means none (a release, or
  // motion with no button down).
  static constexpr std::array<int, 4> kBit = {1, 4, 2, 0};
  const int button = kBit[static_cast<std::size_t>(code & 3)];
  if (button == 0) {
    buttons_ = 0;
  } else if (release) {
    buttons_ &= ~button;
  } else {
    buttons_ |= button;
  }
  // Like a PC mouse, the pointer never leaves the 80 x 25 screen.
  MouseReport m;
  m.col = std::clamp(x, 1, kScreenCols);
  m.row = std::clamp(y, 1, kScreenRows);
  m.buttons = buttons_;
  return Emit(length, InputEvent::OfMouse(m));
}

InputDecoder::Step InputDecoder::DecodeUtf8(std::string_view in) const {
  const std::uint8_t lead = Byte(in, 0);
  std::size_t need = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    cp = lead & 0x07u;
  } else {
    return Drop(1);
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (k == in.size()) return Incomplete();
    const std::uint8_t c = Byte(in, k);
    if ((c & 0xC0) != 0x80) return Drop(k);
    cp = (cp << 6) | (c & 0x3Fu);
  }
  return HighCharacter(need, cp);
}

InputDecoder::Step InputDecoder::HighCharacter(std::size_t length, char32_t codePoint) const {
  // xterm with 8-bit meta sends Alt+1 .. Alt+9 as U+00B1 .. U+00B9, Alt+0 as U+00B0.
  if (codePoint == 0xB0) return EmitKey(length, Key::Function(10));
  if (codePoint >= 0xB1 && codePoint <= 0xB9) {
    return EmitKey(length, Key::Function(static_cast<int>(codePoint - 0xB0)));
  }
  // Other characters are the code page's when it has them; in an 8-bit
  // locale the character set is unknown, so they are dropped.
  if (utf8_) {
    if (auto ch = CodePageOf(codePoint)) return EmitKey(length, Key::Char(*ch));
  }
  return Drop(length);
}

}  // namespace korvaldo::platform
