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

// The data files are a few hundred bytes; no more than this much is read.
inline constexpr std::size_t kDataFileLimit = 64 * 1024;

// The whole content of the file, or nothing when it is missing, unreadable or
// not a regular file. Of a file larger than the limit only its start is read,
// up to the last blank, tab, comma or line end within the limit, so that no
// number is cut in two: what it holds there can still be read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file with contents. Refuses (false) when path is a symbolic
// link or not a regular file; on any failure the previous file is unchanged.
// When thenRemove names a file, it is removed right after the new file takes
// its place (and only then), so that a kill falls before both changes or after
// both but hardly ever between them.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view contents,
                               const std::string& thenRemove = {});

// Removes the file; a missing file is not an error (true).
bool RemoveFile(const std::string& path);

}  // namespace korvaldo::platform
