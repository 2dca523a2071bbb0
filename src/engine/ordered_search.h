// The ordered search: the same chosen move, chosen value, root value and
// completed depth as the search in the listing's order (search.h,
// fast_search.h), for every iteration, found with far fewer evaluations.
//
// Every node lists its moves from a stream of its own, keyed by the listing
// index of each move on its path (node_stream.h), so the tree and every value
// in it are the same in whatever order a node tries its moves. Only the root
// decides between equal moves: the move listed first among those of the
// highest value. So below the root the moves are tried likeliest first (the
// best move found before in the position, killers, a history table, a cheap
// static guess), with null windows; the root settles its ties with null-window
// tests on the moves listed before the best. A leaf whose side's move count
// shows that it cannot reach the window is not scored. The frontier children
// of a node of height 2 are mostly cut off by a killer's punch square: that
// is shown for all the node's moves to one destination at once, from leaves
// that they share, and without the children's streams (a leaf at the cut-off
// on enough destinations is listed whatever the order).
//
// Values are kept in a table only where they are exact: the subtree that gave
// one listed no node with more than 300 candidates (which of those are listed
// depends on the node's path), and it is used only at the same depth. Moves
// found best are kept too, for the order, wherever they come from.
//
// Nothing is allocated during a search: the table is made with OrderedTables.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/bitboard.h"
#include "engine/fast_search.h"
#include "engine/node_stream.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// What the ordered search keeps from one position to the next: the table of
// values and best moves, the killers and the history. A search starts with
// none of the values and moves of the searches before it (so the same search
// makes the same evaluations), except the best root move of the last search
// of the same position, which it tries first.
class OrderedTables {
 public:
  // 2^bits entries of 16 bytes.
  explicit OrderedTables(int bits = 20);

  // What a value kept says of the node's value.
  enum class Bound : std::uint8_t { kExact, kAtLeast, kAtMost };
  struct Entry {
    std::int16_t value = 0;
    std::int8_t depth = -1;  // plies below the node whose value is kept; -1: none
    std::int8_t to = kNoSquare;
    std::int8_t punch = kNoSquare;
    bool hasMove = false;
    Bound bound = Bound::kExact;
  };

  // Begins a search: every entry written before is void. The search keeps
  // to the first `room` entries (all when fewer): a small search's entries
  // then stay in the caches.
  void BeginSearch(std::size_t room = ~std::size_t{0}) {
    used_ = std::min(room, size_) - 1;
    ++search_;
    if (search_ == 0) {
      for (std::size_t k = 0; k < size_ + 1; ++k) {
        entries_[k].check.store(0, std::memory_order_relaxed);
        entries_[k].data.store(0, std::memory_order_relaxed);
      }
      for (std::size_t k = 0; k < lineCount_; ++k) {
        lines_[k].check.store(0, std::memory_order_relaxed);
        lines_[k].data.store(0, std::memory_order_relaxed);
      }
      search_ = 1;
    }
    for (auto& k : killers) k = {};
    for (auto& h : history) h.fill(0);
  }
  // Starts fetching the entries of that key from memory.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&entries_[Bucket(key)]); }
  // The entry of the position with that key, if the table holds one.
  [[nodiscard]] bool Find(std::uint64_t key, Entry& out) const {
    const std::size_t at = Bucket(key);
    for (std::size_t k = at; k < at + 2; ++k) {
      std::uint64_t data = 0;
      if (Read(k, key, data)) {
        out = Unpack(data);
        return true;
      }
    }
    return false;
  }
  // Keeps a position's best move, and its value or a bound on it when known
  // (depth >= 0).
  void Store(std::uint64_t key, int depth, int value, int to, int punch, bool hasMove,
             Bound bound = Bound::kExact) {
    const std::size_t at = Bucket(key);
    std::uint64_t data = 0;
    std::size_t slot = at;
    if (Read(at + 1, key, data)) {
      slot = at + 1;
    } else if (!Read(at, key, data)) {
      // The first slot keeps the deeper of the two values, the second takes
      // whatever comes.
      data = 0;
      const std::uint64_t first = entries_[at].data.load(std::memory_order_relaxed);
      if (SearchOf(first) == search_ && Unpack(first).depth > depth) slot = at + 1;
    }
    Entry e{static_cast<std::int16_t>(value),
            static_cast<std::int8_t>(depth),
            static_cast<std::int8_t>(to),
            static_cast<std::int8_t>(punch),
            hasMove,
            bound};
    if (data != 0) {
      // A value stays when only a move comes for the same position, and an
      // exact one when only a bound comes at its depth; a move stays when
      // none comes.
      const Entry old = Unpack(data);
      if (old.depth >= 0 && (depth < 0 || (old.bound == Bound::kExact && bound != Bound::kExact &&
                                           old.depth == depth))) {
        e.value = old.value;
        e.depth = old.depth;
        e.bound = old.bound;
      }
      if (!hasMove) {
        e.to = old.to;
        e.punch = old.punch;
        e.hasMove = old.hasMove;
      }
    }
    const std::uint64_t packed = Pack(e);
    entries_[slot].data.store(packed, std::memory_order_relaxed);
    entries_[slot].check.store(key ^ packed, std::memory_order_relaxed);
  }

  // The best move of a node whose value came out exact, by the node's place
  // in the tree (its stream's key: the iteration and the path from the
  // root), for the line of play shown. Kept by place, not by position: below
  // a node listed over the cap the value depends on the path.
  void KeepLine(std::uint64_t place, int value, int to, int punch) {
    const auto byte = [](int v) {
      return static_cast<std::uint64_t>(static_cast<std::uint8_t>(v));
    };
    const std::uint64_t packed = static_cast<std::uint64_t>(static_cast<std::uint16_t>(value)) |
                                 byte(to) << 16 | byte(punch) << 24 |
                                 static_cast<std::uint64_t>(search_) << 48;
    Slot& slot = lines_[static_cast<std::size_t>(place >> 20) & (lineCount_ - 1)];
    slot.data.store(packed, std::memory_order_relaxed);
    slot.check.store(place ^ packed, std::memory_order_relaxed);
  }
  // The move and value kept for that place, if the table holds them.
  [[nodiscard]] bool FindLine(std::uint64_t place, int& value, int& to, int& punch) const {
    const Slot& slot = lines_[static_cast<std::size_t>(place >> 20) & (lineCount_ - 1)];
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    if ((slot.check.load(std::memory_order_relaxed) ^ data) != place || SearchOf(data) != search_) {
      return false;
    }
    value = static_cast<std::int16_t>(data & 0xFFFF);
    to = static_cast<std::int8_t>((data >> 16) & 0xFF);
    punch = static_cast<std::int8_t>((data >> 24) & 0xFF);
    return true;
  }

  struct Killer {
    std::int8_t to = kNoSquare;
    std::int8_t punch = kNoSquare;
  };
  // A move of a node in the order it is tried in.
  struct Try {
    std::int8_t to;
    std::int8_t punch;
    std::int16_t index;  // in the node's listing, from 1
    std::int32_t order;  // higher first
  };
  // Each ply's moves in that order (the search's scratch).
  std::array<std::array<Try, rules::kMaxMoves>, rules::kPlies> tries{};
  std::array<std::array<Killer, 2>, rules::kPlies> killers{};
  // Cut-offs by side, destination and punch square (+1: kNoSquare is 0).
  std::array<std::array<std::int32_t, kSquareBits*(kSquareBits + 1)>, 3> history{};

  // The best root move of the last search, and the position it was of.
  std::uint64_t lastRoot = 0;
  Killer lastRootBest{};

 private:
  // Each entry is two words, the key mixed into the first: searches on
  // several threads share the table, and an entry that one of them read
  // half written does not match its key.
  struct Slot {
    std::atomic<std::uint64_t> check{0};
    std::atomic<std::uint64_t> data{0};
  };
  [[nodiscard]] std::size_t Bucket(std::uint64_t key) const {
    return static_cast<std::size_t>(key >> 20) & used_;
  }
  bool Read(std::size_t k, std::uint64_t key, std::uint64_t& data) const {
    data = entries_[k].data.load(std::memory_order_relaxed);
    const std::uint64_t check = entries_[k].check.load(std::memory_order_relaxed);
    return (check ^ data) == key && SearchOf(data) == search_;
  }
  static std::uint16_t SearchOf(std::uint64_t data) {
    return static_cast<std::uint16_t>(data >> 48);
  }
  std::uint64_t Pack(const Entry& e) const {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.value)) |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(e.depth)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(e.to)) << 24 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(e.punch)) << 32 |
           static_cast<std::uint64_t>(e.hasMove) << 40 | static_cast<std::uint64_t>(e.bound) << 41 |
           static_cast<std::uint64_t>(search_) << 48;
  }
  static Entry Unpack(std::uint64_t d) {
    return {static_cast<std::int16_t>(d & 0xFFFF),
            static_cast<std::int8_t>((d >> 16) & 0xFF),
            static_cast<std::int8_t>((d >> 24) & 0xFF),
            static_cast<std::int8_t>((d >> 32) & 0xFF),
            ((d >> 40) & 1) != 0,
            static_cast<Bound>((d >> 41) & 3)};
  }
  std::size_t size_;
  std::size_t used_;  // the mask of the entries the search keeps to
  std::unique_ptr<Slot[]> entries_;
  std::size_t lineCount_;  // a power of two
  std::unique_ptr<Slot[]> lines_;
  std::uint16_t search_ = 0;
};

// The key of a position for the table: its squares, pieces, flags, the side
// to move and the move rules.
[[nodiscard]] inline std::uint64_t PositionKey(const BitBoard& b, int side, bool rook) {
  const std::uint64_t small =
      static_cast<std::uint64_t>(static_cast<std::uint8_t>(b.piece[1])) |
      static_cast<std::uint64_t>(static_cast<std::uint8_t>(b.piece[2])) << 8 |
      static_cast<std::uint64_t>(b.noMoveBits) << 16 | static_cast<std::uint64_t>(side) << 24 |
      static_cast<std::uint64_t>(rook) << 28;
  return MixKey(b.empty ^ MixKey(b.holes + 0x632BE59BD9B4E019ULL * (small + 1)));
}

