// Time: a monotonic clock for every elapsed time and wait, and the time of day
// for what is shown. Tests use a virtual clock that only moves when told to.
#pragma once

#include <string>

namespace korvaldo::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic clock; only differences mean anything.
  [[nodiscard]] virtual double Monotonic() const = 0;
  // Seconds since local midnight, with fractions.
  [[nodiscard]] virtual double TimeOfDay() const = 0;
  // The local date and time, "YYYY-MM-DD hh:mm:ss", for the record of the games.
  [[nodiscard]] virtual std::string DateTimeText() const = 0;
};

// "hh:mm:ss" of a seconds-since-midnight value.
std::string TimeOfDayText(double secondsSinceMidnight);

class SystemClock final : public Clock {
 public:
  [[nodiscard]] double Monotonic() const override;
  [[nodiscard]] double TimeOfDay() const override;
  [[nodiscard]] std::string DateTimeText() const override;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double timeOfDayAtStart = 12 * 3600.0) : startOfDay_(timeOfDayAtStart) {}
  [[nodiscard]] double Monotonic() const override { return now_; }
  [[nodiscard]] double TimeOfDay() const override;
  // Day one is 2000-01-01; the date moves on with the virtual time.
  [[nodiscard]] std::string DateTimeText() const override;
  void Advance(double seconds) { if (seconds > 0) now_ += seconds; }
  void AdvanceTo(double monotonic) { if (monotonic > now_) now_ = monotonic; }

 private:
  double now_ = 1000.0;
  double startOfDay_;
};

}  // namespace korvaldo::platform
