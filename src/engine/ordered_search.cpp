// The ordered search's tables, made once.
#include "engine/ordered_search.h"

namespace korvaldo::engine {

OrderedTables::OrderedTables(int bits)
    : size_(std::size_t{1} << bits),
      used_(size_ - 1),
      // A bucket is two entries from its index on: one more at the end.
      entries_(std::make_unique<Slot[]>(size_ + 1)) {}

}  // namespace korvaldo::engine
