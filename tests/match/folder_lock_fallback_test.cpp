// The folder lock where the file system has no advisory locks. This program
// stands in for such a file system: its own flock() fails as one does
// (ENOLCK) while noFlock is set, so the lock takes its fall-back, a lock file
// made anew that holds the process id. It is a program of its own so that no
// other test meets that flock().
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/data_file.h"
#include "temp_dir.h"

namespace {
bool noFlock = false;
}  // namespace

extern "C" int flock(int fd, int operation) {
  if (noFlock) {
    errno = ENOLCK;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace korvaldo::platform {
namespace {

using korvaldo::testing::TempDir;

// The empty lock file an earlier game left is no lock here: the first game
// makes it anew with its process id, a second one finds it busy, and it goes
// when the first one ends; one left by a game that is gone is taken over.
TEST(FolderLockFallBack, WithoutAdvisoryLocksTheLockFileHoldsTheProcessId) {
  TempDir dir;
  const std::string path = dir.File("KORVALDO.LCK");
  dir.Write("KORVALDO.LCK", "");
  const timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  noFlock = true;
  {
    const FolderLock first(path);
    ASSERT_EQ(first.GetState(), FolderLock::State::Held);
    EXPECT_EQ(dir.Read("KORVALDO.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(FolderLock(path).GetState(), FolderLock::State::Busy);
  }
  EXPECT_FALSE(dir.Exists("KORVALDO.LCK"));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  dir.Write("KORVALDO.LCK", std::to_string(child) + "\n");
  {
    const FolderLock taken(path);
    EXPECT_EQ(taken.GetState(), FolderLock::State::Held);
    EXPECT_EQ(dir.Read("KORVALDO.LCK"), std::to_string(::getpid()) + "\n");
  }
  noFlock = false;
  // With advisory locks again, the lock is the empty file, locked.
  const FolderLock advisory(path);
  EXPECT_EQ(advisory.GetState(), FolderLock::State::Held);
  EXPECT_EQ(dir.Read("KORVALDO.LCK"), "");
}

// A lock file left holding a number that no process can have is stale like
// one whose process is gone: it is taken over, whatever the number would
// wrap to (-1 signals every process, 1 is init).
TEST(FolderLockFallBack, ANumberThatIsNoProcessIdIsAStaleLock) {
  TempDir dir;
  const std::string path = dir.File("KORVALDO.LCK");
  const char* const numbers[] = {
      "99999999999999999999\n",  // past the range of a long
      "4294967297\n",            // 2^32 + 1
      "2147483648\n",            // one past the largest int
      "-1\n",
      "0\n",
      "12abc\n",
  };
  noFlock = true;
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    dir.Write("KORVALDO.LCK", number);
    const timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    const FolderLock lock(path);
    EXPECT_EQ(lock.GetState(), FolderLock::State::Held);
    EXPECT_EQ(dir.Read("KORVALDO.LCK"), std::to_string(::getpid()) + "\n");
  }
  noFlock = false;
}

}  // namespace
}  // namespace korvaldo::platform
