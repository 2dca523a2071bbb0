// The log read as a stream for one game: the game found by its place or as
// the last one, the same as the whole-text reader finds it wherever the
// blocks of the read fall; lines longer than the limit; only regular files
// read.
#include "match/record_stream.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace korvaldo::match {
namespace {

using testing::TempDir;

std::string Header(int level) {
  return "GAME 2000-01-01 12:00:00  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS NO  WHITE KBD  BLACK "
         "CMP  LEVEL " +
         std::to_string(level) + "  WHITE OPENS\r\n";
}

constexpr const char* kMove = "MOVE 1  ROUND 1  WHITE  2,3  4 SEC\r\n";
constexpr const char* kResult = "DRAW IN GAME NUMBER 1 IN 1 ROUND (TIME: 4 SEC)\r\n";

TEST(RecordStream, FindsAGameByItsPlaceOrTheLastOne) {
  TempDir dir;
  // Two finished games around a foreign line, and an open one whose move
  // line has no line end.
  const std::string log = Header(1) + kMove + kResult + "not a record line\r\n" + Header(2) +
                          kMove + kResult + Header(3) + "MOVE 1  ROUND 1  WHITE  2,3  4 SEC";
  dir.Write("KORVALDO.LOG", log);
  const struct {
    std::size_t game;
    std::size_t index;  // 0: none found
    int level;
    int line;
  } kCases[] = {{1, 1, 1, 1}, {2, 2, 2, 5}, {3, 3, 3, 8}, {0, 3, 3, 8}, {4, 0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("game " + std::to_string(c.game));
    const FoundGame found = FindRecordedGame(dir.File("KORVALDO.LOG"), c.game);
    EXPECT_EQ(found.problem, "");
    EXPECT_EQ(found.gameIndex, c.index);
    if (c.index == 0) {
      EXPECT_FALSE(found.record);
      EXPECT_EQ(found.count, 3u);
      continue;
    }
    ASSERT_TRUE(found.record);
    EXPECT_EQ(found.record->header.level, c.level);
    EXPECT_EQ(found.record->line, c.line);
    ASSERT_EQ(found.record->entries.size(), 1u);
    EXPECT_EQ(found.record->entries[0].line, c.line + 1);
    EXPECT_EQ(found.record->result.has_value(), c.level < 3);
  }
  dir.Write("EMPTY.LOG", "");
  const FoundGame none = FindRecordedGame(dir.File("EMPTY.LOG"), 0);
  EXPECT_EQ(none.problem, "");
  EXPECT_FALSE(none.record);
  EXPECT_EQ(none.count, 0u);
}

TEST(RecordStream, FindsWhatTheWholeTextReaderFindsWhereverTheBlocksEnd) {
  TempDir dir;
  // Games of varying length, so that lines straddle the ends of the blocks
  // read; then a line far longer than the limit, and a last game after it.
  std::string log;
  for (int g = 0; g < 2000; ++g) {
    log += Header(g % 9 + 1);
    for (int i = 0; i < g % 4; ++i) log += "ROUND 1  DRAW OFFER BY WHITE REFUSED\r\n";
    log += kMove;
    log += kResult;
  }
  log += std::string(3 * kLongestRecordLine + 17, 'x') + "\r\n";
  log += Header(4) + kMove;
  dir.Write("KORVALDO.LOG", log);
  const std::vector<GameRecord> all = ReadGameRecords(log);
  ASSERT_EQ(all.size(), 2001u);
  for (const std::size_t game : {1u, 2u, 3u, 4u, 1000u, 1999u, 2000u, 2001u, 0u}) {
    SCOPED_TRACE("game " + std::to_string(game));
    const FoundGame found = FindRecordedGame(dir.File("KORVALDO.LOG"), game);
    ASSERT_TRUE(found.record);
    const GameRecord& want = all[(game == 0 ? all.size() : game) - 1];
    EXPECT_EQ(found.record->line, want.line);
    EXPECT_EQ(found.record->header, want.header);
    ASSERT_EQ(found.record->entries.size(), want.entries.size());
    for (std::size_t i = 0; i < want.entries.size(); ++i) {
      EXPECT_EQ(found.record->entries[i].line, want.entries[i].line);
      EXPECT_EQ(found.record->entries[i].kind, want.entries[i].kind);
    }
    EXPECT_EQ(found.record->result, want.result);
  }
}

TEST(RecordStream, ReadsOnlyARegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.log").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string problem;
  } kCases[] = {
      {dir.Path().string(), "is a directory"},
      // Neither blocks the reader, nor feeds it without end.
      {dir.File("fifo.log"), "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {dir.File("missing.log"), "cannot be opened (No such file or directory)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const FoundGame found = FindRecordedGame(c.path, 0);
    EXPECT_EQ(found.problem, c.problem);
    EXPECT_FALSE(found.record);
  }
}

}  // namespace
}  // namespace korvaldo::match
