// What the commands of korvaldo-bench share in reading their arguments: a
// decimal number within bounds, and the search threads the environment asks
// for.
#pragma once

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/search_pool.h"

namespace korvaldo::bench {

// A decimal number from lo to hi, digits only; nothing otherwise.
inline std::optional<long long> ParseNumber(std::string_view text, long long lo, long long hi) {
  if (text.empty()) return std::nullopt;
  long long v = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
    if (v > hi) return std::nullopt;
  }
  if (v < lo) return std::nullopt;
  return v;
}

// The threads of a search without --threads: KORVALDO_THREADS (1 to 1024),
// else every core.
inline int ThreadsFromEnvironment() {
  if (const char* text = std::getenv("KORVALDO_THREADS")) {
    if (const auto n = ParseNumber(text, 1, 1024)) return static_cast<int>(*n);
  }
  return engine::HardwareThreads();
}

}  // namespace korvaldo::bench