// Of a step's moves to `destinations` destinations with `perDestination`
// punch squares each, on how many destinations a leaf must be shown for one
// of them surely to be listed, whatever the listing's order. Below the cap
// every move is listed; over it the listing keeps the first 299 candidates
// (and the last), so it keeps the destinations whose moves all come among
// those whole, and leaves out no more than the others.
constexpr int DestinationsToShow(int destinations, int perDestination) {
  if (destinations * perDestination <= rules::kMaxMoves) return 1;
  const int whole = (rules::kMaxMoves - 1) / perDestination;
  return destinations - whole + 1;
}

// How the root settles its choice, in whatever order its moves are searched:
// the move listed first among those of the highest value, never a lost one.
// Past the depth-1 iteration it is settled in two rounds. The first finds
// the highest value: each move is tested to beat the best so far, and one
// that does is searched for its value; a test that fails leaves a bound on
// the move's value. The second round tests the moves listed before the best
// whose bound reaches its value, in listing order, to reach it, and takes
// the first that does. So a tie costs one test, and only the ties listed
// before the best are tested.
struct RootChoice {
  int best = kLossValue;
  int bestIndex = 0;  // the listing index of the best move; 0: none better than a loss
  // By listing index: the most each move's value can be, as far as known.
  std::array<std::int16_t, rules::kMaxMoves + 1> most{};
  RootChoice() { most.fill(kWinValue); }
  // Whether the move listed at `index` can still change the choice: after a
  // proved win only a win listed before it can.
  [[nodiscard]] bool Open(int index) const { return !(best == kWinValue && index > bestIndex); }
  // Whether a move is tested with a null window first (else it is searched
  // with the whole window).
  [[nodiscard]] bool Tested() const { return bestIndex != 0; }
  // What the move listed at `index` must beat to be chosen: a better value,
  // or an equal one when it is listed before the best.
  [[nodiscard]] int Bound(int index) const { return index < bestIndex ? best - 1 : best; }
  // The move listed at `index` is worth at most `value`.
  void Bounded(int index, int value) {
    auto& m = most[static_cast<std::size_t>(index)];
    m = static_cast<std::int16_t>(std::min<int>(m, value));
  }
  // Takes the exact value of the move listed at `index`; true when it is chosen.
  bool Take(int index, int value) {
    Bounded(index, value);
    if (value <= kLossValue || (Tested() && value <= Bound(index))) return false;
    best = value;
    bestIndex = index;
    return true;
  }
  // The second round: the next move listed after `index` and before the
  // best that may tie it (0: none).
  [[nodiscard]] int NextTie(int index) const {
    for (int i = index + 1; i < bestIndex; ++i) {
      if (most[static_cast<std::size_t>(i)] >= best) return i;
    }
    return 0;
  }
  // The move listed at `index`, from the second round, reached the best value.
  void TakeTie(int index) { bestIndex = index; }
};

// How many evaluations each root move's subtree took, by the move's squares,
// in the iteration in progress and in the one before. The root tries first
// the moves that took the most: a move that is hard to refute is likely to be
// among the best, and a bound that beats it early makes the tests of the
// others cheap.
struct RootWork {
  static constexpr std::size_t Key(int to, int punch) {
    return static_cast<std::size_t>(to * (kSquareBits + 1) + punch + 1);
  }
  std::array<std::int64_t, kSquareBits*(kSquareBits + 1)> now{}, before{};
  void Clear() {
    now.fill(0);
    before.fill(0);
  }
  void Next() {
    before = now;
    now.fill(0);
  }
  void Add(int to, int punch, std::int64_t evals) { now[Key(to, punch)] += evals; }
  [[nodiscard]] std::int64_t Before(int to, int punch) const { return before[Key(to, punch)]; }
  [[nodiscard]] std::int64_t TotalBefore() const {
    std::int64_t total = 0;
    for (const std::int64_t e : before) total += e;
    return total;
  }
  // Adds what `other` counted in this iteration, and clears its count.
  void Take(RootWork& other) {
    for (std::size_t k = 0; k < now.size(); ++k) now[k] += other.now[k];
    other.now.fill(0);
  }
};

// The ordered search. Same constructor as FastSearch, with the tables.
// Hooks as for Search, without the diagnostics trace (DiscardKeys, Poll,
// CheckInterrupt, OnEvaluated, ClearBestLine, ShowBestLine).
template <class Hooks>
class OrderedSearch {
 public:
  OrderedSearch(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                SearchState& state, Hooks& hooks, OrderedTables& tables)
      : OrderedSearch(shape, plies, rng, state, hooks, tables, tables) {}
  // With a table of values shared with other searches (on other threads) and
  // the killers, history and scratch of its own.
  OrderedSearch(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                SearchState& state, Hooks& hooks, OrderedTables& values, OrderedTables& own)
      : shape_(shape), plies_(plies), rng_(rng), s_(state), hooks_(hooks), v_(values), t_(own) {}

  using Try = OrderedTables::Try;

  // As FastSearch::SearchBestMove. The best move shown, and the chosen move
  // of a stopped search, is the best the search has proved so far in the
  // iteration in progress (or the last iteration's choice, before it has
  // proved one).
  void SearchBestMove() {
    const int lastDepth = Prepare();
    s_.lastDiagLevel = 0;
    const std::uint64_t searchSeed = StartSearch(s_, hooks_, rng_);
    BeginSearch();
    RunIterations(s_, lastDepth, [&](int depth) {
      BeginIteration(searchSeed, depth);
      SearchRoot();
      s_.currentPly = 0;
      return !s_.searchAbort;
    });
    EndSearch();
  }

