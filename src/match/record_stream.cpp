// A game of the log, read as a stream a block at a time.
#include "match/record_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/data_file.h"

namespace korvaldo::match {

FoundGame FindRecordedGame(const std::string& path, std::size_t game) {
  FoundGame found;
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) {
    found.problem = platform::ReadFailureText(path, errno);
    return found;
  }
  GameRecordReader reader;
  std::vector<GameRecord>& records = reader.Records();
  std::size_t dropped = 0;  // the records let go, all of them finished
  // One line to the reader; true once the game asked for is whole.
  const auto take = [&](std::string_view line) {
    reader.ReadLine(line);
    const std::size_t finished = reader.Finished();
    if (game > 0 && dropped + finished >= game) {
      found.record = std::move(records[game - dropped - 1]);
      found.gameIndex = game;
      return true;
    }
    // For game N, every finished record is before it; for the last game,
    // every record but the latest.
    const std::size_t drop = game > 0 ? finished : records.empty() ? 0 : records.size() - 1;
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped += drop;
    return false;
  };

  std::string line;
  std::vector<char> buffer(64 * 1024);
  bool whole = false;
  while (!whole) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      found.problem = platform::ReadFailureText(path, errno);
      break;
    }
    if (n == 0) {
      // The last line may lack its line end.
      if (!line.empty()) whole = take(line);
      break;
    }
    std::string_view block(buffer.data(), static_cast<std::size_t>(n));
    while (!whole && !block.empty()) {
      const std::size_t end = block.find('\n');
      const std::string_view part = block.substr(0, end);
      line.append(part.substr(0, kLongestRecordLine - std::min(kLongestRecordLine, line.size())));
      if (end == std::string_view::npos) break;
      block.remove_prefix(end + 1);
      whole = take(line);
      line.clear();
    }
  }
  ::close(fd);
  if (!found.problem.empty()) return FoundGame{std::nullopt, 0, 0, std::move(found.problem)};
  if (whole) return found;
  found.count = dropped + records.size();
  const std::size_t index = game > 0 ? game : found.count;
  if (index > 0 && index <= found.count) {
    found.record = std::move(records[index - dropped - 1]);
    found.gameIndex = index;
  }
  return found;
}

}  // namespace korvaldo::match
