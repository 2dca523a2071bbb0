// Writing and reading the numbers of the data files.
#include "platform/number_format.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvaldo::platform {

namespace {

// The digits of |value| rounded to `digits` significant digits, trailing zeros
// dropped, and the decimal exponent of the first digit.
struct Significant {
  std::string digits;
  int exponent = 0;
};

Significant RoundToSignificant(double magnitude, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);  // d.ddddde+XX
  Significant s;
  const char* p = buf;
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') s.digits += *p;
  }
  if (*p == 'e') s.exponent = std::atoi(p + 1);
  while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
  return s;
}

// Sign position, at most `digits` significant digits, trailing blank. Whole
// values have no point, values below 1 no leading 0. Magnitudes that would
// need more digits than the precision has (or very small ones) are written
// with an exponent, "1.5E+12".
std::string FormatNumber(double value, int digits) {
  if (!std::isfinite(value)) value = 0;
  std::string out = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return out + "0 ";
  const Significant s = RoundToSignificant(magnitude, digits);
  const int n = static_cast<int>(s.digits.size());
  if (s.exponent >= digits || s.exponent < -digits) {
    out += s.digits[0];
    if (n > 1) out += '.' + s.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", s.exponent < 0 ? '-' : '+', std::abs(s.exponent));
    out += exp;
  } else if (s.exponent >= 0) {
    const int whole = s.exponent + 1;
    if (n <= whole) {
      out += s.digits + std::string(static_cast<std::size_t>(whole - n), '0');
    } else {
      out += s.digits.substr(0, static_cast<std::size_t>(whole)) + '.' +
             s.digits.substr(static_cast<std::size_t>(whole));
    }
  } else {
    out += '.' + std::string(static_cast<std::size_t>(-s.exponent - 1), '0') + s.digits;
  }
  return out + ' ';
}

constexpr bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number: optional sign, digits with at most one point (at least
// one digit), an optional exponent E or D with optional sign and digits.
bool IsNumberText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int mantissaDigits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++mantissaDigits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i == t.size()) return true;
  if (t[i] != 'E' && t[i] != 'e' && t[i] != 'D' && t[i] != 'd') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int exponentDigits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) ++exponentDigits;
  return exponentDigits > 0 && i == t.size();
}

}  // namespace

std::string Int16Text(int value) {
  const int v = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%d ", v < 0 ? '-' : ' ', v < 0 ? -v : v);
  return buf;
}

std::string SingleText(float value) {
  return FormatNumber(static_cast<double>(value), 7);
}

std::string DoubleText(double value) {
  // Rounded to 16 digits, the magnitudes just below the largest double would
  // be written as 1.797693134862316E+308, which is beyond the range and could
  // not be read back; they are written as the largest 16-digit number instead.
  constexpr double kLargest = 1.797693134862315e308;
  if (std::isfinite(value) && std::fabs(value) > kLargest) value = std::copysign(kLargest, value);
  return FormatNumber(value, 16);
}

void RecordWriter::Zoned(std::string_view number) {
  const std::size_t length = text_.size() - lineStart_;
  if (length > 0) {
    const std::size_t next = (length / kZoneWidth + 1) * kZoneWidth;
    text_.append(next - length, ' ');
  }
  text_ += number;
}

void RecordWriter::Packed(std::string_view number) {
  text_ += number;
}

void RecordWriter::EndLine() {
  text_ += "\r\n";
  lineStart_ = text_.size();
}

NumberReader::NumberReader(std::string text) : text_(std::move(text)) {
  // A byte-order mark, as some editors put before UTF-8 text, is no number.
  if (text_.rfind("\xEF\xBB\xBF", 0) == 0) pos_ = 3;
}

std::optional<double> NumberReader::NextNumber() {
  if (failed_) return std::nullopt;
  while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
  const std::string_view token = std::string_view(text_).substr(start, pos_ - start);
  if (token.empty() || !IsNumberText(token)) {
    failed_ = true;
    return std::nullopt;
  }
  std::string t(token);
  for (char& c : t) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  errno = 0;
  const double v = std::strtod(t.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) {
    failed_ = true;
    return std::nullopt;
  }
  return v;
}

std::optional<std::int16_t> NumberReader::Int16() {
  const std::optional<double> v = NextNumber();
  if (!v) return std::nullopt;
  const double r = std::nearbyint(*v);
  if (r < -32768.0 || r > 32767.0) {
    failed_ = true;
    return std::nullopt;
  }
  return static_cast<std::int16_t>(r);
}

std::optional<float> NumberReader::Single() {
  const std::optional<double> v = NextNumber();
  if (!v) return std::nullopt;
  if (std::fabs(*v) > static_cast<double>(FLT_MAX)) {
    failed_ = true;
    return std::nullopt;
  }
  return static_cast<float>(*v);
}

std::optional<double> NumberReader::Double() {
  return NextNumber();
}

}  // namespace korvaldo::platform
