// KORVALDO.LOG, the record of every game: its lines and their reader
// (record_lines.h), its replay (record_replay.h), and the file itself, which
// grows a line at a time as the game goes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "match/record_lines.h"
#include "match/record_replay.h"

namespace korvaldo::match {

inline constexpr const char* kGameRecordFileName = "KORVALDO.LOG";

// Appends one line to the log as one write, then flushes it to the disk, so
// a crash or a kill loses at most the line being written. When the file does
// not end with a line end (a foreign file), one comes first. A write that
// fails part-way is undone. Refuses a symbolic link or anything but a regular
// file. False on any failure.
bool AppendRecordLine(const std::string& path, std::string_view line);

// The log's text, or its last `tailBytes` when it is longer (the reader skips
// the line the tail starts in); nothing when it is missing or unreadable.
[[nodiscard]] std::optional<std::string> ReadRecordFile(const std::string& path,
                                                        std::size_t tailBytes);

// Cuts the log's last lines off, when the log ends with exactly `lines` (whole
// lines, as ReadRecordFile gave them); false, and the log as it was, otherwise.
bool DropRecordLines(const std::string& path, std::string_view lines);

}  // namespace korvaldo::match
