// When a thread that searches, or waits for the searching workers, looks at
// the events next: one rule for the computer's turn, its paced hooks and the
// pool's waits. A look is due once `interval` seconds have passed since the
// last one, on the clock the caller reads (monotonic seconds). A search asks
// at every move it tries, and reading a clock costs more than trying a move:
// the clock is read only at every callsPerRead-th call. And a look is due at
// the latest after callsPerLook calls, so that a clock that moves on only
// when the events are looked at (the tests' virtual one) still moves on
// (0: no such limit; the pool's waits block until the next look instead).
#pragma once

#include <limits>

namespace korvaldo::engine {

class PollGate {
 public:
  PollGate(double interval, int callsPerRead, int callsPerLook)
      : interval_(interval), callsPerRead_(callsPerRead), callsPerLook_(callsPerLook) {}

  // One call; true when a look is due now, and the next one is counted from
  // now. now() reads the clock.
  template <class Now>
  [[nodiscard]] bool Due(Now&& now) {
    const bool capped = callsPerLook_ > 0 && ++calls_ >= callsPerLook_;
    if (!capped && --toRead_ > 0) return false;
    toRead_ = callsPerRead_;
    const double t = now();
    if (!capped && t < next_) return false;
    LookedAt(t);
    return true;
  }
  // A look at time t: the next one falls due `interval` later.
  void LookedAt(double t) {
    next_ = t + interval_;
    calls_ = 0;
    toRead_ = callsPerRead_;
  }
  // When the next look falls due.
  [[nodiscard]] double Next() const { return next_; }
  // Changes how often the clock is read and the limit on calls.
  void SetPace(int callsPerRead, int callsPerLook) {
    callsPerRead_ = callsPerRead;
    callsPerLook_ = callsPerLook;
    calls_ = 0;
    toRead_ = callsPerRead;
  }

 private:
  double interval_;
  int callsPerRead_;
  int callsPerLook_;
  double next_ = -std::numeric_limits<double>::infinity();  // the first call looks
  int calls_ = 0;
  int toRead_ = 1;
};

}  // namespace korvaldo::engine
