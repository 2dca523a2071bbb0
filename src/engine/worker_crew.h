// The threads of the search pool, for the ordered search on several threads
// (ordered_split.h): the workers, started once and waiting blocked
// between searches; the lock and the conditions the searches hand out and
// take back their moves with; the stop every worker sees at its next fourth
// move tried; and the caller's wait for a result, which looks at the events
// about every millisecond.
//
// A search hands out its moves as slots. A worker takes a queued slot through
// the search being served (Work), searches it without the lock and records
// its result under the lock, unless the slot was dropped or handed out again
// meanwhile (its generation moved on).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/poll_gate.h"
#include "engine/pool_hooks.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {
class SearchObserver;
}  // namespace korvaldo::engine

namespace korvaldo::engine::pool {

// One move of a node whose moves the workers search.
struct Slot {
  enum class State : std::uint8_t { kIdle, kQueued, kRunning, kDone };
  State state = State::kIdle;
  int alpha = 0;  // the window it is (to be) searched with
  int beta = 0;
  int gen = 0;     // bumped whenever what is running for it is dropped
  int runner = 0;  // the worker searching it
  int value = 0;   // when done
};

// The search in progress as the workers take it in (guarded by the crew's
// lock): the position, the sides, the level and depth limit, the seed of the
// nodes' streams, and the iteration.
struct Brief {
  rules::BoardShape shape{};
  rules::Position board{};
  std::array<int, rules::kPlies> sides{};
  int level = 1;
  int depthLimit = 0;
  std::uint64_t seed = 0;
  int searchGen = 0;
  int iterDepth = 0;
  int iterGen = 0;

  // A search begins on the position in plies.board[0], with s's level and
  // depth limit.
  void BeginSearch(const rules::BoardShape& onShape, const rules::Plies& plies,
                   const SearchState& s, std::uint64_t searchSeed) {
    shape = onShape;
    board = plies.board[0];
    sides = plies.sideAtPly;
    level = s.level;
    depthLimit = s.depthLimit;
    seed = searchSeed;
    ++searchGen;
  }
  void BeginIteration(int depth) {
    ++iterGen;
    iterDepth = depth;
  }
};

// What one worker took in of the brief last.
struct BriefSeen {
  int search = 0;
  int iteration = 0;
  // What is new to the worker when it takes a slot.
  struct News {
    bool search = false;
    bool iteration = false;
    int depth = 0;
    std::uint64_t seed = 0;
  };
  // With the lock held: copies a new search into the worker's own shape,
  // plies and state, and says what is new.
  News TakeIn(const Brief& brief, rules::BoardShape& shape, rules::Plies& plies,
              SearchState& state) {
    News news;
    news.search = search != brief.searchGen;
    if (news.search) {
      shape = brief.shape;
      plies.board[0] = brief.board;
      plies.sideAtPly = brief.sides;
      state.level = brief.level;
      state.depthLimit = brief.depthLimit;
      search = brief.searchGen;
    }
    news.iteration = news.search || iteration != brief.iterGen;
    iteration = brief.iterGen;
    news.depth = brief.iterDepth;
    news.seed = brief.seed;
    return news;
  }
};

// The search the workers serve: what it has queued, and how a worker
// searches one of its slots.
class Work {
 public:
  Work() = default;
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  virtual ~Work() = default;
  // With the crew's lock held: whether a slot is queued.
  [[nodiscard]] virtual bool HasQueued() const = 0;
  // Called with the lock held and a slot queued: takes it for `worker`
  // (Crew::Take), searches it with the lock released and records the result
  // (Crew::Finish); returns with the lock held.
  virtual void RunNext(int worker, std::unique_lock<std::mutex>& lock) = 0;
};

class Crew {
 public:
  // Starts `threads` workers (at least 1).
  explicit Crew(int threads);
  // Ends and joins the workers.
  ~Crew();
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  [[nodiscard]] int Threads() const { return static_cast<int>(members_.size()); }
  [[nodiscard]] std::mutex& Mutex() { return m_; }

  // A worker's hooks: the crew's stop, that worker's cancel and its count.
  [[nodiscard]] WorkerHooks HooksFor(int worker);

  // With the lock held: the search the workers take their slots from (none
  // between searches).
  void ServeLocked(Work* work) { work_ = work; }
  // With the lock held: a search begins; every worker's count back at 0.
  void ResetWorkLocked();
  // The evaluations the workers made in this search so far.
  [[nodiscard]] std::int64_t WorkDone() const;

