// The ordered search on several threads: the workers, and the caller's thread
// taking the results of the root's moves in the ordered search's order.
#include "engine/ordered_pool.h"

#include <algorithm>
#include <cstdlib>

namespace korvaldo::engine {

namespace {

using Clock = std::chrono::steady_clock;
// How often the caller's thread looks at the events while the workers think.
constexpr std::chrono::microseconds kPollEvery{1000};
// How many root moves past the one whose result is taken next may be
// searched, for each thread.
constexpr int kMovesAheadPerThread = 2;

// A worker's hooks: at every fourth move tried, publish the work done and
// stop when the search is stopped or the root move in hand was dropped.
struct WorkerHooks : NullHooks {
  const std::atomic<bool>* stop = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<std::int64_t>* work = nullptr;
  std::int64_t before = 0;  // evaluations of this search's earlier root moves
  void CheckInterrupt(SearchState& s) {
    work->store(before + s.evalCount, std::memory_order_relaxed);
    if (stop->load(std::memory_order_relaxed) || cancel->load(std::memory_order_relaxed)) {
      s.searchAbort = true;
    }
  }
};

// The observer as the one-thread search's hooks (and the lead's, which
// shows the best moves).
struct ObserverHooks : NullHooks {
  explicit ObserverHooks(SearchObserver& o) : observer(o) {}
  void DiscardKeys() { observer.DiscardKeys(); }
  void CheckInterrupt(SearchState& s) { observer.Poll(s); }
  void ClearBestLine() { observer.ClearBestLine(); }
  void ShowBestLine(const SearchState& s, int lastPly) { observer.ShowBestLine(s, lastPly); }
  SearchObserver& observer;
};

}  // namespace

// A searcher with the tables of its own: a copy of the position, its state,
// its killers and history; the values are the pool's.
struct OrderedPool::Worker {
  explicit Worker(OrderedTables& values) : search(shape, plies, rng, state, hooks, values, own) {}
  rules::BoardShape shape{};
  rules::Plies plies{};
  rules::Rng rng;  // never drawn from: the root's stream comes with the iteration
  SearchState state{};
  WorkerHooks hooks;
  OrderedTables own{1};
  OrderedSearch<WorkerHooks> search;
  std::atomic<bool> cancel{false};
  std::atomic<std::int64_t> work{0};  // evaluations made in this search
  int index = 0;                      // in workers_
  int searchSeen = 0;
  int iterationSeen = 0;
  std::thread thread;
};

OrderedPool::OrderedPool(int threads) : threads_(std::max(1, threads)) {
  if (threads_ < 2) return;
  workers_.reserve(static_cast<std::size_t>(threads_));
  for (int k = 0; k < threads_; ++k) {
    auto w = std::make_unique<Worker>(values_);
    w->hooks.stop = &stop_;
    w->hooks.cancel = &w->cancel;
    w->hooks.work = &w->work;
    w->index = k;
    workers_.push_back(std::move(w));
  }
  for (auto& w : workers_) w->thread = std::thread([this, &w] { RunWorker(*w); });
}

OrderedPool::~OrderedPool() {
  {
    const std::lock_guard lock(m_);
    quit_ = true;
    stop_.store(true, std::memory_order_relaxed);
  }
  work_.notify_all();
  for (auto& w : workers_) w->thread.join();
}

std::int64_t OrderedPool::WorkDone() const {
  std::int64_t sum = 0;
  for (const auto& w : workers_) sum += w->work.load(std::memory_order_relaxed);
  return sum;
}

void OrderedPool::RunWorker(Worker& w) {
  std::unique_lock lock(m_);
  for (;;) {
    work_.wait(lock, [&] { return quit_ || queued_ > 0; });
    if (quit_) return;
    // The first move in the order that waits.
    int k = 0;
    while (slots_[static_cast<std::size_t>(k)].state != Slot::State::kQueued) ++k;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    slot.state = Slot::State::kRunning;
    slot.runner = w.index;
    --queued_;
    ++running_;
    const int gen = slot.gen;
    const int alpha = slot.alpha;
    const int beta = slot.beta;
    const OrderedTables::Try move = moves_[static_cast<std::size_t>(k)];
    const bool newSearch = w.searchSeen != searchGen_;
    if (newSearch) {
      w.shape = shape_;
      w.plies.board[0] = board_;
      w.plies.sideAtPly = sides_;
      w.state.level = level_;
      w.state.depthLimit = depthLimit_;
      w.searchSeen = searchGen_;
    }
    const bool newIteration = newSearch || w.iterationSeen != iterGen_;
    w.iterationSeen = iterGen_;
    const int depth = iterDepth_;
    const std::uint64_t seed = seed_;
    w.cancel.store(false, std::memory_order_relaxed);
    lock.unlock();

    if (newSearch) {
      (void)w.search.Prepare();
      w.own.BeginSearch();
      w.hooks.before = 0;
    }
    if (newIteration) w.search.BeginIteration(seed, depth);
    w.state.searchAbort = false;
    w.state.evalCount = 0;
    w.state.pollCountdown = 0;
    const int value = w.search.SearchRootMove(move, alpha, beta);
    w.hooks.before += w.state.evalCount;
    w.work.store(w.hooks.before, std::memory_order_relaxed);

    lock.lock();
    --running_;
    if (slot.gen == gen && slot.state == Slot::State::kRunning && !w.state.searchAbort) {
      slot.state = Slot::State::kDone;
      slot.value = value;
    }
    done_.notify_all();
  }
}

void OrderedPool::QueueLocked(int k, int alpha, int beta) {
  Slot& slot = slots_[static_cast<std::size_t>(k)];
  if (slot.state != Slot::State::kIdle && slot.alpha == alpha && slot.beta == beta) return;
  if (slot.state == Slot::State::kQueued) {
    slot.alpha = alpha;
    slot.beta = beta;
    return;
  }
  if (slot.state == Slot::State::kRunning) {
    workers_[static_cast<std::size_t>(slot.runner)]->cancel.store(true, std::memory_order_relaxed);
  }
  ++slot.gen;
  slot.state = Slot::State::kQueued;
  slot.alpha = alpha;
  slot.beta = beta;
  ++queued_;
}

void OrderedPool::DropAllLocked(std::unique_lock<std::mutex>& lock) {
  for (int k = 0; k < count_; ++k) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    if (slot.state == Slot::State::kQueued) --queued_;
    if (slot.state == Slot::State::kRunning) {
      workers_[static_cast<std::size_t>(slot.runner)]->cancel.store(true,
                                                                    std::memory_order_relaxed);
    }
    ++slot.gen;
    slot.state = Slot::State::kIdle;
  }
  done_.wait(lock, [&] { return running_ == 0; });
}

