// The search on several threads. The root's moves of each iteration are
// searched by a pool of workers, the first one alone and then the others at
// once (the young brothers wait for their eldest), each with the lower bound
// that the moves before it give. Results are taken in the listing's order,
// exactly as the one-thread search takes them: a move searched with a bound
// that a better move before it has since raised is searched again with the
// right one, and work on moves the one-thread search would not search (after
// a win is proved) is dropped. Every node lists from its own stream
// (node_stream.h), so a root move's subtree is the same whoever searches it
// and whenever, and the chosen move, its value, the root's value and the
// evaluation count are those of the one-thread search.
//
// The workers are started with the pool and wait on a condition variable
// between searches. The caller's thread only takes results in order and,
// about every millisecond, calls the observer, which pumps the game's events
// and may stop the search; a stop reaches the workers at their next fourth
// move tried.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// What the search on several threads tells its caller and asks it, always on
// the caller's thread.
class SearchObserver {
 public:
  SearchObserver() = default;
  SearchObserver(const SearchObserver&) = delete;
  SearchObserver& operator=(const SearchObserver&) = delete;
  virtual ~SearchObserver() = default;

  // At the start: empty the keyboard buffer.
  virtual void DiscardKeys() {}
  // At the start and about every millisecond while the workers think: look
  // at the events and the keyboard; may set s.searchAbort and s.stopReason.
  // s.evalCount holds the evaluations all threads have made so far.
  virtual void Poll(SearchState& s) { (void)s; }
  virtual void ClearBestLine() {}
  // A new best root move (as the one-thread search shows it).
  virtual void ShowBestLine(const SearchState& s, int lastPly) {
    (void)s;
    (void)lastPly;
  }
};

// The number of threads the machine can run at once (at least 1).
[[nodiscard]] int HardwareThreads();

class SearchPool {
 public:
  // threads: how many threads search; with fewer than 2 no worker is started
  // and Search runs the one-thread search on the caller's thread.
  explicit SearchPool(int threads);
  ~SearchPool();
  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;
  SearchPool(SearchPool&&) = delete;
  SearchPool& operator=(SearchPool&&) = delete;

  [[nodiscard]] int Threads() const { return threads_; }

  // Runs the whole search on the position in plies.board[0] for the sides of
  // plies.sideAtPly, as FastSearchBestMove does (one number drawn from rng,
  // the result in s.chosenMove / chosenScore, which the caller has cleared,
  // the root's value in s.plyBest[1]). A stop requested through the observer
  // ends it with the best move the moves taken in order have given.
  void Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& s,
              SearchObserver& observer);

 private:
  struct Worker;
  struct Lead;
  // One root move of the iteration in progress.
  struct Slot {
    enum class State : std::uint8_t { kIdle, kQueued, kRunning, kDone };
    State state = State::kIdle;
    int alpha = 0;           // the root's lower bound it is (to be) searched with
    int gen = 0;             // bumped whenever what is running for it is dropped
    int runner = 0;          // the worker searching it
    int value = 0;           // when done: its value for the root,
    std::int64_t evals = 0;  // the evaluations of its subtree,
    std::array<rules::Move, kMaxSearchDepth + 1> line{};  // and its best line
  };

  void RunWorker(Worker& w);
  // One iteration of n root moves; false when it was stopped.
  bool RunIteration(int n, SearchState& s, SearchObserver& observer, std::int64_t& counted);
  // With the lock held: queue slot k with bound alpha, dropping whatever ran
  // for it before.
  void QueueLocked(int k, int alpha);
  // With the lock held: drop every slot after k, then wait for the workers.
  void DropAfterLocked(int k, std::unique_lock<std::mutex>& lock);
  [[nodiscard]] std::int64_t WorkDone() const;

  const int threads_;
  std::unique_ptr<Lead> lead_;
  std::vector<std::unique_ptr<Worker>> workers_;

  std::mutex m_;
  std::condition_variable work_;  // workers wait here for a queued slot
  std::condition_variable done_;  // the caller waits here for results
  // Guarded by m_: the search in progress, as the workers take it in.
  rules::BoardShape shape_{};
  rules::Position board_{};
  std::array<int, rules::kPlies> sides_{};
  int level_ = 1;
  int depthLimit_ = 0;
  std::uint64_t seed_ = 0;
  int searchGen_ = 0;
  int iterDepth_ = 0;
  int iterGen_ = 0;
  int count_ = 0;
  bool active_ = false;  // slots may be taken
  bool quit_ = false;
  int queued_ = 0;
  int running_ = 0;
  std::array<Slot, rules::kMaxMoves + 1> slots_{};
  // Seen by the workers at every fourth move they try.
  std::atomic<bool> stop_{false};
};

}  // namespace korvaldo::engine
