// The data files as whole files: read one completely, replace one as a whole
// (a temporary file beside it, flushed to disk, then renamed over it, so a
// crash or a full disk leaves the old file, never half of a new one), and
// remove one. Every file is opened and closed within one call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvaldo::platform {

// The data files are a few hundred bytes; anything larger is not one of ours.
inline constexpr std::size_t kDataFileLimit = 64 * 1024;

// The whole content of the file, or nothing when it is missing, unreadable,
// not a regular file or larger than the limit.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file with contents. Refuses (false) when path is a symbolic
// link or not a regular file; on any failure the previous file is unchanged.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view contents);

// Removes the file; a missing file is not an error (true).
bool RemoveFile(const std::string& path);

}  // namespace korvaldo::platform
