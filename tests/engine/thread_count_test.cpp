// The search's thread count: KORVALDO_THREADS as a whole number from 1 to
// 1024, refused otherwise with the value named; by default the CPUs the
// process may run on, not the machine's.
#include "engine/thread_count.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvaldo::engine {
namespace {

TEST(ThreadCount, TakesAWholeNumberFrom1To1024AndRefusesTheRest) {
  struct Case {
    std::optional<std::string_view> text;
    int threads;  // 0: refused
  } const cases[] = {
      {"1", 1},  {"7", 7},    {"1024", 1024}, {"0001", 1},   {"0", 0},
      {"-1", 0}, {"1025", 0}, {"99999", 0},   {"123456", 0}, {"abc", 0},
      {"4 ", 0}, {" 4", 0},   {"0x10", 0},    {"+4", 0},     {"4.0", 0},
  };
  for (const Case& c : cases) {
    const ThreadCount t = ParseThreadCount(c.text);
    if (c.threads == 0) {
      EXPECT_EQ(t.error, "KORVALDO_THREADS=\"" + std::string(*c.text) +
                             "\" is not a number of threads: it takes a whole number from 1 to "
                             "1024")
          << *c.text;
    } else {
      EXPECT_EQ(t.error, "") << *c.text;
      EXPECT_EQ(t.threads, c.threads) << *c.text;
    }
  }
  for (const std::optional<std::string_view> unset :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{""}}) {
    const ThreadCount t = ParseThreadCount(unset);
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.threads, AvailableCpus());
  }
}

// A process allowed on one CPU only: the default is 1, whatever the machine has.
TEST(ThreadCount, TheDefaultFollowsTheCpusTheProcessMayRunOn) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  EXPECT_EQ(AvailableCpus(), CPU_COUNT(&mine));
  int first = 0;
  while (!CPU_ISSET(first, &mine)) ++first;
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(2);
    ::_exit(AvailableCpus() == 1 && ParseThreadCount(std::nullopt).threads == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace korvaldo::engine
