// The ordered search's table (the values and best moves, shared by the
// threads of a search) and each thread's own killers, history and scratch,
// all in OrderedTables, made once (ordered_search.cpp); and the key of a
// position in it. The search itself is in ordered_search.h, which says how
// its files fit together.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/bitboard.h"
#include "engine/node_stream.h"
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
    for (auto& c : counters) c.fill({});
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
  // By side and the other side's move before (its destination and punch
  // square, as the history): the move that last cut a node off after it.
  std::array<std::array<Killer, kSquareBits*(kSquareBits + 1)>, 3> counters{};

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

}  // namespace korvaldo::engine
