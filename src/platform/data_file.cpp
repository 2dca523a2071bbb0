// Whole-file reading, replacement and removal, the log's append and tail,
// the clean-up of stale temporaries and the folder lock, over POSIX calls.
#include "platform/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace korvaldo::platform {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A new file beside path that no one else is using; its descriptor, or -1.
int CreateTemporary(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".new-%ld-%d", static_cast<long>(::getpid()), attempt);
    tempPath = path + suffix;
    const int fd =
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

int NotRegularError(unsigned mode) {
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return ENOTSUP;
}

std::string WriteFailureText(int error) {
  std::string text;
  switch (error) {
    case ELOOP:
      text = "is a symbolic link";
      break;
    case ENOTSUP:
      text = "is not a regular file";
      break;
    default:
      text = std::strerror(error);
      break;
  }
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string ReadFailureText(const std::string& path, int error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return std::string("cannot be opened (") + std::strerror(errno) + ")";
  }
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

int SyncData(int fd) {
#if defined(__APPLE__)
  // fsync leaves the data in the drive's cache there; a file system that
  // cannot empty it refuses F_FULLFSYNC.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  return ::fsync(fd);
#else
  return ::fdatasync(fd);
#endif
}

bool AppendLine(const std::string& path, std::string_view line, std::string_view lineEnd) {
  const int fd =
      ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    errno = S_ISREG(st.st_mode) ? error : NotRegularError(st.st_mode);
    return false;
  }
  // A file that does not end with a line end gets one first, so that the
  // line stands on its own.
  std::string data;
  if (st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\0';
    if (last == '\r') {
      data = "\n";  // the end of a line cut between its two characters
    } else if (last != '\n') {
      data = lineEnd;
    }
  }
  data += line;
  // One write; should it stop short, the rest is tried so that the reason
  // (a full disk, a file size limit) is known.
  std::size_t written = 0;
  int error = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  bool ok = written == data.size();
  if (!ok && written > 0) {
    // Only some of the line went out (a full disk): take it back, so the file
    // ends as it did.
    (void)::ftruncate(fd, st.st_size);
  }
  if (ok && SyncData(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) errno = error;
  return ok;
}

bool CutTail(const std::string& path, std::string_view tail) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::size_t>(st.st_size) >= tail.size();
  const off_t keep = ok ? st.st_size - static_cast<off_t>(tail.size()) : 0;
  if (ok) {
    std::string end(tail.size(), '\0');
    std::size_t got = 0;
    while (got < end.size()) {
      const ssize_t n =
          ::pread(fd, end.data() + got, end.size() - got, keep + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ok = got == end.size() && end == tail;
  }
  ok = ok && ::ftruncate(fd, keep) == 0 && SyncData(fd) == 0;
  ::close(fd);
  return ok;
}

std::optional<std::string> ReadTail(const std::string& path, std::size_t tailBytes) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t want = size > tailBytes ? tailBytes : size;
  std::string text(want, '\0');
  std::size_t got = 0;
  const off_t start = static_cast<off_t>(size - want);
  while (got < want) {
    const ssize_t n = ::pread(fd, text.data() + got, want - got, start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  // A tail starts inside a line; that line is not the reader's.
  if (start > 0) {
    const std::size_t nl = text.find('\n');
    text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
  }
  return text;
}

namespace {

// Reads the open file to its end, or to the limit, and closes it.
std::optional<std::string> ReadAndClose(int fd) {
  std::string text;
  char buf[4096];
  bool cut = false;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    const std::size_t room = kDataFileLimit - text.size();
    text.append(buf, std::min(static_cast<std::size_t>(n), room));
    if (static_cast<std::size_t>(n) > room) {
      cut = true;
      break;
    }
  }
  ::close(fd);
  if (cut) {
    const std::size_t end = text.find_last_of(" \t,\r\n");
    text.resize(end == std::string::npos ? 0 : end + 1);
  }
  return text;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::nullopt;
  return ReadAndClose(fd);
}

std::optional<std::string> ReadOwnFile(const std::string& path, int& refused) {
  refused = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    if (errno != ENOENT && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      refused = NotRegularError(st.st_mode);
    }
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    refused = NotRegularError(st.st_mode);
    ::close(fd);
    return std::nullopt;
  }
  return ReadAndClose(fd);
}

bool ReplaceFile(const std::string& path, std::string_view contents, const std::string& thenRemove,
                 bool syncFolder) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {  // a symbolic link, a directory, a device
      errno = NotRegularError(st.st_mode);
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    errno = error;
    return false;
  }
  if (!thenRemove.empty()) ::unlink(thenRemove.c_str());
  if (!syncFolder) return true;
  // Make the rename (and the removal) durable; a failure here leaves a
  // complete file either way.
  const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

namespace {

// The process id of a temporary of one of the names, "NAME.new-PID-N" with
// PID and N in decimal digits; nothing when the entry is no such file name.
std::optional<pid_t> TemporaryOwner(std::string_view entry,
                                    std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::string prefix = std::string(name) + ".new-";
    if (entry.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = entry.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 == rest.size()) {
      return std::nullopt;
    }
    const auto digits = [](std::string_view t) {
      return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
    const long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
  }
  return std::nullopt;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder, std::initializer_list<const char*> names) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name, names);
    // Still running (or not ours to ask about): its write may be under way.
    if (!owner || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

std::string NotAFile(unsigned mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISLNK(mode)) return "is a symbolic link";
  if (S_ISFIFO(mode)) return "is a FIFO";
  return "is not a regular file";
}

namespace {

// A process id file's holder, when the file names one. A number out of the
// range of process ids names none: cast, it would become another id (-1
// stands for every process), whose check would then keep the lock busy.
// Above the system's largest id, but in range, the check finds no process.
std::optional<pid_t> ProcessIdIn(const std::string& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(text->c_str(), &end, 10);
  if (end == text->c_str() || errno == ERANGE || pid <= 0 ||
      pid > std::numeric_limits<pid_t>::max() || (*end != '\n' && *end != '\0')) {
    return std::nullopt;
  }
  return static_cast<pid_t>(pid);
}

// A process id file without an id is being written by a game that is
// starting, unless it is older than this.
constexpr time_t kUnfinishedLockAge = 10;

}  // namespace

FolderLock::FolderLock(const std::string& path, Method method) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Refuse(NotAFile(st.st_mode));
    return;
  }
  if (method == Method::kProcessIdFile) {
    TakeProcessIdFile(path);
    return;
  }
  // Non-blocking, so that a FIFO put in its place cannot hold the game up.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool created = true;
  fd_ = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (fd_ < 0 && errno == EEXIST) {
    created = false;
    fd_ = ::open(path.c_str(), kFlags);
  }
  if (fd_ < 0) {
    const int error = errno;
    if (::lstat(path.c_str(), &st) != 0) return;  // none could be made: the folder is read-only
    Refuse(S_ISREG(st.st_mode) ? std::string("cannot be opened (") + std::strerror(error) + ")"
                               : NotAFile(st.st_mode));
    return;
  }
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Refuse(NotAFile(st.st_mode));
    return;
  }
  int rc = 0;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    state_ = State::Busy;
    return;
  }
  // No advisory locks here (ENOLCK, EOPNOTSUPP, EINVAL...): the empty file
  // just made for one goes, and a process id file takes its place.
  if (created) ::unlink(path.c_str());
  TakeProcessIdFile(path);
}

