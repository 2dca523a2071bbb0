#include "platform/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace korvaldo::platform {
namespace {

using korvaldo::testing::TempDir;

TEST(DataFile, ReplaceWritesTheWholeFileAndLeavesNothingElse) {
  TempDir dir;
  ASSERT_TRUE(ReplaceFile(dir.File("KORVALDO.SCR"), " 1 \r\n"));
  EXPECT_EQ(dir.Read("KORVALDO.SCR"), " 1 \r\n");
  ASSERT_TRUE(ReplaceFile(dir.File("KORVALDO.SCR"), " 2             3 \r\n"));
  EXPECT_EQ(dir.Read("KORVALDO.SCR"), " 2             3 \r\n");
  EXPECT_EQ(ReadWholeFile(dir.File("KORVALDO.SCR")), " 2             3 \r\n");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(DataFile, ReplaceRefusesASymbolicLinkAndLeavesItsTarget) {
  TempDir dir;
  dir.Write("elsewhere", "precious");
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("KORVALDO.SET"));
  EXPECT_FALSE(ReplaceFile(dir.File("KORVALDO.SET"), "new"));
  EXPECT_EQ(dir.Read("elsewhere"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("KORVALDO.SET")));
  EXPECT_EQ(dir.EntryCount(), 2u);

  std::filesystem::create_directory(dir.File("KORVALDO.TMP"));
  EXPECT_FALSE(ReplaceFile(dir.File("KORVALDO.TMP"), "new"));
}

TEST(DataFile, AFailedWriteLeavesThePreviousFile) {
  TempDir dir;
  dir.Write("KORVALDO.TMP", "old game");
  // A file size limit makes the write fail part-way, as a full disk would.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = ReplaceFile(dir.File("KORVALDO.TMP"), std::string(1000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.Read("KORVALDO.TMP"), "old game");
  EXPECT_EQ(dir.EntryCount(), 1u);  // the temporary file is gone
  EXPECT_FALSE(ReplaceFile(dir.File("no-such-dir/KORVALDO.TMP"), "x"));
}

TEST(DataFile, ReadGivesNothingForMissingOrOddFiles) {
  TempDir dir;
  EXPECT_EQ(ReadWholeFile(dir.File("missing")), std::nullopt);
  std::filesystem::create_directory(dir.File("adir"));
  EXPECT_EQ(ReadWholeFile(dir.File("adir")), std::nullopt);
  dir.Write("empty", "");
  EXPECT_EQ(ReadWholeFile(dir.File("empty")), "");
}

// Of a file over the limit the start is read, ending before the number that
// the limit would cut in two.
TEST(DataFile, ReadTakesTheStartOfAnOversizedFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string totals = " 3             12            4 \r\n";
  const std::size_t pad = kDataFileLimit - totals.size();
  const Case cases[] = {
      {"totals, then blanks", totals + std::string(2 * kDataFileLimit, ' '),
       totals + std::string(pad, ' ')},
      {"a number across the limit", totals + std::string(pad - 2, ' ') + "12345 6",
       totals + std::string(pad - 2, ' ')},
      {"one limit and a byte of digits", std::string(kDataFileLimit + 1, '1'), ""},
      {"exactly the limit", totals + std::string(pad, '7'), totals + std::string(pad, '7')},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("KORVALDO.SCR", c.text);
    const std::optional<std::string> got = ReadWholeFile(dir.File("KORVALDO.SCR"));
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(got->size(), c.expected.size()) << c.name;
    EXPECT_TRUE(*got == c.expected) << c.name;
  }
}

// The file to remove with a replacement goes only once the new file is in
// place: a refused or failed replacement leaves both files as they were.
TEST(DataFile, ReplaceRemovesTheOtherFileOnlyWhenItSucceeds) {
  TempDir dir;
  dir.Write("KORVALDO.TMP", "game");
  ASSERT_TRUE(ReplaceFile(dir.File("KORVALDO.SCR"), " 1 \r\n", dir.File("KORVALDO.TMP")));
  EXPECT_EQ(dir.Read("KORVALDO.SCR"), " 1 \r\n");
  EXPECT_FALSE(dir.Exists("KORVALDO.TMP"));
  EXPECT_TRUE(ReplaceFile(dir.File("KORVALDO.SCR"), " 2 \r\n", dir.File("KORVALDO.TMP")));

  dir.Write("KORVALDO.TMP", "game");
  std::filesystem::remove(dir.File("KORVALDO.SCR"));
  std::filesystem::create_directory(dir.File("KORVALDO.SCR"));
  EXPECT_FALSE(ReplaceFile(dir.File("KORVALDO.SCR"), " 3 \r\n", dir.File("KORVALDO.TMP")));
  EXPECT_EQ(dir.Read("KORVALDO.TMP"), "game");
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Only the temporaries of the named files whose process is gone are removed.
TEST(DataFile, StaleTemporariesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  struct Entry {
    std::string name;
    bool removed;
  };
  const std::vector<Entry> entries = {
      {"KORVALDO.TMP.new-" + dead + "-0", true},
      {"KORVALDO.SCR.new-" + dead + "-12", true},
      {"KORVALDO.SET.new-" + dead + "-3", true},
      {"KORVALDO.TMP.new-" + alive + "-0", false},  // this process may be writing it
      {"KORVALDO.DOC.new-" + dead + "-0", false},   // not one of the named files
      {"KORVALDO.TMP.new-" + dead + "-", false},
      {"KORVALDO.TMP.new-" + dead, false},
      {"KORVALDO.TMP.new-x" + dead + "-0", false},
      {"KORVALDO.TMP.new--1-0", false},
      {"KORVALDO.TMP.new-0-0", false},
      {"KORVALDO.TMP.new-" + dead + "-0.bak", false},
      {"KORVALDO.TMP", false},
  };
  for (const Entry& e : entries) dir.Write(e.name, "x");
  std::filesystem::create_directory(dir.File("KORVALDO.SCR.new-" + dead + "-1"));
  EXPECT_EQ(
      RemoveStaleTemporaries(dir.Path().string(), {"KORVALDO.TMP", "KORVALDO.SCR", "KORVALDO.SET"}),
      3);
  for (const Entry& e : entries) EXPECT_EQ(dir.Exists(e.name), !e.removed) << e.name;
  EXPECT_TRUE(dir.Exists("KORVALDO.SCR.new-" + dead + "-1"));  // a directory is left alone
}

TEST(DataFile, AFolderLockIsHeldByOneAtATime) {
  TempDir dir;
  const std::string path = dir.File("KORVALDO.LCK");
  {
    const FolderLock first(path);
    EXPECT_EQ(first.GetState(), FolderLock::State::Held);
    const FolderLock second(path);
    EXPECT_EQ(second.GetState(), FolderLock::State::Busy);
  }
  const FolderLock again(path);
  EXPECT_EQ(again.GetState(), FolderLock::State::Held);
}

// A lock held by a process that was killed is free at once.
TEST(DataFile, AKilledHolderLeavesNoStaleLock) {
  TempDir dir;
  const std::string path = dir.File("KORVALDO.LCK");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const FolderLock held(path);
    const char state = held.GetState() == FolderLock::State::Held ? 'H' : '?';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &state, 1);
    for (;;) ::pause();
  }
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  EXPECT_EQ(state, 'H');
  EXPECT_EQ(FolderLock(path).GetState(), FolderLock::State::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(FolderLock(path).GetState(), FolderLock::State::Held);
  ::close(ready[0]);
  ::close(ready[1]);
}

// No lock file can be made where the folder is missing (or cannot be
// written): the game then plays unlocked. Something else in the lock file's
// place (a symbolic link, one that leads nowhere, a FIFO, a directory, and
// for a user the permissions hold, an unreadable file) is refused, saying
// what it is, by both ways of locking.
TEST(DataFile, AFolderLockRefusesWhatIsNotALockFile) {
  TempDir dir;
  EXPECT_EQ(FolderLock(dir.File("missing/KORVALDO.LCK")).GetState(),
            FolderLock::State::Unavailable);
  dir.Write("target", "");
  std::filesystem::create_symlink(dir.File("target"), dir.File("link"));
  std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("adir"));
  dir.Write("unreadable", "");
  std::filesystem::permissions(dir.File("unreadable"), std::filesystem::perms::none);
  struct Case {
    const char* name;
    const char* problem;
  } const cases[] = {
      {"link", "is a symbolic link"},
      {"dangling", "is a symbolic link"},
      {"fifo", "is a FIFO"},
      {"adir", "is a directory"},
      {"unreadable", "cannot be opened (Permission denied)"},
  };
  for (const Case& c : cases) {
    if (std::string_view(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it
    for (const auto method : {FolderLock::Method::kAdvisory, FolderLock::Method::kProcessIdFile}) {
      if (method == FolderLock::Method::kProcessIdFile && std::string_view(c.name) == "unreadable")
        continue;  // the fall-back never opens an existing file to lock it
      const FolderLock lock(dir.File(c.name), method);
      EXPECT_EQ(lock.GetState(), FolderLock::State::Refused) << c.name;
      EXPECT_EQ(lock.Problem(), c.problem) << c.name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
}

// Where the file system has no advisory locks: a lock file made anew that
// holds the process id. A second lock is busy while the first is held, and
// the file goes with it; a file left by a process that is gone is stale and
// taken over, and so is one without an id that is old, while a fresh one
// without an id belongs to a game that is starting.
TEST(DataFile, AProcessIdLockFileIsHeldByOneAndTakenOverWhenStale) {
  TempDir dir;
  const std::string path = dir.File("KORVALDO.LCK");
  constexpr auto kPid = FolderLock::Method::kProcessIdFile;
  {
    const FolderLock first(path, kPid);
    ASSERT_EQ(first.GetState(), FolderLock::State::Held);
    EXPECT_EQ(dir.Read("KORVALDO.LCK"), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(FolderLock(path, kPid).GetState(), FolderLock::State::Busy);
  }
  EXPECT_FALSE(dir.Exists("KORVALDO.LCK"));

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  dir.Write("KORVALDO.LCK", std::to_string(child) + "\n");
  {
    const FolderLock taken(path, kPid);
    EXPECT_EQ(taken.GetState(), FolderLock::State::Held);
  }

  dir.Write("KORVALDO.LCK", "");
  EXPECT_EQ(FolderLock(path, kPid).GetState(), FolderLock::State::Busy);
  const timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  EXPECT_EQ(FolderLock(path, kPid).GetState(), FolderLock::State::Held);
}

// The log's unsaved lines are cut off only when the file still ends with
// exactly them; a symbolic link or anything else at the name is left alone.
TEST(DataFile, CutTailCutsOnlyTheBytesTheFileEndsWith) {
  TempDir dir;
  const std::string text = "GAME\r\nMOVE 1\r\nMOVE 2\r\n";
  const struct {
    const char* tail;
    bool cut;
  } cases[] = {
      {"MOVE 2\r\n", true},
      {"MOVE 1\r\nMOVE 2\r\n", true},
      {"", true},
      {"MOVE 3\r\n", false},
      {"MOVE 1\r\n", false},
      {"X\r\nGAME\r\nMOVE 1\r\nMOVE 2\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    dir.Write("KORVALDO.LOG", text);
    EXPECT_EQ(CutTail(dir.File("KORVALDO.LOG"), c.tail), c.cut);
    EXPECT_EQ(dir.Read("KORVALDO.LOG"),
              c.cut ? text.substr(0, text.size() - std::string_view(c.tail).size()) : text);
  }
  std::filesystem::create_symlink("KORVALDO.LOG", dir.File("link"));
  EXPECT_FALSE(CutTail(dir.File("link"), "MOVE 2\r\n"));
  EXPECT_EQ(dir.Read("KORVALDO.LOG"), text);
  EXPECT_FALSE(CutTail(dir.File("missing"), ""));
}

// A file only the game writes is read only as a regular file: a symbolic
// link is not followed, and what stands in the file's place is named.
TEST(DataFile, ReadOwnFileNamesWhatIsNotARegularFile) {
  TempDir dir;
  dir.Write("KORVALDO.SCR", " 1 \r\n");
  std::filesystem::create_symlink("KORVALDO.SCR", dir.File("link"));
  std::filesystem::create_directory(dir.File("directory"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  const struct {
    const char* name;
    std::optional<std::string> text;
    int refused;
  } cases[] = {
      {"KORVALDO.SCR", " 1 \r\n", 0},  {"missing", std::nullopt, 0},
      {"link", std::nullopt, ELOOP},   {"directory", std::nullopt, EISDIR},
      {"fifo", std::nullopt, ENOTSUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int refused = -1;
    EXPECT_EQ(ReadOwnFile(dir.File(c.name), refused), c.text);
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(DataFile, RemoveTakesAwayTheFileAndAcceptsAMissingOne) {
  TempDir dir;
  dir.Write("KORVALDO.TMP", "x");
  EXPECT_TRUE(RemoveFile(dir.File("KORVALDO.TMP")));
  EXPECT_FALSE(dir.Exists("KORVALDO.TMP"));
  EXPECT_TRUE(RemoveFile(dir.File("KORVALDO.TMP")));
}

}  // namespace
}  // namespace korvaldo::platform
