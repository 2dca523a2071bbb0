// The ordered search's tables, made once.
#include "engine/ordered_tables.h"

#include <algorithm>

namespace korvaldo::engine {

OrderedTables::OrderedTables(int bits)
    : size_(std::size_t{1} << bits),
      used_(size_ - 1),
      // A bucket is two entries from its index on: one more at the end.
      entries_(std::make_unique<Slot[]>(size_ + 1)),
      // The nodes whose values come out exact are few: the lines of play.
      lineCount_(std::max<std::size_t>(size_ >> 6, 1)),
      lines_(std::make_unique<Slot[]>(lineCount_)) {}

}  // namespace korvaldo::engine
