// How many threads the computer's search runs on: KORVALDO_THREADS, a whole
// number from 1 to 1024, or by default every CPU the process may run on. The
// game and the analysis command read it the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvaldo::engine {

inline constexpr int kMaxThreads = 1024;

// The CPUs this process may run on (its affinity; the machine's count where
// that cannot be read), at least 1.
[[nodiscard]] int AvailableCpus();

// threads, or an error that names the value and says what is wanted.
struct ThreadCount {
  int threads = 1;
  std::string error;
};

// The value of KORVALDO_THREADS (nothing: unset or empty, which gives the
// default): decimal digits only, no sign, blanks or other base.
[[nodiscard]] ThreadCount ParseThreadCount(std::optional<std::string_view> text);

// ParseThreadCount of the environment's KORVALDO_THREADS.
[[nodiscard]] ThreadCount ThreadsFromEnvironment();

}  // namespace korvaldo::engine
