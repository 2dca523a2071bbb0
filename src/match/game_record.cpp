// The record's file: a line appended and flushed, the tail read back.
#include "match/game_record.h"

#include "platform/data_file.h"

namespace korvaldo::match {

bool AppendRecordLine(const std::string& path, std::string_view line) {
  return platform::AppendLine(path, line, kRecordLineEnd);
}

std::optional<std::string> ReadRecordFile(const std::string& path, std::size_t tailBytes) {
  return platform::ReadTail(path, tailBytes);
}

bool DropRecordLines(const std::string& path, std::string_view lines) {
  return platform::CutTail(path, lines);
}

}  // namespace korvaldo::match