void FolderLock::Refuse(std::string problem) {
  state_ = State::Refused;
  problem_ = std::move(problem);
}

void FolderLock::TakeProcessIdFile(const std::string& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      const std::string id = std::to_string(::getpid()) + "\n";
      const bool written = WriteAll(fd, id) && ::fsync(fd) == 0;
      ::close(fd);
      if (!written) {
        ::unlink(path.c_str());  // a full disk: no lock can be had
        return;
      }
      pidFile_ = path;
      state_ = State::Held;
      return;
    }
    struct stat st {};
    if (errno != EEXIST || ::lstat(path.c_str(), &st) != 0) return;  // a read-only folder
    if (!S_ISREG(st.st_mode)) {
      Refuse(NotAFile(st.st_mode));
      return;
    }
    const std::optional<pid_t> holder = ProcessIdIn(path);
    if (holder) {
      // Ours (a second lock in this process) or a live game's.
      if (*holder == ::getpid() || ::kill(*holder, 0) == 0 || errno != ESRCH) {
        state_ = State::Busy;
        return;
      }
    } else if (std::time(nullptr) - st.st_mtime < kUnfinishedLockAge) {
      state_ = State::Busy;  // a game that is starting has yet to write its id
      return;
    }
    ::unlink(path.c_str());  // stale: its game is gone
  }
  state_ = State::Busy;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
  // The process id file goes, unless another game has taken it over since.
  if (!pidFile_.empty() && ProcessIdIn(pidFile_) == ::getpid()) ::unlink(pidFile_.c_str());
}

}  // namespace korvaldo::platform
