// The search's thread count from the environment and the CPUs at hand.
#include "engine/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace korvaldo::engine {

int AvailableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ThreadCount ParseThreadCount(std::optional<std::string_view> text) {
  ThreadCount out;
  if (!text || text->empty()) {
    out.threads = AvailableCpus();
    return out;
  }
  // Five digits at most: anything longer is out of range anyway.
  int n = 0;
  bool digits = text->size() <= 5;
  for (const char ch : *text) {
    if (ch < '0' || ch > '9') digits = false;
    if (digits) n = n * 10 + (ch - '0');
  }
  if (!digits || n < 1 || n > kMaxThreads) {
    out.error = "KORVALDO_THREADS=\"" + std::string(*text) +
                "\" is not a number of threads: it takes a whole number from 1 to " +
                std::to_string(kMaxThreads);
    return out;
  }
  out.threads = n;
  return out;
}

ThreadCount ThreadsFromEnvironment() {
  const char* value = std::getenv("KORVALDO_THREADS");
  return ParseThreadCount(value != nullptr ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace korvaldo::engine
