// The data files as whole files: read one completely, replace one as a whole
// (a temporary file beside it, flushed to disk, then renamed over it, so a
// crash or a full disk leaves the old file, never half of a new one), and
// remove one; append a line to a log and read its tail; clear away the
// temporaries a killed game left; and lock the folder for one game at a time.
// Every data file is opened and closed within one call.
#pragma once

#include <cstddef>
#include <initializer_list>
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

// As ReadWholeFile, for a file only the game itself writes: a symbolic link
// is not followed. When something other than a regular file stands at the
// name, nothing is read and `refused` is the errno NotRegularError gives for
// it; otherwise `refused` is 0.
[[nodiscard]] std::optional<std::string> ReadOwnFile(const std::string& path, int& refused);

// Opens an existing file for reading, without blocking on a FIFO: its
// descriptor, or -1 when it is missing, unreadable or not a regular file (a
// FIFO or a device would block a reader or never end).
[[nodiscard]] int OpenRegularFile(const std::string& path);

// Why a file could not be read, for a message, from what stands at path and
// the errno of the failed open or read: "is a directory", "is not a regular
// file", "cannot be opened (No such file or directory)", "cannot be read
// (Permission denied)".
[[nodiscard]] std::string ReadFailureText(const std::string& path, int error);

// Flushes the file's data to the disk itself: fdatasync where there is one;
// on macOS F_FULLFSYNC, which also empties the drive's cache, or fsync where
// the file system refuses it. 0, or -1 with errno.
int SyncData(int fd);

// Appends a line (with its line end) as one write, then flushes it to the
// disk, so a crash or a kill loses at most the line being written. When the
// file does not end with a line end, lineEnd comes first (only its '\n' after
// a lone '\r'). A write that fails part-way is undone. Refuses a symbolic
// link or anything but a regular file (errno as NotRegularError gives). False
// on any failure, with errno saying why.
bool AppendLine(const std::string& path, std::string_view line, std::string_view lineEnd);

// The file's text, or its last `tailBytes` when it is longer, from the first
// line that starts within them; nothing when it is missing, unreadable or not
// a regular file.
[[nodiscard]] std::optional<std::string> ReadTail(const std::string& path, std::size_t tailBytes);

// Cuts `tail` off the end of the file when the file ends with exactly those
// bytes, and flushes it; false (the file as it was) otherwise, or when the
// name is a symbolic link or not a regular file.
bool CutTail(const std::string& path, std::string_view tail);

// Replaces the file with contents. Refuses (false) when path is a symbolic
// link or not a regular file; on any failure the previous file is unchanged
// and errno says why (NotRegularError for what stands in the file's place).
// When thenRemove names a file, it is removed right after the new file takes
// its place (and only then), so that a kill falls before both changes or after
// both but hardly ever between them. Unless syncFolder is false, the folder is
// flushed too, so that the replacement itself survives a power loss; without
// it a power loss may bring back the previous file, whole.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view contents,
                               const std::string& thenRemove = {}, bool syncFolder = true);

// The errno a write gives for something in a data file's place that is not a
// regular file: ELOOP for a symbolic link, EISDIR for a directory, ENOTSUP
// for anything else (a FIFO, a device, a socket).
[[nodiscard]] int NotRegularError(unsigned mode);

// What stands in a file's place when it is not a regular file: "is a
// directory", "is a symbolic link", "is a FIFO", "is not a regular file".
[[nodiscard]] std::string NotAFile(unsigned mode);

// Why a write failed, in the game's capitals: "NO SPACE LEFT ON DEVICE",
// "FILE TOO LARGE", "IS A DIRECTORY", "IS A SYMBOLIC LINK", "IS NOT A
// REGULAR FILE".
[[nodiscard]] std::string WriteFailureText(int error);

// Removes the file; a missing file is not an error (true).
bool RemoveFile(const std::string& path);

// Removes from the folder the temporary files of replacements that never
// finished, "NAME.new-PID-N" for each of the names, whose process PID no
// longer runs (a kill or a crash in the middle of a write). The temporaries
// of a live process are left alone. The number removed.
int RemoveStaleTemporaries(const std::string& folder, std::initializer_list<const char*> names);

// A lock on a lock file, held for as long as the object lives, so that a
// second game in the same folder does not overwrite the first one's files.
// It is an advisory lock on the file, which the system drops when the process
// ends, however it ends, so a kill leaves no stale lock. On a file system
// without such locks the lock file is instead made anew with the holder's
// process id (and removed when the object goes); one whose process is gone is
// stale and taken over.
class FolderLock {
 public:
  enum class State {
    Held,         // ours until the object goes
    Busy,         // another process holds it
    Unavailable,  // no lock file can be made here (a folder that cannot be written)
    Refused,      // the name is taken by something else: Problem() says what
  };
  // kProcessIdFile takes the fall-back at once (for tests: it is otherwise
  // used only where the file system has no advisory locks).
  enum class Method { kAdvisory, kProcessIdFile };
  explicit FolderLock(const std::string& path, Method method = Method::kAdvisory);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] State GetState() const { return state_; }
  // For Refused: what stands in the lock file's place, as "is a directory",
  // "is a symbolic link", "is a FIFO", "is not a regular file", or "cannot
  // be opened (Permission denied)".
  [[nodiscard]] const std::string& Problem() const { return problem_; }

 private:
  void Refuse(std::string problem);
  void TakeProcessIdFile(const std::string& path);

  int fd_ = -1;
  std::string pidFile_;  // the process id file made, when that is the lock held
  State state_ = State::Unavailable;
  std::string problem_;
};

}  // namespace korvaldo::platform