bool OrderedPool::WaitDone(int k, SearchState& s, SearchObserver& observer,
                           std::unique_lock<std::mutex>& lock) {
  const Slot& slot = slots_[static_cast<std::size_t>(k)];
  while (slot.state != Slot::State::kDone) {
    if (Clock::now() < nextPoll_) {
      done_.wait_until(lock, nextPoll_);
      continue;
    }
    lock.unlock();
    s.evalCount = leadEvals_ + WorkDone();
    observer.Poll(s);
    nextPoll_ = Clock::now() + kPollEvery;
    lock.lock();
    if (s.searchAbort) {
      // The workers see it at their next fourth move.
      stop_.store(true, std::memory_order_relaxed);
      DropAllLocked(lock);
      stop_.store(false, std::memory_order_relaxed);
      return false;
    }
  }
  return true;
}

template <class Lead>
bool OrderedPool::RunIteration(Lead& lead, int n, SearchState& s, SearchObserver& observer) {
  std::unique_lock lock(m_);
  ++iterGen_;
  iterDepth_ = s.iterDepth;
  count_ = n;
  std::copy(lead.RootMoves(), lead.RootMoves() + n, moves_.begin());
  for (int k = 0; k < n; ++k) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    ++slot.gen;
    slot.state = Slot::State::kIdle;
  }
  const int ahead = kMovesAheadPerThread * threads_;
  RootChoice choice;
  for (int k = 0; k < n; ++k) {
    const OrderedTables::Try m = moves_[static_cast<std::size_t>(k)];
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    for (;;) {
      if (!choice.Open(m.index)) break;
      // Before any move has been proved better than a loss, a move is
      // searched with the whole window; after, tested against the bound.
      const bool tested = choice.Tested();
      const int bound = tested ? choice.Bound(m.index) : kLossValue;
      if (slot.state == Slot::State::kDone) {
        // (A window up to a win is never a test, even one point wide.)
        const bool nullWindow = slot.beta != kWinValue;
        const bool failed = slot.value <= slot.alpha;
        // A test that failed against a bound at or below the one needed now
        // holds: the move cannot be chosen.
        if (failed && tested && slot.alpha <= bound) break;
        if (!nullWindow && (!failed || slot.alpha == kLossValue)) {
          // A value above the window's lower bound, which reaches a win: exact.
          const int value = slot.value;
          if (choice.Take(m.index, value)) {
            lock.unlock();
            s.evalCount = leadEvals_ + WorkDone();
            lead.Choose(m, value);
            lock.lock();
          }
          break;
        }
        if (nullWindow && !failed && slot.alpha == bound) {
          // It beats the bound: its value, with the window above the bound.
          QueueLocked(k, bound, kWinValue);
        } else {
          QueueLocked(k, bound, tested ? bound + 1 : kWinValue);
        }
      } else if (slot.state != Slot::State::kRunning) {
        QueueLocked(k, bound, tested ? bound + 1 : kWinValue);
      }
      // The young brothers, once the eldest has given the bound.
      if (tested) {
        for (int j = k + 1; j < std::min(n, k + 1 + ahead); ++j) {
          const OrderedTables::Try& y = moves_[static_cast<std::size_t>(j)];
          const Slot::State state = slots_[static_cast<std::size_t>(j)].state;
          if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
          if (!choice.Open(y.index)) continue;
          const int b = choice.Bound(y.index);
          QueueLocked(j, b, b + 1);
        }
      }
      work_.notify_all();
      if (!WaitDone(k, s, observer, lock)) return false;
    }
  }
  s.plyBest[1] = choice.best;
  s.plyValue[1] = choice.best;
  // Work on moves past a proved win is dropped.
  DropAllLocked(lock);
  return true;
}

