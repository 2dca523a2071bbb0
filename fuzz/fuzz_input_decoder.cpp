// Fuzz target for the terminal input decoder. The first byte of the input
// picks the mode (UTF-8 or 8-bit characters, with or without sequences from a
// terminal description) and seeds how the rest is cut into reads; the rest is
// what the terminal sent. The events must not depend on where the reads were
// cut, mouse reports must stay on the 80 x 25 screen, and once flushed the
// decoder holds nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/input_decoder.h"
#include "platform/input_event.h"
#include "platform/key.h"
#include "platform/text_screen.h"

namespace {

namespace platform = korvaldo::platform;
using platform::InputDecoder;
using platform::InputEvent;
using platform::Key;

bool SameEvent(const InputEvent& a, const InputEvent& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == InputEvent::Kind::Key) return a.key == b.key;
  if (a.kind == InputEvent::Kind::Mouse) {
    return a.mouse.row == b.mouse.row && a.mouse.col == b.mouse.col &&
           a.mouse.buttons == b.mouse.buttons;
  }
  return true;
}

InputDecoder MakeDecoder(std::uint8_t mode) {
  InputDecoder d((mode & 1) != 0);
  if ((mode & 2) != 0) {
    // Keys as terminal descriptions give them (xterm, rxvt, the Linux
    // console), some the same as the built-in encodings.
    d.AddSequence("\x1bOP", Key::Function(1));
    d.AddSequence("\x1b[11~", Key::Function(1));
    d.AddSequence("\x1b[[B", Key::Function(2));
    d.AddSequence("\x1b[15~", Key::Function(5));
    d.AddSequence("\x1b[21~", Key::Function(10));
    d.AddSequence("\x1bOA", Key::Extended(platform::scan::kUp));
    d.AddSequence("\x1b[D", Key::Extended(platform::scan::kLeft));
  }
  return d;
}

void Drain(InputDecoder& d, std::vector<InputEvent>& out) {
  while (std::optional<InputEvent> e = d.Next()) out.push_back(*e);
}

void CheckEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Mouse) {
    KORVALDO_FUZZ_CHECK(e.mouse.row >= 1 && e.mouse.row <= platform::kScreenRows);
    KORVALDO_FUZZ_CHECK(e.mouse.col >= 1 && e.mouse.col <= platform::kScreenCols);
    KORVALDO_FUZZ_CHECK(e.mouse.buttons >= 0 && e.mouse.buttons <= 7);
  }
  if (e.kind == InputEvent::Kind::Key) KORVALDO_FUZZ_CHECK(!e.key.Empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // All bytes in one read.
  std::vector<InputEvent> whole;
  {
    InputDecoder d = MakeDecoder(mode);
    d.Feed(bytes);
    Drain(d, whole);
    if (std::optional<InputEvent> e = d.Flush()) whole.push_back(*e);
    KORVALDO_FUZZ_CHECK(d.Holding() == InputDecoder::Held::Nothing);
    KORVALDO_FUZZ_CHECK(!d.Next());
  }
  for (const InputEvent& e : whole) CheckEvent(e);

  // The same bytes in reads of 1 to 8 bytes, cut where a small generator
  // seeded by the mode says.
  std::vector<InputEvent> pieces;
  {
    InputDecoder d = MakeDecoder(mode);
    std::uint32_t state = 0x9E3779B9u ^ mode;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      state = state * 1664525u + 1013904223u;
      const std::size_t n = std::min<std::size_t>(1 + (state >> 29), bytes.size() - pos);
      d.Feed(bytes.substr(pos, n));
      pos += n;
      Drain(d, pieces);
    }
    if (std::optional<InputEvent> e = d.Flush()) pieces.push_back(*e);
  }

  KORVALDO_FUZZ_CHECK(pieces.size() == whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i)
    KORVALDO_FUZZ_CHECK(SameEvent(pieces[i], whole[i]));
  return 0;
}