  // With the lock held: a slot, and what the workers may do with it.
  static int Take(Slot& slot, int worker);
  // True when the slot's result was recorded: it was still the one handed
  // out (generation gen) and its search was not stopped.
  static bool Finish(Slot& slot, int gen, bool aborted);
  // Queues the slot with the window (alpha, beta), dropping what ran for it
  // before; true when it was not queued already.
  bool QueueLocked(Slot& slot, int alpha, int beta);
  // Makes the slot idle, stopping what runs for it; true when it was queued.
  bool DropLocked(Slot& slot);
  // Wakes one worker for one slot (waking them all would have them queue up
  // at the lock), or all of them.
  void WakeOne() { wake_.notify_one(); }
  void WakeAll() { wake_.notify_all(); }
  // The caller's thread waits for results: a worker recorded one outside the
  // crew's own loop (a search that takes its results itself).
  void NotifyDone() { done_.notify_one(); }
  // How many workers wait for a slot, as last seen (no lock needed).
  [[nodiscard]] int Idle() const { return idle_.load(std::memory_order_relaxed); }
  // With the lock held: sets or clears a worker's cancel (a search that
  // hands it slots one inside another works out which of them still hold).
  void SetCancelLocked(int worker, bool cancel) {
    members_[static_cast<std::size_t>(worker)]->cancel.store(cancel, std::memory_order_relaxed);
  }

  // The events are looked at from now on about every millisecond.
  void StartPolls();
  // With the lock held: waits until `slot` is done, calling the observer's
  // Poll about every millisecond with s.evalCount set to evals(), the count
  // so far; false when it stopped the search (s.searchAbort), with the lock
  // held and the workers still at it (see StopLocked).
  template <class Evals>
  bool WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer, Evals&& evals,
                std::unique_lock<std::mutex>& lock);
  // With the lock held: stops the workers, has drop() make every slot idle,
  // and waits until no worker searches.
  template <class Drop>
  void StopLocked(std::unique_lock<std::mutex>& lock, Drop&& drop) {
    // The workers see it at their next fourth move.
    stop_.store(true, std::memory_order_relaxed);
    drop();
    WaitIdleLocked(lock);
    stop_.store(false, std::memory_order_relaxed);
  }
  // With the lock held: waits until no worker searches.
  void WaitIdleLocked(std::unique_lock<std::mutex>& lock);

 private:
  // Each worker's flags and count on a cache line of their own, and the stop
  // flag on another: they are read at every fourth move tried, and a line
  // shared with what other threads write (the lock, the counts) would be
  // fetched again each time.
  static constexpr std::size_t kCacheLine = 64;
  struct alignas(kCacheLine) Member {
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> work{0};  // evaluations made in this search
    std::thread thread;
  };
  void Run(int worker);
  // The observer's look at the events (out of line: search_pool.h).
  void PollLocked(SearchState& s, SearchObserver& observer, std::int64_t evals,
                  std::unique_lock<std::mutex>& lock);

  std::vector<std::unique_ptr<Member>> members_;
  std::mutex m_;
  std::condition_variable wake_;  // workers wait here for a queued slot
  std::condition_variable done_;  // the caller waits here for results
  Work* work_ = nullptr;          // guarded by m_
  bool quit_ = false;             // guarded by m_
  int running_ = 0;               // guarded by m_
  std::atomic<int> idle_{0};      // written under m_
  // Seen by the workers at every fourth move they try.
  alignas(kCacheLine) std::atomic<bool> stop_{false};
  // The caller's thread: when it looks at the events next (it waits blocked
  // in between, so every call may read the clock, and no limit on calls).
  // (On a line after stop_'s.)
  alignas(kCacheLine) PollGate gate_{kPollEvery, 1, 0};
};

template <class Evals>
bool Crew::WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer, Evals&& evals,
                    std::unique_lock<std::mutex>& lock) {
  while (slot.state != Slot::State::kDone) {
    if (!gate_.Due(SteadySeconds)) {
      done_.wait_until(lock, Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(gate_.Next()))));
      continue;
    }
    PollLocked(s, observer, evals(), lock);
    if (s.searchAbort) return false;
  }
  return true;
}

}  // namespace korvaldo::engine::pool
