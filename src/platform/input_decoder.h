// Turns the bytes a terminal sends into the game's input events: characters
// (UTF-8 or 8-bit), function and cursor keys in the usual encodings (CSI and
// SS3 forms, the Linux console's, rxvt's, plus sequences from the terminal
// description), Alt+digit as F1..F10, and SGR and X10 mouse reports.
//
// The decoder is pure and total: any byte string gives a sequence of events,
// malformed sequences are dropped, and it never holds more than a short tail
// of an unfinished sequence. Whoever reads the terminal feeds it bytes, takes
// events with Next(), and calls Flush() when no more bytes are coming: a lone
// Esc then becomes the Esc key, an unfinished sequence is dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace korvaldo::platform {

class InputDecoder {
 public:
  // utf8: characters arrive as UTF-8; otherwise every byte is one character.
  explicit InputDecoder(bool utf8 = true) : utf8_(utf8) {}

  // A sequence from the terminal description (say, its F1) for a key; it is
  // matched before the built-in encodings. Only sequences that start with Esc
  // and are 2..16 bytes long are taken.
  void AddSequence(std::string_view bytes, Key key);

  void Feed(std::string_view bytes);
  // The next complete event, or nothing when the bytes left are none or the
  // start of a sequence that may still be completed.
  std::optional<InputEvent> Next();

  enum class Held { Nothing, LoneEsc, Partial };
  // What is left after Next() gave nothing.
  [[nodiscard]] Held Holding() const;
  // No more bytes are coming for now: a held lone Esc is the Esc key, any
  // other unfinished sequence is dropped.
  std::optional<InputEvent> Flush();

  // The mouse buttons down after the last report (bit 0 left, 1 right, 2 middle).
  [[nodiscard]] int MouseButtons() const { return buttons_; }

 private:
  // The result of looking at the bytes from the front of the buffer.
  struct Step {
    enum class Kind { Event, Drop, Incomplete } kind = Kind::Drop;
    std::size_t length = 1;  // bytes consumed (Event, Drop)
    std::optional<InputEvent> event;
  };
  static Step Emit(std::size_t length, InputEvent event) {
    return {Step::Kind::Event, length, event};
  }
  static Step EmitKey(std::size_t length, Key key) { return Emit(length, InputEvent::OfKey(key)); }
  static Step Drop(std::size_t length) { return {Step::Kind::Drop, length, std::nullopt}; }
  static Step Incomplete() { return {Step::Kind::Incomplete, 0, std::nullopt}; }

  [[nodiscard]] Step Decode(std::string_view in);
  [[nodiscard]] Step DecodeEscape(std::string_view in);
  [[nodiscard]] Step DecodeCsi(std::string_view in);
  [[nodiscard]] static Step DecodeSs3(std::string_view in);
  [[nodiscard]] Step DecodeX10Mouse(std::string_view in);
  [[nodiscard]] Step DecodeUtf8(std::string_view in) const;
  [[nodiscard]] Step HighCharacter(std::size_t length, char32_t codePoint) const;
  [[nodiscard]] std::optional<Step> MatchExtra(std::string_view in) const;
  // A mouse report: the xterm button code, the 1-based cell, and whether it
  // is an SGR release.
  [[nodiscard]] Step Mouse(std::size_t length, int code, int x, int y, bool release);

  struct Extra {
    std::string bytes;
    Key key;
  };
  std::vector<Extra> extras_;
  bool utf8_;
  std::string buffer_;
  std::size_t start_ = 0;  // bytes of buffer_ before start_ are consumed
  int buttons_ = 0;
};

}  // namespace korvaldo::platform
