// What the commands of korvaldo-bench share in reading their arguments: a
// decimal number within bounds, and the search threads the environment asks
// for.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/thread_count.h"

namespace korvaldo::bench {

// A decimal number from lo to hi, digits only; nothing otherwise (a number
// too large for any field too).
inline std::optional<long long> ParseNumber(std::string_view text, long long lo, long long hi) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, v);
  if (error != std::errc() || stop != end || v < lo || v > hi) return std::nullopt;
  return v;
}

// The threads of a search without --threads: KORVALDO_THREADS (1 to 1024),
// else every CPU the process may run on. A KORVALDO_THREADS that is no such
// number ends the command with its message (status 2).
inline int ThreadsFromEnvironment() {
  const engine::ThreadCount t = engine::ThreadsFromEnvironment();
  if (!t.error.empty()) {
    std::fprintf(stderr, "korvaldo-bench: %s\n", t.error.c_str());
    std::exit(2);
  }
  return t.threads;
}

}  // namespace korvaldo::bench
