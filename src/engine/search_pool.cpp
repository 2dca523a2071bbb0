// The pool of search threads and the ordered search it runs.
#include "engine/search_pool.h"

#include <algorithm>

#include "engine/ordered_split.h"
#include "engine/pool_hooks.h"
#include "engine/thread_count.h"
#include "engine/worker_crew.h"

namespace korvaldo::engine {

// Picks one of two ways to run the ordered search, once, in the constructor. Below two threads
// ordered_ stays null, and that null is what the other methods test: the counts are then 0 and the
// search runs with ObserverHooks. Otherwise OrderedSplit hands the work to the crew, and both ways
// use the same tables_.
int HardwareThreads() {
  return AvailableCpus();
}

SearchPool::SearchPool(int threads, int tableBits, int aloneShare, std::int64_t splitWork)
    : threads_(std::max(1, threads)), tables_(tableBits) {
  if (threads_ < 2) return;
  crew_ = std::make_unique<pool::Crew>(threads_);
  // Only a negative value selects the default; 0 is a setting of its own and is passed on.
  ordered_ = std::make_unique<pool::OrderedSplit>(*crew_, tables_,
                                                  aloneShare < 0 ? pool::kAloneShare : aloneShare,
                                                  splitWork < 0 ? pool::kSplitWork : splitWork);
}

// Members are destroyed in reverse order of declaration, so without the reset ordered_ would go
// first.
SearchPool::~SearchPool() {
  // The workers end before the searches they serve.
  crew_.reset();
}

std::int64_t SearchPool::HandedOut() const {
  return ordered_ == nullptr ? 0 : ordered_->HandedOut();
}

int SearchPool::SharedFrom() const {
  return ordered_ == nullptr ? 0 : ordered_->SharedFrom();
}

void SearchPool::SearchOrdered(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                               SearchState& s, SearchObserver& observer) {
  if (ordered_ == nullptr) {
    pool::ObserverHooks hooks(observer);
    OrderedSearchBestMove(shape, plies, rng, s, hooks, tables_);
    return;
  }
  ordered_->Search(shape, plies, rng, s, observer);
}

}  // namespace korvaldo::engine
