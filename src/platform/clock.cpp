// System and virtual clocks.
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace korvaldo::platform {

// Formats times of day and supplies readings from the machine's clocks or from a simulated time
// that moves only when advanced.
std::string TimeOfDayText(double secondsSinceMidnight) {
  long s = static_cast<long>(std::floor(secondsSinceMidnight));
  // The second modulo brings negative values into range: -1 gives 86399, shown as 23:59:59, while
  // 86400 wraps to 00:00:00.
  s = ((s % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

double SystemClock::Monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::TimeOfDay() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Broken-down local time has whole seconds only, so the part beyond t is added back.
  const double fraction =
      duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::string SystemClock::DateTimeText() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// now_ starts at 1000, hence the subtraction: a noon start advanced by 43200 seconds reads 0.
double VirtualClock::TimeOfDay() const { return std::fmod(startOfDay_ + now_ - 1000.0, 86400.0); }

std::string VirtualClock::DateTimeText() const {
  constexpr std::time_t kDayOne = 946684800;  // 2000-01-01 00:00:00 UTC
  // Not wrapped at midnight, so that same advance gives 2000-01-02 00:00:00.
  const std::time_t t = kDayOne + static_cast<std::time_t>(std::floor(startOfDay_ + now_ - 1000.0));
  std::tm day{};
  // UTC keeps the text independent of the machine's time zone.
  gmtime_r(&t, &day);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &day);
  return buf;
}

}  // namespace korvaldo::platform
