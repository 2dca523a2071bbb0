// The search pool's threads: started once, waiting blocked between searches.
#include "engine/worker_crew.h"

#include <algorithm>

#include "engine/search_pool.h"

namespace korvaldo::engine::pool {

// Runs the workers' loop and keeps the slots' states under one mutex. A worker sleeps on wake_
// until the served Work has a queued slot, then RunNext takes it, and done_ tells the caller's
// thread to look again. Dropping or requeuing a running slot cancels its worker and raises the
// slot's generation, so a late result no longer matches.
Crew::Crew(int threads) {
  const int n = std::max(1, threads);
  members_.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) members_.push_back(std::make_unique<Member>());
  // Threads start only once members_ is full, since Run indexes it at once.
  for (int k = 0; k < n; ++k) {
    members_[static_cast<std::size_t>(k)]->thread = std::thread([this, k] { Run(k); });
  }
}

Crew::~Crew() {
  {
    // Set under the lock, so no worker can miss the wake-up between testing quit_ and blocking.
    const std::lock_guard lock(m_);
    quit_ = true;
    // A search left by an exception may still have workers at it.
    stop_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (auto& member : members_) member->thread.join();
}

WorkerHooks Crew::HooksFor(int worker) {
  Member& member = *members_[static_cast<std::size_t>(worker)];
  WorkerHooks hooks;
  hooks.stop = &stop_;
  hooks.cancel = &member.cancel;
  hooks.work = &member.work;
  return hooks;
}

void Crew::ResetWorkLocked() {
  for (auto& member : members_) member->work.store(0, std::memory_order_relaxed);
}

std::int64_t Crew::WorkDone() const {
  std::int64_t sum = 0;
  for (const auto& member : members_) sum += member->work.load(std::memory_order_relaxed);
  return sum;
}

int Crew::Take(Slot& slot, int worker) {
  slot.state = Slot::State::kRunning;
  slot.runner = worker;
  return slot.gen;
}

// A slot taken at generation 4 and requeued meanwhile is at 5, so finishing with 4 returns false
// and leaves it untouched.
bool Crew::Finish(Slot& slot, int gen, bool aborted) {
  if (slot.gen != gen || slot.state != Slot::State::kRunning || aborted) return false;
  slot.state = Slot::State::kDone;
  return true;
}

bool Crew::QueueLocked(Slot& slot, int alpha, int beta) {
  slot.alpha = alpha;
  slot.beta = beta;
  // Nobody runs a queued slot yet, so a new window is enough and the generation stays.
  if (slot.state == Slot::State::kQueued) return false;
  if (slot.state == Slot::State::kRunning) {
    members_[static_cast<std::size_t>(slot.runner)]->cancel.store(true, std::memory_order_relaxed);
  }
  ++slot.gen;
  slot.state = Slot::State::kQueued;
  return true;
}

bool Crew::DropLocked(Slot& slot) {
  const bool queued = slot.state == Slot::State::kQueued;
  if (slot.state == Slot::State::kRunning) {
    members_[static_cast<std::size_t>(slot.runner)]->cancel.store(true, std::memory_order_relaxed);
  }
  ++slot.gen;
  slot.state = Slot::State::kIdle;
  return queued;
}

void Crew::StartPolls() {
  gate_.LookedAt(SteadySeconds());
}

void Crew::PollLocked(SearchState& s, SearchObserver& observer, std::int64_t evals,
                      std::unique_lock<std::mutex>& lock) {
  // Workers can record results while the observer runs, so the caller must test its slot again
  // afterwards.
  lock.unlock();
  s.evalCount = evals;
  observer.Poll(s);
  gate_.LookedAt(SteadySeconds());
  lock.lock();
}

void Crew::WaitIdleLocked(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [&] { return running_ == 0; });
}

void Crew::Run(int worker) {
  Member& member = *members_[static_cast<std::size_t>(worker)];
  std::unique_lock lock(m_);
  for (;;) {
    idle_.fetch_add(1, std::memory_order_relaxed);
    wake_.wait(lock, [&] { return quit_ || (work_ != nullptr && work_->HasQueued()); });
    idle_.fetch_sub(1, std::memory_order_relaxed);
    if (quit_) return;
    // Counted in the same hold of the lock as the wake-up, so WaitIdleLocked cannot see 0 while a
    // slot is being taken.
    ++running_;
    // A cancel meant for this worker's last slot is void: the next one is
    // taken in the same hold of the lock.
    member.cancel.store(false, std::memory_order_relaxed);
    work_->RunNext(worker, lock);
    --running_;
    // Only the caller's thread waits for results.
    done_.notify_one();
  }
}

}  // namespace korvaldo::engine::pool
