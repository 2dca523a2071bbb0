// The ordered search on several threads: one pool of workers
// (worker_crew.h), started once and waiting blocked between searches, and the
// ordered search's table of values, which the pool keeps from one search to
// the next. With fewer than 2 threads no worker is started, and the search
// runs on the caller's thread. (The literal order's search always runs on
// one thread: FastSearchBestMove.)
//
// The caller's thread takes the results in order and, about every
// millisecond, calls the observer, which pumps the game's events and may stop
// the search; a stop reaches the workers at their next fourth move tried.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ordered_search.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

namespace pool {
class Crew;
class OrderedSplit;
}  // namespace pool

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

// The number of CPUs the process may run on (at least 1).
[[nodiscard]] int HardwareThreads();

class SearchPool {
 public:
  // threads: how many threads search; with fewer than 2 no worker is started
  // and the searches run on the caller's thread. tableBits: the size of the
  // ordered search's table of values, 2^tableBits entries. aloneShare: which
  // root moves the ordered search tests by themselves with every worker on
  // them, those that took one in aloneShare of the evaluations of the
  // iteration before or more (0: none; the default is pool::kAloneShare).
  // splitWork: how many evaluations the iteration before must have taken for
  // an iteration to be shared among the workers; a smaller one is searched on
  // the caller's thread as one thread searches it, as is every iteration of
  // a position with fewer than pool::kSplitOpen open squares (0: every
  // iteration from depth 2 on is shared, whatever the position; the default
  // is pool::kSplitWork).
  explicit SearchPool(int threads, int tableBits = 20, int aloneShare = -1,
                      std::int64_t splitWork = -1);
  ~SearchPool();
  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;
  SearchPool(SearchPool&&) = delete;
  SearchPool& operator=(SearchPool&&) = delete;

  [[nodiscard]] int Threads() const { return threads_; }
  // How many nodes of their moves the workers handed out to the others in
  // the last ordered search (0 on one thread).
  [[nodiscard]] std::int64_t HandedOut() const;
  // The first iteration of the last ordered search that the workers shared
  // (0: none, and always on one thread).
  [[nodiscard]] int SharedFrom() const;
  // The ordered search's table of values, for an ordered search run on the
  // caller's thread with hooks of its own.
  OrderedTables& Tables() { return tables_; }

  // Runs the whole ordered search on the position in plies.board[0] for the
  // sides of plies.sideAtPly, as OrderedSearchBestMove does (one number
  // drawn from rng, the result in s.chosenMove / chosenScore, which the
  // caller has cleared, the root's value in s.plyBest[1]). A stop requested
  // through the observer ends it with the best move proved so far.
  void SearchOrdered(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                     SearchState& s, SearchObserver& observer);

 private:
  const int threads_;
  OrderedTables tables_;
  std::unique_ptr<pool::Crew> crew_;
  std::unique_ptr<pool::OrderedSplit> ordered_;
};

}  // namespace korvaldo::engine
