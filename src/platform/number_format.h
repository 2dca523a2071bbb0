// The text number format the three data files share. A number is written as
// a sign position (blank or "-"), its digits and one trailing blank; numbers
// a record separates by commas stand in 14-column zones, numbers written one
// after another follow each other directly; every line ends in CR LF. Reading
// skips blanks, tabs, line ends and commas and takes a number up to the next
// blank, tab, comma or line end, however many leading zeros it has. A failed read (end of text, a
// value that does not fit its field, a text that is not a number) fails every later read too, so a
// file operation stops where its file went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvaldo::platform {

inline constexpr int kZoneWidth = 14;

// One number as written, sign position and trailing blank included:
// " 3 ", "-12 ", " .5 ", " 1.1 ".
[[nodiscard]] std::string Int16Text(int value);
// At most 7 significant digits.
[[nodiscard]] std::string SingleText(float value);
// At most 16 significant digits.
[[nodiscard]] std::string DoubleText(double value);

// Builds the text of a data file line by line.
class RecordWriter {
 public:
  // The next number of a comma-separated record: from the second number of a
  // line on, the line is first padded with blanks to the next zone.
  void Zoned(std::string_view number);
  // The next number of a back-to-back record.
  void Packed(std::string_view number);
  // Ends the line with CR LF.
  void EndLine();

  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t lineStart_ = 0;
};

// Reads numbers from the text of a data file, one field at a time.
class NumberReader {
 public:
  // Keeps its own copy of the text; a UTF-8 byte-order mark before it is skipped.
  explicit NumberReader(std::string text);

  // A 16-bit integer field; a value with a fraction is rounded to the nearest
  // integer. Fails on a value outside -32768..32767.
  [[nodiscard]] std::optional<std::int16_t> Int16();
  // A single-precision field; fails on a value beyond its range.
  [[nodiscard]] std::optional<float> Single();
  // A double-precision field.
  [[nodiscard]] std::optional<double> Double();

  [[nodiscard]] bool Failed() const { return failed_; }

 private:
  std::optional<double> NextNumber();

  std::string text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace korvaldo::platform
