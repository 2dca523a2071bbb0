// The poll gate: a look once the interval has passed, the clock read only at
// every so many calls, and a look after so many calls even on a clock that
// does not move.
#include "engine/poll_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvaldo::engine {
namespace {

// Runs `calls` calls of the gate on a clock that moves `step` seconds at
// every call; the calls (from 1) at which a look was due, and the clock reads.
struct Trace {
  std::vector<int> looks;
  int reads = 0;
};
Trace Calls(PollGate& gate, int calls, double step) {
  Trace run;
  double now = 100;
  for (int i = 1; i <= calls; ++i) {
    now += step;
    if (gate.Due([&] {
          ++run.reads;
          return now;
        })) {
      run.looks.push_back(i);
    }
  }
  return run;
}

TEST(PollGate, LooksByTheTimeReadingTheClockAtItsPaceAndAfterItsLimitOfCalls) {
  struct Case {
    const char* name;
    double interval;
    int callsPerRead, callsPerLook;
    double step;  // seconds per call
    std::vector<int> looks;
    int reads;
  };
  const Case cases[] = {
      // Every call reads; the interval (4 calls' time) decides; the first call looks.
      {"by the time", 4, 1, 0, 1, {1, 5, 9}, 10},
      // A frozen clock: only the limit of calls.
      {"frozen clock, limit", 4, 1, 3, 0, {1, 4, 7, 10}, 10},
      // The clock read at every third call only: the look waits for a read.
      {"thinned reads", 4, 3, 0, 1, {1, 7}, 4},
      // No limit and a frozen clock: the first call only.
      {"frozen clock, no limit", 4, 1, 0, 0, {1}, 10},
  };
  for (const Case& c : cases) {
    PollGate gate(c.interval, c.callsPerRead, c.callsPerLook);
    const Trace run = Calls(gate, 10, c.step);
    EXPECT_EQ(run.looks, c.looks) << c.name;
    EXPECT_EQ(run.reads, c.reads) << c.name;
  }
}

TEST(PollGate, ANewPaceStartsItsCountAfresh) {
  PollGate gate(1.0, 1, 1);
  EXPECT_EQ(Calls(gate, 3, 0.0).looks, (std::vector<int>{1, 2, 3}));
  gate.SetPace(4, 4);
  EXPECT_EQ(Calls(gate, 9, 0.0).looks, (std::vector<int>{4, 8}));
  // A look made elsewhere moves the next one on.
  gate.LookedAt(50);
  EXPECT_EQ(gate.Next(), 51.0);
}

}  // namespace
}  // namespace korvaldo::engine
