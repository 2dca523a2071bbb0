// The ordered search on several threads. The root's moves of each iteration
// are searched by a pool of workers in the ordered search's order: the first
// one (the best of the iteration before) alone, with the whole window; then,
// once it has given the bound, the others at once, each with the null-window
// test the root's choice needs, a few moves per thread ahead of the one whose
// result is taken next (the young brothers wait for their eldest). A test
// that beats the bound is searched again with the whole window above it.
// The eldest itself is searched the same way one ply down, its own first
// move alone and the others' null-window tests at once, and so on down the
// line of first moves while the subtrees have inner nodes below them; the
// workers take the deepest node's moves first.
//
// The results are taken in the ordered search's order, as the one-thread
// ordered search takes them; a test made with a bound that has since been
// raised still holds when it failed (the move cannot beat the higher bound
// either), and is made again when it did not. Every value the search takes is
// exact or a proved bound, so the chosen move, its value, the root's value and
// the completed depth do not depend on the number of threads; the evaluation
// count does. The workers share the table of values; each has its own
// killers and history.
//
// The workers are started with the pool and wait on a condition variable
// between searches. The caller's thread takes the results and, about every
// millisecond, calls the observer, which pumps the game's events and may stop
// the search; a stop reaches the workers at their next fourth move tried.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ordered_search.h"
#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

class OrderedPool {
 public:
  // threads: how many threads search; with fewer than 2 no worker is started
  // and Search runs the one-thread ordered search on the caller's thread.
  explicit OrderedPool(int threads);
  ~OrderedPool();
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;
  OrderedPool(OrderedPool&&) = delete;
  OrderedPool& operator=(OrderedPool&&) = delete;

  [[nodiscard]] int Threads() const { return threads_; }
  // The table of values the pool's searches share, for a one-thread
  // ordered search run without the pool.
  OrderedTables& Tables() { return values_; }

  // Runs the whole ordered search on the position in plies.board[0] for the
  // sides of plies.sideAtPly, as OrderedSearchBestMove does (one number
  // drawn from rng, the result in s.chosenMove / chosenScore, which the
  // caller has cleared, the root's value in s.plyBest[1]). A stop requested
  // through the observer ends it with the best move proved so far.
  void Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& s,
              SearchObserver& observer);

 private:
  struct Worker;
  using Try = OrderedTables::Try;
  // One move of a node being searched move by move, by its place in the order.
  struct Slot {
    enum class State : std::uint8_t { kIdle, kQueued, kRunning, kDone };
    State state = State::kIdle;
    int alpha = 0;  // the window it is (to be) searched with
    int beta = 0;
    int gen = 0;     // bumped whenever what is running for it is dropped
    int runner = 0;  // the worker searching it
    int value = 0;   // when done
  };
  // A node whose moves are searched by the workers: the root (ply 1), and
  // below it the eldest brother of the node above, at each ply.
  struct Split {
    std::array<Try, rules::kPlies> path{};  // the moves from the root to it, plies 1..p-1
    std::array<Try, rules::kMaxMoves> moves{};
    std::array<Slot, rules::kMaxMoves> slots{};
    int count = 0;
    int queued = 0;
    bool open = false;
  };
  // The root's moves of one iteration; false when it was stopped.
  template <class Lead>
  bool RunRoot(Lead& lead, int n, SearchState& s, SearchObserver& observer);
  // The node at ply p >= 2 that splits_[p].path leads to (the lead has made
  // its moves), searched move by move with the window (alpha, beta); its
  // value (fail-soft) in `value`. False when stopped.
  template <class Lead>
  bool RunSplit(Lead& lead, int p, int alpha, int beta, SearchState& s, SearchObserver& observer,
                int& value);
  // Makes move m of the node at ply p (split p) and runs the node it leads to
  // as split p + 1 with the window (alpha, beta).
  template <class Lead>
  bool SplitBelow(Lead& lead, int p, const Try& m, int alpha, int beta, SearchState& s,
                  SearchObserver& observer, int& value);
  // Opens split p with the n moves in its `moves`.
  void OpenLocked(int p, int n);
  void RunWorker(Worker& w);
  // With the lock held: queue slot k of split p with the window (alpha,
  // beta), unless it is queued, running or done with it.
  void QueueLocked(int p, int k, int alpha, int beta);
  // With the lock held: drop the slots of split p from `from` to before `to`.
  void DropLocked(int p, int from, int to = rules::kMaxMoves);
  // With the lock held: drop every slot of every split, close the splits
  // and wait until no worker searches.
  void DropAllLocked(std::unique_lock<std::mutex>& lock);
  // With the lock held: waits until the slot is done, looking at the events
  // as it goes; false when the observer stopped the search (every worker is
  // then back and waiting).
  bool WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer,
                std::unique_lock<std::mutex>& lock);
  [[nodiscard]] std::int64_t WorkDone() const;
  // Whether the node at ply p, in iteration `depth`, is deep enough to be
  // split: its moves' subtrees have more than a ply of inner nodes.
  [[nodiscard]] static bool Splits(int p, int depth) { return depth >= p + 2; }

  const int threads_;
  OrderedTables values_;  // shared by the workers (and the whole search on one thread)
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
  bool quit_ = false;
  int running_ = 0;
  int queued_ = 0;   // over all splits
  int deepest_ = 0;  // the deepest open split (0: none)
  std::unique_ptr<std::array<Split, kMaxSearchDepth + 1>> splits_;
  // The caller's thread: the evaluations it made itself (the depth-1 leaves).
  std::int64_t leadEvals_ = 0;
  // The caller's thread: when it looks at the events next.
  std::chrono::steady_clock::time_point nextPoll_{};
  // Seen by the workers at every fourth move they try.
  std::atomic<bool> stop_{false};
};

}  // namespace korvaldo::engine