void OrderedPool::Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                         SearchState& s, SearchObserver& observer) {
  ObserverHooks hooks(observer);
  if (threads_ < 2) {
    OrderedSearchBestMove(shape, plies, rng, s, hooks, values_);
    return;
  }
  // The caller's own view of the root: the depth rules, the root's order and
  // its choice, and the depth-1 iteration.
  OrderedSearch<ObserverHooks> lead(shape, plies, rng, s, hooks, values_);
  const int lastDepth = lead.Prepare();
  s.completedDepth = 0;
  s.lastDiagLevel = 0;
  observer.ClearBestLine();
  s.evalCount = 0;
  s.pollCountdown = 0;
  observer.DiscardKeys();
  lead.BeginSearch();
  const std::uint64_t seed = rng.Next();
  leadEvals_ = 0;
  {
    const std::lock_guard lock(m_);
    shape_ = shape;
    board_ = plies.board[0];
    sides_ = plies.sideAtPly;
    level_ = s.level;
    depthLimit_ = s.depthLimit;
    seed_ = seed;
    ++searchGen_;
    for (auto& w : workers_) w->work.store(0, std::memory_order_relaxed);
  }
  try {
    // The first keyboard check comes before any move is tried.
    observer.Poll(s);
    nextPoll_ = Clock::now() + kPollEvery;
    for (int depth = 1; depth <= lastDepth && !s.searchAbort; ++depth) {
      lead.BeginIteration(seed, depth);
      s.plyBest[1] = kLossValue;
      s.plyValue[1] = kLossValue;
      if (depth == 1) {
        // The root's moves lead to leaves: scored here, a few hundred at most.
        const int n = lead.ListRoot();
        RootChoice choice;
        for (int k = 0; k < n; ++k) {
          const OrderedTables::Try m = lead.RootMoves()[k];
          if (!choice.Open(m.index)) continue;
          const int value = lead.SearchRootMove(m, kLossValue, kWinValue);
          if (choice.Take(m.index, value)) lead.Choose(m, value);
        }
        leadEvals_ = s.evalCount;
        s.plyBest[1] = choice.best;
        s.plyValue[1] = choice.best;
      } else {
        const int n = lead.ListRoot();
        if (n > 0 && !RunIteration(lead, n, s, observer)) break;
      }
      s.completedDepth = depth;
      if (std::abs(s.plyBest[1]) == kWinValue) break;
    }
  } catch (...) {
    // The observer's events may end the run from inside the search (a
    // request to terminate): the workers are stopped before it goes on.
    std::unique_lock lock(m_);
    stop_.store(true, std::memory_order_relaxed);
    DropAllLocked(lock);
    stop_.store(false, std::memory_order_relaxed);
    throw;
  }
  lead.EndSearch();
  s.currentPly = 0;
  s.evalCount = leadEvals_ + WorkDone();
}

}  // namespace korvaldo::engine
