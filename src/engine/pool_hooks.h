// What the searches on the pool's threads share: how often the caller's thread
// looks at the events, the hooks of a worker and the observer as hooks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/poll_gate.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "engine/search_state.h"

namespace korvaldo::engine::pool {

using Clock = std::chrono::steady_clock;
// How often the caller's thread looks at the events while the workers think,
// in seconds (the PollGate's interval).
inline constexpr double kPollEvery = 0.001;
// The steady clock in seconds, for the gate.
inline double SteadySeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
// How many moves past the one the results are taken at may be searched, for
// each thread.
inline constexpr int kMovesAheadPerThread = 2;

// A worker's hooks: at every fourth move tried, publish the work done and
// stop when the search is stopped or the move in hand was dropped.
struct WorkerHooks : NullHooks {
  const std::atomic<bool>* stop = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<std::int64_t>* work = nullptr;
  std::int64_t before = 0;  // evaluations of this search's earlier moves
  void CheckInterrupt(SearchState& s) {
    work->store(before + s.evalCount, std::memory_order_relaxed);
    if (stop->load(std::memory_order_relaxed) || cancel->load(std::memory_order_relaxed)) {
      s.searchAbort = true;
    }
  }
};

// The observer as a one-thread search's hooks (a pool of one thread, or the
// caller's thread searching an iteration alone, or its view of the root): the
// observer looks at the events about every millisecond, as it does while the
// workers think (the clock read at every 64th keyboard check).
struct ObserverHooks : NullHooks {
  explicit ObserverHooks(SearchObserver& o) : observer(o) {}
  void DiscardKeys() { observer.DiscardKeys(); }
  void CheckInterrupt(SearchState& s) {
    if (gate.Due(SteadySeconds)) observer.Poll(s);
  }
  void ClearBestLine() { observer.ClearBestLine(); }
  void ShowBestLine(const SearchState& s, int lastPly) { observer.ShowBestLine(s, lastPly); }
  SearchObserver& observer;
  PollGate gate{kPollEvery, 64, 0};
};

}  // namespace korvaldo::engine::pool
