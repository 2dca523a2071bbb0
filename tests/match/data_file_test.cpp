#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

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

TEST(DataFile, RemoveTakesAwayTheFileAndAcceptsAMissingOne) {
  TempDir dir;
  dir.Write("KORVALDO.TMP", "x");
  EXPECT_TRUE(RemoveFile(dir.File("KORVALDO.TMP")));
  EXPECT_FALSE(dir.Exists("KORVALDO.TMP"));
  EXPECT_TRUE(RemoveFile(dir.File("KORVALDO.TMP")));
}

}  // namespace
}  // namespace korvaldo::platform