  // The pieces of a search whose root moves are searched elsewhere (on
  // several threads, ordered_split.h).
  //
  // Takes in the position and the sides of plies, works out maxDepth; returns
  // the depth of the last iteration (maxDepth, or the depth limit below it).
  int Prepare() {
    BuildMasks(shape_, masks_);
    node_[0] = FromPosition(masks_, plies_.board[0]);
    for (int p = 0; p < rules::kPlies; ++p) side_[Ix(p)] = plies_.sideAtPly[Ix(p)];
    s_.lineOfPlay = true;
    return LastIterationDepth(shape_, plies_.board[0], s_);
  }
  // The search's start in the tables: the values and moves of earlier
  // searches void, the best root move of the last search of this position kept.
  void BeginSearch() {
    // With few open squares a search meets few positions.
    v_.BeginSearch(node_[0].emptyCount <= kFewOpen ? kFewOpenRoom : ~std::size_t{0});
    if (&t_ != &v_) t_.BeginSearch();
    rootKey_ = PositionKey(node_[0], side_[1], shape_.rookOption);
    prevBest_ = v_.lastRoot == rootKey_ ? v_.lastRootBest : OrderedTables::Killer{};
    rootWork_.Clear();
  }
  void EndSearch() {
    if (prevBest_.to != kNoSquare) {
      v_.lastRoot = rootKey_;
      v_.lastRootBest = prevBest_;
    }
  }
  // Begins iteration `depth`: a fresh best line and windows, the root's stream.
  void BeginIteration(std::uint64_t searchSeed, int depth) {
    BeginIterationWindows(s_, depth);
    rootWork_.Next();
    node_[1] = node_[0];
    key_[1] = RootKey(searchSeed, depth);
    rootFrom_ = node_[1].piece[Ix(side_[1])];
  }
  // Searches the root of the iteration begun on this thread alone, as
  // SearchBestMove does: an iteration too small to share.
  void SearchIterationHere() { SearchRoot(); }
  // Lists the root's moves of the iteration begun in the order they are
  // searched in (the best of the iteration before first, then those whose
  // subtrees took the most evaluations in it); returns the count.
  int ListRoot() {
    LazyListing& list = listing_[1];
    rules::Rng stream(key_[1]);
    const int count = list.List(masks_, node_[1], side_[1], stream);
    rootFrom_ = list.From();
    if (count < 1) return count;
    Try* moves = t_.tries[1].data();
    (void)Order(1, side_[1], node_[1], prevBest_, moves, count, list);
    // (The leaves of the depth-1 iteration took one each.)
    if (s_.iterDepth > 2) {
      const auto work = [&](const Try& m) {
        return m.to == prevBest_.to && m.punch == prevBest_.punch ? INT64_MAX
                                                                  : rootWork_.Before(m.to, m.punch);
      };
      std::stable_sort(moves, moves + count,
                       [&](const Try& a, const Try& b) { return work(a) > work(b); });
    }
    for (int k = 0; k < count; ++k) rootPlace_[Ix(moves[k].index)] = static_cast<std::int16_t>(k);
    return count;
  }
  // Where the root move listed at `index` stands in RootMoves().
  [[nodiscard]] int RootPlace(int index) const { return rootPlace_[Ix(index)]; }
  // Counts, for the order of the next iteration, the evaluations that root
  // move m's subtree took elsewhere (on other threads).
  void TakeRootWork(RootWork& from) { rootWork_.Take(from); }
  [[nodiscard]] const RootWork& RootWorkCounts() const { return rootWork_; }
  [[nodiscard]] const Try* RootMoves() const { return t_.tries[1].data(); }
  // The value for the root of its move m (a leaf in the depth-1 iteration),
  // searched with the root's window (alpha, beta) (fail-soft). A stop
  // (searchAbort) leaves a value of no use.
  int SearchRootMove(const Try& m, int alpha, int beta) {
    s_.currentPly = 1;
    const std::int64_t before = s_.evalCount;
    BitBoard& child = node_[2];
    child = node_[1];
    MakeBitMove(child, side_[1], rootFrom_, m.to, m.punch);
    key_[2] = ChildKey(key_[1], m.index);
    const int v = s_.iterDepth == 1 ? -Leaf(2, child) : Child(2, alpha, beta);
    rootWork_.Add(m.to, m.punch, s_.evalCount - before);
    s_.currentPly = 0;
    return v;
  }
  // Below the root, for a node searched move by move on several threads:
  // makes move m of the node at ply p (the root, or a node EnterMove made),
  // giving the node at ply p + 1.
  void EnterMove(int p, const Try& m) {
    BitBoard& child = node_[Ix(p + 1)];
    child = node_[Ix(p)];
    MakeBitMove(child, side_[Ix(p)], node_[Ix(p)].piece[Ix(side_[Ix(p)])], m.to, m.punch);
    key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], m.index);
  }
  // The value for the node at ply p of its move m, searched with that node's
  // window (alpha, beta), fail-soft. The node's moves must not lead to leaves.
  int SearchMoveAt(int p, const Try& m, int alpha, int beta) {
    EnterMove(p, m);
    bool capped = false;
    return -Node(p + 1, -beta, -alpha, capped);
  }
  // The moves of the node at ply p in the order they are tried in, each with
  // its listing index; the count (0: the side has no move).
  int ListMovesAt(int p, Try* out) {
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    OrderedTables::Killer hint{};
    OrderedTables::Entry e;
    if (v_.Find(PositionKey(here, side, shape_.rookOption), e) && e.hasMove) hint = {e.to, e.punch};
    LazyListing& list = listing_[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = list.List(masks_, here, side, stream);
    if (count > 0) (void)Order(p, side, here, hint, out, count, list);
    return count;
  }
  // The exact value of the node at ply p from the table, when it holds one
  // for the plies below it in this iteration.
  bool ExactAt(int p, int& value) const {
    OrderedTables::Entry e;
    if (!v_.Find(PositionKey(node_[Ix(p)], side_[Ix(p)], shape_.rookOption), e)) return false;
    if (e.depth != s_.iterDepth - p + 1 || e.bound != OrderedTables::Bound::kExact) return false;
    value = e.value;
    return true;
  }
  // The best move m of the node at ply p, kept for the order of later
  // searches of it; after a cut-off, a killer and in the history too.
  void KeepBestAt(int p, const Try& m, bool cut) {
    const int side = side_[Ix(p)];
    v_.Store(PositionKey(node_[Ix(p)], side, shape_.rookOption), -1, 0, m.to, m.punch, true);
    if (cut) Reward(p, side, m.to, m.punch, s_.iterDepth - p + 1);
  }
  // The best move m of the node at ply p, searched with the window (alpha,
  // beta), which gave the node `value`: kept for the line of play when the
  // value is exact (a win is, even at or above beta).
  void KeepLineAt(int p, const Try& m, int value, int alpha, int beta) {
    if (value > alpha && (value < beta || value == kWinValue)) {
      v_.KeepLine(key_[Ix(p)], value, m.to, m.punch);
    }
  }

  // Root move m, of value `value`, became the best: the chosen move and its
  // line of play (except in the depth-1 iteration, unless it proved a win or
  // a loss), shown. The line is found first: a stop while it is (the user
  // answering a question about the move shown) leaves the choice shown as
  // it was.
  void Choose(const Try& m, int value) {
    const int bestBefore = s_.plyBest[1];
    const OrderedTables::Killer prevBefore = prevBest_;
    const auto lineBefore = s_.bestLine;
    s_.plyBest[1] = value;
    prevBest_ = {m.to, m.punch};
    s_.bestLine[1] = MoveOf(rootFrom_, m.to, m.punch);
    if (!RootBestIsChosen(s_)) return;
    FillLine(m, value);
    if (s_.searchAbort) {
      s_.plyBest[1] = bestBefore;
      prevBest_ = prevBefore;
      s_.bestLine = lineBefore;
      return;
    }
    s_.chosenMove = s_.bestLine[1];
    s_.chosenScore = value;
    hooks_.ShowBestLine(s_, s_.iterDepth - 1);
  }

 private:
  static constexpr std::size_t Ix(int i) { return static_cast<std::size_t>(i); }
  static constexpr int kFewOpen = 20;
  static constexpr std::size_t kFewOpenRoom = std::size_t{1} << 15;
  // How far the open-space terms of two sides' scores can lie apart.
  static constexpr int kOpenSpan = 2 * kSquareBits;

  // A move tried: the events, and every fourth one the keyboard check.
  bool Stopped() { return MoveTried(s_, hooks_); }

  // Whether side steps in b and has more candidates than the listing takes.
  [[nodiscard]] bool StepsOverCap(const BitBoard& b, int side) const {
    const int from = b.piece[Ix(side)];
    return b.noMoveBits == 0 && from >= 0 &&
           CountSquares(Destinations(masks_, b.empty, from)) * (b.emptyCount - 1) >
               rules::kMaxMoves;
  }

  [[nodiscard]] int HistoryAt(int side, int to, int punch) const {
    return t_.history[Ix(side)][Ix(to * (kSquareBits + 1) + punch + 1)];
  }
  void Reward(int p, int side, int to, int punch, int height) {
    auto& h = t_.history[Ix(side)][Ix(to * (kSquareBits + 1) + punch + 1)];
    h += height * height;
    if (h > (1 << 20)) {
      for (auto& x : t_.history[Ix(side)]) x /= 2;
    }
    auto& k = t_.killers[Ix(p)];
    if (k[0].to == to && k[0].punch == punch) return;
    k[1] = k[0];
    k[0] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
  }

  // Whether the steps of node p (of side) are tried by the static value of
  // the positions they lead to: where a miss costs a whole subtree.
  [[nodiscard]] bool ByValue(int p, int side) const {
    return s_.iterDepth - p + 1 >= 3 && side_[Ix(p + 1)] != side;
  }
  // The order of a step to `to` punching `punch`, by the static value for
  // the mover of the position it leads to, then by the history; f is set to
  // the step's node and destination.
  [[nodiscard]] std::int32_t ValueOrder(const LeafFrame& f, int side, int to, int punch) const {
    const int value = -PlyValue(f.OtherCount(punch), OpenAfterPunch(f.otherRings, punch),
                                f.MoverCount(punch), OpenAfterPunch(f.moverRings, punch));
    return value * 256 + std::min(HistoryAt(side, to, punch), 255);
  }

  // The order of node p's listed moves: the best move found before first,
  // then the killers, then the rest: steps by value where Steps orders them
  // so (ByValue), and the root's under king moves; else by the history and a
  // guess (a punch next to the other piece, a destination with room around
  // it). (The root's moves are then ordered by their work in the iteration
  // before, ListRoot.)
  int Order(int p, int side, const BitBoard& here, OrderedTables::Killer best, Try* moves,
            int count, LazyListing& list) {
    const int other = here.piece[Ix(rules::Opponent(side))];
    const SquareSet near = other >= 0 ? masks_.neighbours[Ix(other)] : 0;
    const auto& k = t_.killers[Ix(p)];
    // Under the rook option the history orders the root's steps better than
    // their values do.
    const bool byValue =
        (p > 1 || !shape_.rookOption) && here.piece[Ix(side)] >= 0 && ByValue(p, side);
    LeafFrame& f = frame_;
    if (byValue) f.Begin(masks_, here, side, side_[Ix(p + 1)]);
    for (int i = 1; i <= count; ++i) {
      const LazyListing::Entry e = list.Next();
      std::int32_t order = 0;
      if (e.to == best.to && e.punch == best.punch) {
        order = 1 << 30;
      } else if (e.to == k[0].to && e.punch == k[0].punch) {
        order = 1 << 29;
      } else if (e.to == k[1].to && e.punch == k[1].punch) {
        order = 1 << 28;
      } else if (byValue) {
        if (f.destination != e.to) f.SetDestination(masks_, here, e.to);
        order = ValueOrder(f, side, e.to, e.punch);
      } else {
        const int guess = (e.punch >= 0 && ((near >> e.punch) & 1) != 0 ? 32 : 0) +
                          CountSquares(masks_.neighbours[Ix(e.to)] & here.empty);
        order = (HistoryAt(side, e.to, e.punch) << 6) + guess;
      }
      moves[i - 1] = {static_cast<std::int8_t>(e.to), static_cast<std::int8_t>(e.punch),
                      static_cast<std::int16_t>(i), order};
    }
    std::sort(moves, moves + count, [](const Try& a, const Try& b) { return a.order > b.order; });
    return count;
  }

  // The root of one iteration: every move's value is settled as far as the
  // choice needs it, the best first (the best move of the iteration before).
  void SearchRoot() {
    s_.plyBest[1] = kLossValue;
    s_.plyValue[1] = kLossValue;
    const int count = ListRoot();
    RootChoice choice;
    for (int k = 0; k < count; ++k) {
      const Try m = RootMoves()[k];
      if (s_.iterDepth == 1) {
        // Leaves: each valued whole, ties settled as they come.
        if (!choice.Open(m.index)) continue;
        if (Stopped()) return;
        const int v = SearchRootMove(m, kLossValue, kWinValue);
        if (choice.Take(m.index, v)) Choose(m, v);
        continue;
      }
      // Nothing beats a win; a win listed before it is found in the second round.
      if (choice.best == kWinValue) break;
      if (Stopped()) return;
      int v = 0;
      if (!choice.Tested()) {
        v = SearchRootMove(m, kLossValue, kWinValue);
      } else {
        const int bound = choice.best;
        v = SearchRootMove(m, bound, bound + 1);
        if (s_.searchAbort) return;
        if (v <= bound) {
          choice.Bounded(m.index, v);
          continue;
        }
        v = SearchRootMove(m, bound, kWinValue);
      }
      if (s_.searchAbort) return;
      if (choice.Take(m.index, v)) Choose(m, v);
    }
    if (s_.iterDepth > 1) {
      for (int index = choice.NextTie(0); index != 0; index = choice.NextTie(index)) {
        if (Stopped()) return;
        const Try m = RootMoves()[RootPlace(index)];
        const int v = SearchRootMove(m, choice.best - 1, choice.best);
        if (s_.searchAbort) return;
        if (v < choice.best) continue;
        choice.TakeTie(index);
        Choose(m, choice.best);
        break;
      }
    }
    s_.plyBest[1] = choice.best;
    s_.plyValue[1] = choice.best;
  }

  // The value for the node above of the move that made node_[p] (a leaf
  // when the iteration ends above it), searched with the window (alpha, beta)
  // of the node above.
  int Child(int p, int alpha, int beta) {
    if (s_.iterDepth < p) return -Leaf(p, node_[Ix(p)]);
    bool capped = false;
    return -Node(p, -beta, -alpha, capped);
  }

  // A leaf, scored: both sides' moves counted.
  int Leaf(int p, const BitBoard& leaf) {
    ++s_.evalCount;
    hooks_.OnEvaluated(s_);
    return LeafValue(p, leaf);
  }
  // The same, not counted.
  int LeafValue(int p, const BitBoard& leaf) const {
    const int side = side_[Ix(p)];
    const int other = rules::Opponent(side);
    const int count = CountMoves(masks_, leaf, side);
    const int otherCount = count < 1 ? 0 : CountMoves(masks_, leaf, other);
    return PlyValueBits(masks_, leaf, side, count, other, otherCount);
  }

  // A step's moves at node p, by destination: which punch squares each one
  // has in the listing (all of them below the cap; over it, the first 299
  // candidates and the last), and, worked out only for the destinations
  // whose moves are searched, each move's listing index.
  // The rook's longest slide is the rows and columns less one each.
  static constexpr int kMaxDestinations = rules::kMaxBoardRows + rules::kMaxBoardCols - 2;

  struct StepMoves {
    int from = kNoSquare;
    int count = 0;  // destinations
    int perDestination = 0;
    bool capped = false;
    std::uint32_t indexed = 0;  // by place: the indices are known
    std::uint32_t ranked = 0;   // by place: one move's index was worked out
    std::array<std::int8_t, kMaxDestinations> to{};
    std::array<SquareSet, kMaxDestinations> punches{};
    std::array<std::array<std::int16_t, kSquareBits>, kMaxDestinations> index{};
  };

  // Lists node p's step moves from its stream (for the destinations' order
  // and the cap), unless `listed` says they were; returns the number of
  // moves listed.
  int SetUpStep(int p, const BitBoard& here, int side, StepMoves& m, bool listed = false) {
    LazyListing& list = listing_[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = listed ? list.Count() : list.List(masks_, here, side, stream);
    m.from = list.From();
    m.count = list.DestinationCount();
    m.perDestination = list.PerDestination();
    m.capped = list.Total() > rules::kMaxMoves;
    m.indexed = 0;
    m.ranked = 0;
    for (int d = 0; d < m.count; ++d) {
      const int to = list.DestinationAt(d);
      m.to[Ix(d)] = static_cast<std::int8_t>(to);
      const int first = d * m.perDestination;  // entries before this destination's
      const bool last = d == m.count - 1;
      if (!m.capped || first + m.perDestination < rules::kMaxMoves) {
        m.punches[Ix(d)] = here.empty & ~Bit(to);
        continue;
      }
      // Over the cap: the punch squares that come first in the listing's
      // order, and the last destination's last one.
      m.punches[Ix(d)] = 0;
      if (first >= rules::kMaxMoves - 1 && !last) continue;
      std::array<std::int8_t, kSquareBits> order{};
      IndexDestination(p, m, d, order.data());
      const int kept = std::max(0, std::min(m.perDestination, rules::kMaxMoves - 1 - first));
      for (int k = 0; k < kept; ++k) m.punches[Ix(d)] |= Bit(order[Ix(k)]);
      if (last) m.punches[Ix(d)] |= Bit(order[Ix(m.perDestination - 1)]);
    }
    return count;
  }
  // The listing indices of destination d's moves.
  void IndexDestination(int p, StepMoves& m, int d) {
    if (((m.indexed >> d) & 1u) != 0) return;
    std::array<std::int8_t, kSquareBits> order{};
    IndexDestination(p, m, d, order.data());
  }
  // The same, with the punch squares in the listing's order.
  void IndexDestination(int p, StepMoves& m, int d, std::int8_t* order) {
    m.indexed |= 1u << d;
    listing_[Ix(p)].PunchOrder(d, order);
    const int first = d * m.perDestination;
    for (int k = 0; k < m.perDestination; ++k) {
      // Over the cap every later candidate lands on entry 300.
      m.index[Ix(d)][Ix(order[Ix(k)])] =
          static_cast<std::int16_t>(std::min(first + k + 1, rules::kMaxMoves));
    }
  }
  // The listing index of move (d, punch): the first asked for at a
  // destination is ranked alone, as a node is often cut off after it; from
  // the second on, the destination's indices are all worked out at once.
  int IndexOf(int p, StepMoves& m, int d, int punch) {
    if (((m.indexed >> d) & 1u) == 0) {
      if (((m.ranked >> d) & 1u) == 0) {
        m.ranked |= 1u << d;
        const int i = d * m.perDestination + listing_[Ix(p)].PunchRank(d, punch) + 1;
        return std::min(i, rules::kMaxMoves);
      }
      IndexDestination(p, m, d);
    }
    return m.index[Ix(d)][Ix(punch)];
  }
  // The place of destination `to` in m, or -1 when it is none.
  static int PlaceOf(const StepMoves& m, int to) {
    for (int d = 0; d < m.count; ++d) {
      if (m.to[Ix(d)] == to) return d;
    }
    return -1;
  }

  // Node p with the window (alpha, beta), fail-soft: a value at or below
  // alpha is at least the true one, at or above beta at most, else exact.
  // capped: whether a node searched for the value listed over 300 candidates.
  int Node(int p, int alpha, int beta, bool& capped) {
    capped = false;
    if (s_.searchAbort) return 0;
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    const int height = s_.iterDepth - p + 1;
    OrderedTables::Killer bestMove{};
    if (height == 1 && StepsOverCap(here, side)) {
      // Over the cap a frontier node's value is never kept, and the killers
      // find its best move about as often as the table: the table's entry,
      // most often not in the cache, would cost more than it saves.
      return Frontier(p, alpha, beta, {}, capped, bestMove);
    }
    const std::uint64_t key = PositionKey(here, side, shape_.rookOption);
    OrderedTables::Killer hint{};
    OrderedTables::Entry e;
    if (v_.Find(key, e)) {
      if (e.depth == height) {
        // A bound that settles the window is as good as the value.
        if (e.bound == OrderedTables::Bound::kExact ||
            (e.bound == OrderedTables::Bound::kAtLeast && e.value >= beta) ||
            (e.bound == OrderedTables::Bound::kAtMost && e.value <= alpha)) {
          return e.value;
        }
      }
      if (e.hasMove) hint = {e.to, e.punch};
    }
    const int alpha0 = alpha;
    int best = kLossValue;
    if (height == 1) {
      best = Frontier(p, alpha, beta, hint, capped, bestMove);
    } else if (here.piece[Ix(side)] < 0) {
      best = Placements(p, alpha, beta, hint, capped, bestMove);
    } else {
      best = Steps(p, alpha, beta, hint, capped, bestMove);
    }
    if (s_.searchAbort) return 0;
    // Below the cap the value, or the bound a cut-off or a fail-low leaves,
    // holds wherever the position is met at this height.
    const OrderedTables::Bound bound = best >= beta     ? OrderedTables::Bound::kAtLeast
                                       : best <= alpha0 ? OrderedTables::Bound::kAtMost
                                                        : OrderedTables::Bound::kExact;
    v_.Store(key, capped ? -1 : height, best, bestMove.to, bestMove.punch, bestMove.to != kNoSquare,
             bound);
    if (height > 1 && bestMove.to != kNoSquare) {
      KeepLineAt(p, {bestMove.to, bestMove.punch, 0, 0}, best, alpha0, beta);
    }
    return best;
  }

  // The child of node p that node_[p + 1] holds, reached by the move with
  // listing index `index`, searched as the k-th move tried: the first with
  // the node's window, the others with a null window first.
  int SearchChild(int p, int k, int index, int floor, int beta, bool& capped) {
    key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], index);
    return TriedInTurn(k, floor, beta, capped,
                       [&](int a, int b, bool& below) { return Node(p + 1, a, b, below); });
  }

  // The value for a node of its k-th move tried, whose child `child(alpha,
  // beta, capped)` searches with the window given: the first move with the
  // node's window (floor, beta), the others with a null window first.
  template <class Child>
  int TriedInTurn(int k, int floor, int beta, bool& capped, Child child) {
    bool below = false;
    int v = 0;
    if (k == 0) {
      v = -child(-beta, -floor, below);
    } else {
      v = -child(-floor - 1, -floor, below);
      if (v > floor && v < beta && !s_.searchAbort) {
        bool again = false;
        v = -child(-beta, -floor, again);
        below = below || again;
      }
    }
    capped = capped || below;
    return v;
  }

  // An inner node whose side places its piece: at most a move per square.
  int Placements(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
                 OrderedTables::Killer& bestMove) {
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    LazyListing& list = listing_[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = list.List(masks_, here, side, stream);
    if (count < 1) return kLossValue;
    Try* moves = t_.tries[Ix(p)].data();
    (void)Order(p, side, here, hint, moves, count, list);
    int best = kLossValue;
    for (int k = 0; k < count; ++k) {
      if (Stopped()) return 0;
      const Try m = moves[k];
      BitBoard& child = node_[Ix(p + 1)];
      child = here;
      MakeBitMove(child, side, kNoSquare, m.to, m.punch);
      const int v = SearchChild(p, k, m.index, std::max(alpha, best), beta, capped);
      if (s_.searchAbort) return 0;
      if (v > best) {
        best = v;
        bestMove = {m.to, m.punch};
        if (best >= beta) {
          Reward(p, side, m.to, m.punch, s_.iterDepth - p + 1);
          break;
        }
      }
    }
    return best;
  }

  // An inner node whose side steps: the move found best before and the
  // killers first, each found by its squares, then the rest, the likeliest
  // few first; a move's listing index (for its child's stream) is worked
  // out only when it is searched.
  int Steps(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
            OrderedTables::Killer& bestMove) {
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    StepMoves& m = steps_[Ix(p)];
    if (SetUpStep(p, here, side, m) < 1) return kLossValue;
    capped = m.capped;
    const int height = s_.iterDepth - p + 1;
    if (height == 2) {
      killerLeaves_.to = kNoSquare;
      killerLeaves_.ringsPunch = kNoSquare;
    }
    int best = kLossValue;
    int tried = 0;
    std::array<OrderedTables::Killer, 3> first{};
    bool shared = false;          // whether the rest of the moves went through SharedKillerCuts
    SquareSet sharedPunches = 0;  // the killers' punch squares they were tried with
    // The value of move (d, punch), made in node_[p + 1], searched with its
    // stream.
    const auto searchIndexed = [&](int d, int punch) {
      const BitBoard& child = node_[Ix(p + 1)];
      // The child's entry in the table is fetched while its index is worked
      // out (a frontier node over the cap does not look at the table).
      if (height > 2 || !StepsOverCap(child, side_[Ix(p + 1)])) {
        v_.Prefetch(PositionKey(child, side_[Ix(p + 1)], shape_.rookOption));
      }
      return SearchChild(p, tried++, IndexOf(p, m, d, punch), std::max(alpha, best), beta, capped);
    };
    // Searches move (d, punch); true on a cut-off or a stop.
    const auto search = [&](int d, int punch) {
      if (Stopped()) return true;
      const int to = m.to[Ix(d)];
      BitBoard& child = node_[Ix(p + 1)];
      child = here;
      MakeBitMove(child, side, m.from, to, punch);
      int v = 0;
      if (height == 2 && FrontierChild(p, to, punch, shared, sharedPunches, tried,
                                       std::max(alpha, best), beta, capped, v)) {
        // Valued without the child's stream, so without its listing index.
        ++tried;
      } else {
        if (s_.searchAbort) return true;
        v = searchIndexed(d, punch);
      }
      if (s_.searchAbort) return true;
      if (v > best) {
        best = v;
        bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
        if (best >= beta) {
          Reward(p, side, to, punch, height);
          return true;
        }
      }
      return false;
    };
    const auto& killers = t_.killers[Ix(p)];
    int firstCount = 0;
    for (const OrderedTables::Killer& k : {hint, killers[0], killers[1]}) {
      if (k.to < 0 || k.punch < 0) continue;
      const int d = PlaceOf(m, k.to);
      if (d < 0 || ((m.punches[Ix(d)] >> k.punch) & 1) == 0) continue;
      bool again = false;
      for (int j = 0; j < firstCount; ++j) {
        again = again || (first[Ix(j)].to == k.to && first[Ix(j)].punch == k.punch);
      }
      if (again) continue;
      first[Ix(firstCount++)] = k;
      if (search(d, k.punch)) return s_.searchAbort ? 0 : best;
    }
    // Below a height-2 node, the moves whose children the killer's punch
    // square cuts off are found for each destination at once; they raise
    // the node's value, never above its lower bound.
    // (Each killer's punch square in turn.) Under the rook option every
    // punch square is a class of its own, and the sweep costs more than the
    // cut-offs it finds.
    std::array<SquareSet, kMaxDestinations> cutOff{};
    if (height == 2 && !shape_.rookOption && StreamlessChildren(p)) {
      shared = true;
      const int floor = std::max(alpha, best);
      const auto& childKillers = t_.killers[Ix(p + 1)];
      for (const int killerPunch : {childKillers[0].punch, childKillers[1].punch}) {
        if (killerPunch < 0 || ((sharedPunches >> killerPunch) & 1) != 0) continue;
        sharedPunches |= Bit(killerPunch);
        for (int d = 0; d < m.count; ++d) {
          if (Stopped()) return 0;
          const int to = m.to[Ix(d)];
          SquareSet punches = m.punches[Ix(d)] & ~cutOff[Ix(d)];
          for (int j = 0; j < firstCount; ++j) {
            if (first[Ix(j)].to == to) punches &= ~Bit(first[Ix(j)].punch);
          }
          if (punches == 0) continue;
          int most = kLossValue;
          int mostPunch = kNoSquare;
          const SquareSet cut =
              SharedKillerCuts(p, to, killerPunch, punches, -floor, capped, most, mostPunch);
          cutOff[Ix(d)] |= cut;
          tried += CountSquares(cut);
          if (most > best) {
            best = most;
            bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(mostPunch)};
          }
        }
      }
    }
    // The rest, by the history and a guess: a punch next to the other
    // piece, a destination with room around it.
    const int other = here.piece[Ix(rules::Opponent(side))];
    const SquareSet near = other >= 0 ? masks_.neighbours[Ix(other)] : 0;
    Try* moves = t_.tries[Ix(p)].data();
    int n = 0;
    // Higher up, where a miss costs a whole subtree, by the static value of
    // the position each move leads to, then by the history.
    const bool byValue = ByValue(p, side);
    LeafFrame& f = frame_;
    if (byValue) f.Begin(masks_, here, side, side_[Ix(p + 1)]);
    for (int d = 0; d < m.count; ++d) {
      const int to = m.to[Ix(d)];
      const int room = CountSquares(masks_.neighbours[Ix(to)] & here.empty);
      if (byValue) f.SetDestination(masks_, here, to);
      for (SquareSet q = m.punches[Ix(d)] & ~cutOff[Ix(d)]; q != 0; q &= q - 1) {
        const int punch = std::countr_zero(q);
        bool done = false;
        for (int j = 0; j < firstCount; ++j) {
          done = done || (first[Ix(j)].to == to && first[Ix(j)].punch == punch);
        }
        if (done) continue;
        std::int32_t order = 0;
        if (byValue) {
          order = ValueOrder(f, side, to, punch);
        } else {
          const int guess = (((near >> punch) & 1) != 0 ? 32 : 0) + room;
          order = (HistoryAt(side, to, punch) << 6) + guess;
        }
        moves[n++] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch),
                      static_cast<std::int16_t>(d), order};
      }
    }
    // The likeliest few are picked out one by one; past them a node is
    // seldom cut off, and the rest go in the order they stand.
    constexpr int kPicked = 6;
    for (int k = 0; k < n; ++k) {
      if (k < kPicked) {
        int top = k;
        for (int j = k + 1; j < n; ++j) {
          if (moves[j].order > moves[top].order) top = j;
        }
        std::swap(moves[k], moves[top]);
      }
      if (search(moves[k].index, moves[k].punch)) return s_.searchAbort ? 0 : best;
    }
    return best;
  }

  // The leaves of one destination whose punch squares lie in the same
  // sets, and the most any of them gives the node above them.
  struct LeafClass {
    SquareSet punches = 0;
    int most = kLossValue;
  };
  // Splits punch squares `punches` (none closing a ring) of the destination
  // f is set to into classes, by the mover's reach, the other piece's reach
  // and the rings counted around each; puts them in `out` highest bound
  // first and returns how many there are. The bound is exact under king
  // moves (a punch takes one destination away); under the rook option a
  // punch takes at least one of the mover's and at most the longest cut
  // slide of the other piece's.
  int LeafClasses(const LeafFrame& f, SquareSet punches, std::array<LeafClass, 16>& out) const {
    const bool placed = f.otherSquare >= 0;
    const SquareSet moverReach = f.moverReach.set;
    const SquareSet otherReach = placed ? f.otherReach.set : 0;
    const SquareSet moverInside = f.moverRings.inside;
    const SquareSet otherInside = f.otherRings.inside;
    int n = 0;
    for (int c = 0; c < 16 && punches != 0; ++c) {
      const bool inMover = (c & 1) != 0;
      const bool inOther = (c & 2) != 0;
      const bool inMoverRings = (c & 4) != 0;
      const bool inOtherRings = (c & 8) != 0;
      const SquareSet set =
          punches & (inMover ? moverReach : ~moverReach) & (inOther ? otherReach : ~otherReach) &
          (inMoverRings ? moverInside : ~moverInside) & (inOtherRings ? otherInside : ~otherInside);
      if (set == 0) continue;
      punches &= ~set;
      const int moverMost = f.Capped(f.moverReach.count - (inMover ? 1 : 0));
      int otherLeast = f.emptyAfter;
      if (placed) {
        int loss = inOther ? 1 : 0;
        if (inOther && shape_.rookOption) {
          for (SquareSet q = set; q != 0; q &= q - 1) {
            loss = std::max<int>(loss, f.otherReach.loss[Ix(std::countr_zero(q))]);
          }
        }
        otherLeast = f.Capped(f.otherReach.count - loss);
      }
      const int most = -PlyValue(otherLeast, f.otherRings.open - (inOtherRings ? 2 : 0), moverMost,
                                 f.moverRings.open - (inMoverRings ? 2 : 0));
      int j = n++;
      for (; j > 0 && out[Ix(j - 1)].most < most; --j) out[Ix(j)] = out[Ix(j - 1)];
      out[Ix(j)] = {set, most};
    }
    return n;
  }

  // Whether the children of node p, frontier nodes, can be valued without
  // their streams: the other side steps at them, and the side to move at
  // their leaves is the first again.
  [[nodiscard]] bool StreamlessChildren(int p) const {
    const BitBoard& b = node_[Ix(p)];
    const int child = side_[Ix(p + 1)];
    return b.noMoveBits == 0 && child != side_[Ix(p)] && b.piece[Ix(child)] >= 0 &&
           side_[Ix(p + 2)] != child;
  }

  // The value for node p (height 2) of the move that made node_[p + 1], a
  // frontier node, tried as the k-th move with the window (floor, beta), when
  // it can be had without the child's stream: a cut-off its killers prove;
  // below the cap, the node searched as SearchChild would; over it, a value
  // of every candidate leaf (listed or not) that fails low, as a value over
  // the listed ones does. False when the node needs its stream.
  // With `shared`, SharedKillerCuts has tried the move with the killers'
  // punch squares `sharedPunches`.
  bool FrontierChild(int p, int to, int punch, bool shared, SquareSet sharedPunches, int k,
                     int floor, int beta, bool& capped, int& v) {
    const int q = p + 1;
    if (!StreamlessChildren(p)) return false;
    int proved = 0;
    // (The punch squares tried need not be tried again.)
    if (!shared) {
      const int killerPunch = t_.killers[Ix(q)][0].punch;
      if (SharedKillerCut(p, to, punch, -floor, proved, capped)) {
        v = -proved;
        return true;
      }
      sharedPunches = killerPunch >= 0 ? Bit(killerPunch) : 0;
    }
    if (!s_.searchAbort && ProveFrontierCut(q, -floor, proved, capped, sharedPunches)) {
      v = -proved;
      return true;
    }
    if (s_.searchAbort) return false;
    OrderedTables::Killer move{};
    bool over = false;
    if (StepsOverCap(node_[Ix(q)], side_[Ix(q)])) {
      // Every candidate below the cut-off of node p: so are the listed ones.
      const int u = Frontier(q, -beta, -beta + 1, {}, over, move, true);
      if (s_.searchAbort || u > -beta) return false;
      v = -u;
    } else {
      v = TriedInTurn(k, floor, beta, over, [&](int a, int b, bool& below) {
        return Frontier(q, a, b, {}, below, move);
      });
    }
    if (s_.searchAbort) return false;
    capped = capped || over;
    return true;
  }

  // The leaves that the killer's punch square makes below the moves of a
  // height-2 node to one destination: for each destination of the other
  // piece, the position of such a leaf but for the node's own punch, as
  // reach and rings of both pieces, from which every punch's leaf is valued.
  struct KillerLeaves {
    int to = kNoSquare;     // the node's destination
    int punch = kNoSquare;  // the killer's punch square
    int from = kNoSquare;   // the other piece's square
    SquareSet stepped = 0;  // the empty squares after the node's step, before its punch
    SquareSet built = 0;    // the other piece's destinations whose leaves are made
    RingProfile stepperRings;
    // The other piece's rings at each of its destinations, for the killer's
    // punch square: the same whatever the node's destination.
    int ringsPunch = kNoSquare;
    SquareSet ringsBuilt = 0;
    std::array<RingProfile, kSquareBits> moverRings{};
    struct Base {
      Reach mover, stepper;
      RingProfile moverRings;
    };
    std::array<Base, kSquareBits> at{};
  };

  // Sets up the leaves of node p's moves to `to` with a killer's punch
  // square at the child's ply.
  void BeginKillerLeaves(int p, int to, int punch) {
    KillerLeaves& k = killerLeaves_;
    if (k.to == to && k.punch == punch) return;
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    k.to = to;
    k.punch = punch;
    k.from = here.piece[Ix(side_[Ix(p + 1)])];
    k.stepped = (here.empty | Bit(here.piece[Ix(side)])) & ~Bit(to);
    k.built = 0;
    if (k.punch >= 0) MakeRingProfile(masks_, to, here.holes | Bit(k.punch), k.stepperRings);
  }

  // Whether the child that move (to, punch) of node p (height 2) leads to,
  // a frontier node, surely reaches beta through the killer's punch square
  // set up with BeginKillerLeaves, shown as ProveFrontierCut shows it; then
  // `least` is the least value shown, `over` whether the child has more
  // candidates than the listing takes and `shownAt` a destination shown.
  bool KillerProof(int p, int punch, int beta, int& least, bool& over, int& shownAt) {
    KillerLeaves& k = killerLeaves_;
    const int killerPunch = k.punch;
    if (killerPunch < 0 || killerPunch == punch || ((k.stepped >> killerPunch) & 1) == 0) {
      return false;
    }
    const BitBoard& here = node_[Ix(p)];
    const SquareSet dests = Destinations(masks_, k.stepped & ~Bit(punch), k.from);
    const int perDestination = here.emptyCount - 2;
    const int n = CountSquares(dests);
    if (n * perDestination < 1) return false;
    over = n * perDestination > rules::kMaxMoves;
    const int need = DestinationsToShow(n, perDestination);
    // The leaves' punch squares per destination.
    const int punchFactor = perDestination - 1;
    const auto capTo = [&](int destinations) {
      const int c = destinations * punchFactor;
      return c > rules::kMaxMoves ? rules::kMaxMoves : c;
    };
    SquareSet left = dests & ~Bit(killerPunch);
    const int killerTo = t_.killers[Ix(p + 1)][0].to;
    int shown = 0;
    int leftCount = CountSquares(left);
    least = kWinValue;
    while (left != 0 && shown < need && shown + leftCount >= need) {
      // The killer's own destination first.
      const int d =
          killerTo >= 0 && ((left >> killerTo) & 1) != 0 ? killerTo : std::countr_zero(left);
      left &= ~Bit(d);
      --leftCount;
      const auto& leaf = KillerLeaf(p, d);
      ++s_.evalCount;
      hooks_.OnEvaluated(s_);
      // The other side is to move at the leaf: without a move it loses first.
      const int stepperReach = ReachAfterPunch(leaf.stepper, punch);
      int v = kWinValue;
      if (stepperReach >= 1 && punchFactor >= 1) {
        v = -PlyValue(capTo(stepperReach), OpenAfterPunch(k.stepperRings, punch),
                      capTo(ReachAfterPunch(leaf.mover, punch)),
                      OpenAfterPunch(leaf.moverRings, punch));
      }
      if (v >= beta) {
        least = std::min(least, v);
        if (shown++ == 0) shownAt = d;
      }
    }
    return shown >= need;
  }

  // Whether the child that move (to, punch) of node p (height 2) leads to
  // surely reaches beta through the killer's punch square; `value` is then
  // a value at or above beta that the child's value is at least.
  bool SharedKillerCut(int p, int to, int punch, int beta, int& value, bool& capped) {
    BeginKillerLeaves(p, to, t_.killers[Ix(p + 1)][0].punch);
    bool over = false;
    int shownAt = kNoSquare;
    if (!KillerProof(p, punch, beta, value, over, shownAt)) return false;
    Reward(p + 1, side_[Ix(p + 1)], shownAt, killerLeaves_.punch, 1);
    capped = capped || over;
    return true;
  }

  // The leaf made for destination d of the other piece, set up.
  typename KillerLeaves::Base& KillerLeaf(int p, int d) {
    KillerLeaves& k = killerLeaves_;
    auto& leaf = k.at[Ix(d)];
    if (((k.built >> d) & 1) == 0) {
      k.built |= Bit(d);
      const SquareSet empty = (k.stepped | Bit(k.from)) & ~Bit(d) & ~Bit(k.punch);
      MakeReach(masks_, empty, d, leaf.mover);
      MakeReach(masks_, empty, k.to, leaf.stepper);
      MakeRingProfile(masks_, d, node_[Ix(p)].holes | Bit(k.punch), leaf.moverRings);
    }
    return leaf;
  }

  // The punch squares among `punches` of node p's moves to `to` whose
  // children SharedKillerCut shows to reach beta, with the killer's punch
  // square `killerPunch`; `most` becomes the most any of them gives node p,
  // `mostPunch` its punch square. Under king moves only.
  //
  // A punch takes one destination from a piece whose reach holds it, so a
  // leaf's value follows from which of the two reaches and the two counted
  // rings the node's punch lies in: each destination's leaves at or above
  // beta are a set of the node's punch squares, found a class at a time, and
  // a punch is shown when enough of those sets hold it. The children are
  // then given beta itself.
  SquareSet SharedKillerCuts(int p, int to, int killerPunch, SquareSet punches, int beta,
                             bool& capped, int& most, int& mostPunch) {
    BeginKillerLeaves(p, to, killerPunch);
    return KingKillerCuts(p, punches, beta, capped, most, mostPunch);
  }

  // The rings of the other piece at destination d in the leaves of
  // KillerLeaves.
  const RingProfile& MoverRings(int p, int d) {
    KillerLeaves& k = killerLeaves_;
    if (k.ringsPunch != k.punch) {
      k.ringsPunch = k.punch;
      k.ringsBuilt = 0;
    }
    if (((k.ringsBuilt >> d) & 1) == 0) {
      k.ringsBuilt |= Bit(d);
      MakeRingProfile(masks_, d, node_[Ix(p)].holes | Bit(k.punch), k.moverRings[Ix(d)]);
    }
    return k.moverRings[Ix(d)];
  }

  SquareSet KingKillerCuts(int p, SquareSet punches, int beta, bool& capped, int& most,
                           int& mostPunch) {
    const KillerLeaves& k = killerLeaves_;
    const int killerPunch = k.punch;
    if (killerPunch < 0 || ((k.stepped >> killerPunch) & 1) == 0) return 0;
    punches &= ~Bit(killerPunch);
    const BitBoard& here = node_[Ix(p)];
    // The other piece's destinations before the node's punch; the punch
    // takes away the one it lands on.
    const SquareSet dests = Destinations(masks_, k.stepped, k.from);
    const int perDestination = here.emptyCount - 2;
    const int n = CountSquares(dests);
    const auto need = [&](int count) {
      return count * perDestination < 1 ? kSquareBits + 1
                                        : DestinationsToShow(count, perDestination);
    };
    const int punchFactor = perDestination - 1;
    const auto capTo = [&](int destinations) {
      const int c = destinations * punchFactor;
      return c > rules::kMaxMoves ? rules::kMaxMoves : c;
    };
    // atLeast[j]: the punch squares at or above beta on j destinations or more.
    std::array<SquareSet, kMaxDestinations + 2> atLeast{};
    atLeast[0] = ~SquareSet{0};
    int sets = 0;
    const auto shownOn = [&](int j) { return j <= sets ? atLeast[Ix(j)] : SquareSet{0}; };
    // A punch on one of those destinations takes it away.
    const int needBeside = need(n), needOn = need(n - 1);
    const auto shown = [&] {
      return punches & ((~dests & shownOn(needBeside)) | (dests & shownOn(needOn)));
    };
    // The killer's own destination first.
    int killerTo = kNoSquare;
    for (const OrderedTables::Killer& kk : t_.killers[Ix(p + 1)]) {
      if (kk.punch == killerPunch && killerTo < 0) killerTo = kk.to;
    }
    for (SquareSet t = dests & ~Bit(killerPunch); t != 0;) {
      // (Punch squares shown already need no more leaves.)
      const SquareSet done = shown();
      if (done == punches) break;
      const int d = killerTo >= 0 && ((t >> killerTo) & 1) != 0 ? killerTo : std::countr_zero(t);
      t &= ~Bit(d);
      // The leaf where the other piece moves to d, but for the node's punch.
      const SquareSet empty = (k.stepped | Bit(k.from)) & ~Bit(d) & ~Bit(killerPunch);
      const SquareSet moverSet = masks_.neighbours[Ix(d)] & empty;
      const SquareSet stepperSet = masks_.neighbours[Ix(k.to)] & empty;
      const int moverReach = CountSquares(moverSet);
      const int stepperReach = CountSquares(stepperSet);
      const SquareSet domain = punches & ~done & ~Bit(d);
      const RingProfile& mr = MoverRings(p, d);
      const RingProfile& sr = k.stepperRings;
      const auto value = [&](int moverReach, int stepperReach, int open) {
        ++s_.evalCount;
        hooks_.OnEvaluated(s_);
        // The stepper is to move at the leaf: without a move it loses first.
        if (stepperReach < 1 || punchFactor < 1) return kWinValue;
        return -PlyValue(capTo(stepperReach), 0, capTo(moverReach), open);
      };
      SquareSet good = 0;
      const SquareSet closing = domain & (mr.closing | sr.closing);
      for (SquareSet q = closing; q != 0; q &= q - 1) {
        const int punch = std::countr_zero(q);
        if (value(moverReach - static_cast<int>((moverSet >> punch) & 1),
                  stepperReach - static_cast<int>((stepperSet >> punch) & 1),
                  OpenAfterPunch(mr, punch) - OpenAfterPunch(sr, punch)) >= beta) {
          good |= Bit(punch);
        }
      }
      SquareSet rest = domain & ~closing;
      for (int c = 0; c < 16 && rest != 0; ++c) {
        const bool inMover = (c & 1) != 0, inStepper = (c & 2) != 0;
        const bool inMoverRings = (c & 4) != 0, inStepperRings = (c & 8) != 0;
        const SquareSet set =
            rest & (inMover ? moverSet : ~moverSet) & (inStepper ? stepperSet : ~stepperSet) &
            (inMoverRings ? mr.inside : ~mr.inside) & (inStepperRings ? sr.inside : ~sr.inside);
        if (set == 0) continue;
        rest &= ~set;
        if (value(moverReach - (inMover ? 1 : 0), stepperReach - (inStepper ? 1 : 0),
                  (mr.open - (inMoverRings ? 2 : 0)) - (sr.open - (inStepperRings ? 2 : 0))) >=
            beta) {
          good |= set;
        }
      }
      ++sets;
      for (int j = sets; j >= 1; --j) atLeast[Ix(j)] |= atLeast[Ix(j - 1)] & good;
    }
    const SquareSet proved = shown();
    if (proved == 0) return 0;
    // The children over the cap.
    if ((n * perDestination > rules::kMaxMoves && (proved & ~dests) != 0) ||
        ((n - 1) * perDestination > rules::kMaxMoves && (proved & dests) != 0)) {
      capped = true;
    }
    if (-beta > most) {
      most = -beta;
      mostPunch = std::countr_zero(proved);
    }
    return proved;
  }

  // Whether frontier node q, whose side steps, surely reaches beta through
  // its killers, found without its stream; `value` is then a value at or
  // above beta that the node's value is at least. Below the cap a killer
  // leaf at or above beta is listed. Over it the listing keeps the first
  // destinations in its order whole (the first 299 entries), so a leaf at
  // or above beta on more destinations than can lie outside those is
  // listed on one of them, whatever the order: the killers' punch squares
  // are tried on the other destinations until that is shown or cannot be.
  // Killers with a punch square in `tried` are left out.
  bool ProveFrontierCut(int q, int beta, int& value, bool& capped, SquareSet tried = 0) {
    const BitBoard& here = node_[Ix(q)];
    const int side = side_[Ix(q)];
    const int from = here.piece[Ix(side)];
    const SquareSet dests = Destinations(masks_, here.empty, from);
    const int perDestination = here.emptyCount - 1;
    const int n = CountSquares(dests);
    if (n * perDestination < 1) return false;
    const bool over = n * perDestination > rules::kMaxMoves;
    // The destinations a leaf at or above beta must be shown on.
    const int need = DestinationsToShow(n, perDestination);
    // The node is left to the whole search as it stands: a stop is seen there.
    const auto scored = [&](int to, int punch, int& v) {
      if (Stopped()) return false;
      BitBoard leaf = here;
      MakeBitMove(leaf, side, from, to, punch);
      v = -Leaf(q + 1, leaf);
      return v >= beta;
    };
    const auto& k = t_.killers[Ix(q)];
    for (int j = 0; j < 2; ++j) {
      const OrderedTables::Killer mv = k[Ix(j)];
      if (mv.to < 0 || mv.punch < 0 || ((tried >> mv.punch) & 1) != 0 ||
          ((dests >> mv.to) & 1) == 0 || ((here.empty >> mv.punch) & 1) == 0 || mv.punch == mv.to) {
        continue;
      }
      int v = 0;
      if (!scored(mv.to, mv.punch, v)) {
        if (s_.searchAbort) return false;
        continue;
      }
      int least = v;
      int shown = 1;
      int left = n - 1;  // destinations not tried with this punch
      for (SquareSet d = dests & ~Bit(mv.to); d != 0 && shown < need && shown + left >= need;
           d &= d - 1) {
        --left;
        const int to = std::countr_zero(d);
        if (to == mv.punch) continue;
        if (scored(to, mv.punch, v)) {
          least = std::min(least, v);
          ++shown;
        } else if (s_.searchAbort) {
          return false;
        }
      }
      if (shown < need) continue;
      Reward(q, side, mv.to, mv.punch, 1);
      capped = capped || over;
      value = least;
      return true;
    }
    return false;
  }

  // A node whose moves lead to leaves. Its leaves need no stream: without
  // the cap every destination takes every punch square; over it, the
  // listing says which 300 moves are listed. A destination, or a punch, whose
  // counted moves show that its leaves cannot beat the window is left
  // unscored.
  // With `everyCandidate`, the leaves of every candidate are taken, listed
  // or not (a value below alpha then bounds the listed ones too).
  int Frontier(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
               OrderedTables::Killer& bestMove, bool everyCandidate = false) {
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    const int from = here.piece[Ix(side)];
    capped = false;
    if (here.noMoveBits != 0) return kLossValue;
    int best = kLossValue;
    int skipped = kLossValue;  // the most that the leaves not scored can give
    if (from < 0 || side_[Ix(p + 1)] == side) {
      // Placements (no more than the squares) and any node whose leaves
      // keep the side to move: every leaf scored.
      LazyListing& list = listing_[Ix(p)];
      rules::Rng stream(key_[Ix(p)]);
      const int count = list.List(masks_, here, side, stream);
      capped = list.Total() > rules::kMaxMoves;
      for (int i = 1; i <= count; ++i) {
        if (Stopped()) return 0;
        const LazyListing::Entry e = list.Next();
        BitBoard child = here;
        MakeBitMove(child, side, list.From(), e.to, e.punch);
        const int v = -Leaf(p + 1, child);
        if (v > best) {
          best = v;
          bestMove = {static_cast<std::int8_t>(e.to), static_cast<std::int8_t>(e.punch)};
          if (best >= beta) break;
        }
      }
      return best;
    }
    const SquareSet dests = Destinations(masks_, here.empty, from);
    const int perDestination = here.emptyCount - 1;
    const int total = CountSquares(dests) * perDestination;
    if (total < 1) return kLossValue;
    // The move found best before and the killers first, each scored as a
    // leaf of its own: a node is mostly cut off by one of them, and then
    // needs neither the punch orders of its listing nor the leaves' frame.
    capped = total > rules::kMaxMoves;
    const bool listedAll = !capped || everyCandidate;
    LazyListing& list = listing_[Ix(p)];
    bool listed = false;
    const auto inListing = [&](int to, int punch) {
      if (((dests >> to) & 1) == 0 || ((here.empty >> punch) & 1) == 0 || punch == to) {
        return false;
      }
      if (listedAll) return true;
      if (!listed) {
        rules::Rng stream(key_[Ix(p)]);
        (void)list.List(masks_, here, side, stream);
        listed = true;
      }
      const int n = list.DestinationCount();
      int d = 0;
      while (list.DestinationAt(d) != to) ++d;
      const int firstEntry = d * perDestination;
      if (firstEntry + perDestination < rules::kMaxMoves) return true;
      const bool last = d == n - 1;
      if (firstEntry >= rules::kMaxMoves - 1 && !last) return false;
      const int kept = std::max(0, std::min(perDestination, rules::kMaxMoves - 1 - firstEntry));
      const int rank = list.PunchRank(d, punch);
      return rank < kept || (last && rank == perDestination - 1);
    };
    const auto& k = t_.killers[Ix(p)];
    std::array<OrderedTables::Killer, 3> first{};
    int tried = 0;
    for (const OrderedTables::Killer& mv : {hint, k[0], k[1]}) {
      if (mv.to < 0 || mv.punch < 0) continue;
      bool again = false;
      for (int j = 0; j < tried; ++j) {
        again = again || (first[Ix(j)].to == mv.to && first[Ix(j)].punch == mv.punch);
      }
      if (again || !inListing(mv.to, mv.punch)) continue;
      first[Ix(tried++)] = mv;
      if (Stopped()) return 0;
      BitBoard child = here;
      MakeBitMove(child, side, from, mv.to, mv.punch);
      const int v = -Leaf(p + 1, child);
      if (v > best) {
        best = v;
        bestMove = mv;
        if (best >= beta) {
          Reward(p, side, mv.to, mv.punch, 1);
          return best;
        }
      }
    }
    // The punch squares each destination takes, by place.
    StepMoves& m = steps_[Ix(p)];
    if (!listedAll) {
      (void)SetUpStep(p, here, side, m, listed);
    } else {
      m.count = 0;
      for (SquareSet d = dests; d != 0; d &= d - 1) {
        const int to = std::countr_zero(d);
        m.to[Ix(m.count)] = static_cast<std::int8_t>(to);
        m.punches[Ix(m.count++)] = here.empty & ~Bit(to);
      }
    }
    LeafFrame& f = frame_;
    f.Begin(masks_, here, side, side_[Ix(p + 1)]);
    // What a leaf gives this node: the other side is to move there.
    const auto score = [&](int punch) {
      return -PlyValue(f.OtherCount(punch), OpenAfterPunch(f.otherRings, punch),
                       f.MoverCount(punch), OpenAfterPunch(f.moverRings, punch));
    };
    // The most a destination's leaves can give: the mover's moves can only
    // drop with the punch, the other side's by no more than one punch takes
    // (one square under king moves, the rest of a slide under the rook
    // option).
    const auto bound = [&](int to) {
      const SquareSet empty = f.emptyBase & ~Bit(to);
      int otherLeast = f.emptyAfter;
      if (f.otherSquare >= 0) {
        const SquareSet reach = Destinations(masks_, empty, f.otherSquare);
        int loss = reach != 0 ? 1 : 0;
        if (shape_.rookOption) {
          const auto o = Ix(f.otherSquare);
          for (const SquareSet ray : {masks_.raysUp[o][0], masks_.raysUp[o][1],
                                      masks_.raysDown[o][0], masks_.raysDown[o][1]}) {
            loss = std::max(loss, CountSquares(ray & reach));
          }
        }
        otherLeast = f.Capped(CountSquares(reach) - loss);
      }
      // The other side is to move at the leaves: without a move it loses first.
      if (otherLeast < 1) return kWinValue;
      const int moverMost = f.Capped(CountSquares(Destinations(masks_, empty, to)));
      return -PlyValue(otherLeast, 0, moverMost, kOpenSpan);
    };
    // A leaf scored, or left out when its counts show it cannot beat what
    // the node has.
    bool cut = false;
    const auto tryLeaf = [&](int to, int punch) {
      if (Stopped()) return;
      const int moverCount = f.MoverCount(punch);
      const int otherCount = f.OtherCount(punch);
      if (otherCount >= 1 && moverCount >= 1) {
        const int most = -PlyValue(otherCount, 0, moverCount, kOpenSpan);
        if (most <= std::max(alpha, best)) {
          skipped = std::max(skipped, most);
          return;
        }
      }
      ++s_.evalCount;
      hooks_.OnEvaluated(s_);
      const int v = score(punch);
      if (v > best) {
        best = v;
        bestMove = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(punch)};
        if (best >= beta) cut = true;
      }
    };
    // The same, then whether the node is done: stopped, or cut off.
    const auto done = [&](int to, int punch) {
      tryLeaf(to, punch);
      if (cut) Reward(p, side, to, punch, 1);
      return s_.searchAbort || cut;
    };
    // Then the destinations by the most their leaves can give.
    std::array<int, kMaxDestinations> order{};
    std::array<int, kMaxDestinations> most{};
    int n = 0;
    for (int d = 0; d < m.count; ++d) {
      if (m.punches[Ix(d)] == 0) continue;
      const int v = bound(m.to[Ix(d)]);
      int j = n++;
      for (; j > 0 && most[Ix(j - 1)] < v; --j) {
        order[Ix(j)] = order[Ix(j - 1)];
        most[Ix(j)] = most[Ix(j - 1)];
      }
      order[Ix(j)] = d;
      most[Ix(j)] = v;
    }
    for (int j = 0; j < n; ++j) {
      if (most[Ix(j)] <= std::max(alpha, best)) {
        // Neither this destination nor any after it can beat the node's best.
        skipped = std::max(skipped, most[Ix(j)]);
        break;
      }
      const int d = order[Ix(j)];
      const int to = m.to[Ix(d)];
      f.SetDestination(masks_, here, to);
      // The punch squares not tried yet.
      SquareSet all = m.punches[Ix(d)];
      for (int i = 0; i < tried; ++i) {
        if (first[Ix(i)].to == to) all &= ~Bit(first[Ix(i)].punch);
      }
      // A punch that closes a ring of either piece is scored alone; every
      // other leaf's value follows from which of four sets its punch lies
      // in (the mover's and the other piece's reach, the rings counted
      // around each), so the leaves are taken by class, the class of the
      // highest bound first. Under king moves the bound is the value of
      // every leaf of the class, and one of them is scored for all.
      const SquareSet closing = all & (f.moverRings.closing | f.otherRings.closing);
      for (SquareSet q = closing; q != 0; q &= q - 1) {
        if (done(to, std::countr_zero(q))) return s_.searchAbort ? 0 : best;
      }
      std::array<LeafClass, 16> classes{};
      const int n = LeafClasses(f, all & ~closing, classes);
      for (int c = 0; c < n; ++c) {
        const LeafClass& lc = classes[Ix(c)];
        if (lc.most <= std::max(alpha, best)) {
          // Neither this class nor any after it can beat the node's best.
          skipped = std::max(skipped, lc.most);
          break;
        }
        for (SquareSet q = lc.punches; q != 0; q &= q - 1) {
          if (done(to, std::countr_zero(q))) return s_.searchAbort ? 0 : best;
          // The others of an exact class have the same value.
          if (!shape_.rookOption) break;
        }
      }
    }
    return std::max(best, skipped);
  }

  rules::Move MoveOf(int from, int to, int punch) const {
    if (from < 0) return rules::Move::Of(0, 0, RowOf(to), ColOf(to), 0, 0);
    return rules::Move::Of(RowOf(from), ColOf(from), RowOf(to), ColOf(to), RowOf(punch),
                           ColOf(punch));
  }

  // The line of play below root move m, whose exact value for the root is
  // `value`, for the display: each node's move that its value rests on. A
  // node's move is the one kept for its place where its value came out
  // exact; where none is (a value taken from the table, or from a test),
  // the first of its moves that reaches the value searched with a window
  // around it; at the last node above the horizon, a leaf of that value.
  // The line ends at a game's end, at the horizon, or where a stop leaves it
  // unknown.
  void FillLine(const Try& m, int value) {
    for (int p = 2; p <= kMaxSearchDepth; ++p) s_.bestLine[Ix(p)].field[0] = 0;
    EnterMove(1, m);
    int w = -value;  // the value of the node at ply p for its side
    for (int p = 2; p <= s_.iterDepth; ++p) {
      Try next{};
      if (!LineMoveAt(p, w, next)) break;
      s_.bestLine[Ix(p)] = MoveOf(node_[Ix(p)].piece[Ix(side_[Ix(p)])], next.to, next.punch);
      EnterMove(p, next);
      w = -w;
    }
  }
  // The move of the node at ply p (made by EnterMove) that gives it its
  // exact value w, with its listing index; false when the node has no move
  // or it cannot be had.
  bool LineMoveAt(int p, int w, Try& out) {
    Try* moves = t_.tries[Ix(p)].data();
    const int n = ListMovesAt(p, moves);
    if (n < 1) return false;
    const BitBoard& here = node_[Ix(p)];
    const int side = side_[Ix(p)];
    if (p == s_.iterDepth) {
      for (int k = 0; k < n; ++k) {
        BitBoard leaf = here;
        MakeBitMove(leaf, side, here.piece[Ix(side)], moves[k].to, moves[k].punch);
        if (-LeafValue(p + 1, leaf) == w) {
          out = moves[k];
          return true;
        }
      }
      return false;
    }
    int kept = 0;
    int to = kNoSquare;
    int punch = kNoSquare;
    if (v_.FindLine(key_[Ix(p)], kept, to, punch) && kept == w) {
      for (int k = 0; k < n; ++k) {
        if (moves[k].to == to && moves[k].punch == punch) {
          out = moves[k];
          return true;
        }
      }
    }
    if (w == kLossValue) {
      // Every move of a lost node leads to a win for the other side: one
      // whose line is kept, else the first.
      out = moves[0];
      for (int k = 0; k < n; ++k) {
        if (v_.FindLine(ChildKey(key_[Ix(p)], moves[k].index), kept, to, punch) &&
            kept == kWinValue) {
          out = moves[k];
          break;
        }
      }
      return true;
    }
    // The moves' values all reach w at the least (w is their highest):
    // a window around w tells the moves of that value from the others (a
    // loss is no value but at most a loss, which the table often holds).
    const int child = -w;
    for (int k = 0; k < n; ++k) {
      const Try m = moves[k];
      EnterMove(p, m);
      bool capped = false;
      const int v = -Node(p + 1, std::max(child - 1, kLossValue), child + 1, capped);
      if (s_.searchAbort) return false;
      if (v == w) {
        out = m;
        return true;
      }
    }
    return false;
  }

  const rules::BoardShape& shape_;
  rules::Plies& plies_;
  rules::Rng& rng_;
  SearchState& s_;
  Hooks& hooks_;
  OrderedTables& v_;  // the values and best moves
  OrderedTables& t_;  // the killers, history and scratch
  BoardMasks masks_;
  std::array<BitBoard, rules::kPlies> node_{};
  std::array<LazyListing, rules::kPlies> listing_{};
  std::array<StepMoves, rules::kPlies> steps_{};
  std::array<int, rules::kPlies> side_{};
  std::array<std::uint64_t, rules::kPlies> key_{};
  LeafFrame frame_;
  KillerLeaves killerLeaves_;
  std::uint64_t rootKey_ = 0;
  int rootFrom_ = kNoSquare;
  OrderedTables::Killer prevBest_{};
  RootWork rootWork_;
  std::array<std::int16_t, rules::kMaxMoves + 1> rootPlace_{};  // by listing index
};

// Runs the whole ordered search on the position loaded in ply 0.
template <class Hooks>
void OrderedSearchBestMove(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                           SearchState& state, Hooks& hooks, OrderedTables& tables) {
  OrderedSearch<Hooks>(shape, plies, rng, state, hooks, tables).SearchBestMove();
}

}  // namespace korvaldo::engine
