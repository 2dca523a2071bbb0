// The WAV recorder: a 44-byte RIFF header, then the samples in little-endian
// order. The sizes in the header are written when the file is closed.
#include "platform/wav_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/data_file.h"

namespace korvaldo::platform {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field counts the header after its first 8 bytes plus the
// data, and must fit in 32 bits: the recording stops there (about 13 hours).
constexpr std::uint32_t kMaxDataBytes =
    (std::numeric_limits<std::uint32_t>::max() - (kHeaderBytes - 8)) & ~std::uint32_t{1};

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

std::array<std::uint8_t, kHeaderBytes> Header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  std::uint8_t* p = h.data();
  auto tag = [](std::uint8_t* at, const char* s) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(s[i]);
  };
  tag(p + 0, "RIFF");
  Put32(p + 4, kHeaderBytes - 8 + dataBytes);
  tag(p + 8, "WAVE");
  tag(p + 12, "fmt ");
  Put32(p + 16, 16);                     // size of the format chunk
  Put16(p + 20, 1);                      // PCM
  Put16(p + 22, 1);                      // mono
  Put32(p + 24, SquareWave::kRate);      // samples per second
  Put32(p + 28, SquareWave::kRate * 2);  // bytes per second
  Put16(p + 32, 2);                      // bytes per sample frame
  Put16(p + 34, 16);                     // bits per sample
  tag(p + 36, "data");
  Put32(p + 40, dataBytes);
  return h;
}

// Writes data at offset: the bytes written, all of them unless errno says
// why not.
std::size_t WriteAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

WavOutput::WavOutput(const std::string& path) : path_(path) {
  // Looked at first, so that what is not a file is named as what it is.
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    problem_ = NotAFile(st.st_mode);
    return;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int error = errno;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      problem_ = NotAFile(st.st_mode);
    } else {
      problem_ = std::string("cannot be opened (") + std::strerror(error) + ")";
    }
    return;
  }
  // Something put in its place meanwhile.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = NotAFile(st.st_mode);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  created_ = !existed;
}

WavOutput::~WavOutput() {
  // A file made for a recording that never began (the game did not start) goes again.
  if (fd_ >= 0 && !started_ && created_) ::unlink(path_.c_str());
  Close();
}

bool WavOutput::Start() {
  if (fd_ < 0) return false;
  const auto header = Header(0);
  if (::ftruncate(fd_, 0) != 0 || WriteAt(fd_, header.data(), header.size(), 0) != header.size()) {
    problem_ = std::string("cannot be written (") + std::strerror(errno) + ")";
    ::close(fd_);
    fd_ = -1;
    if (created_) ::unlink(path_.c_str());
    return false;
  }
  started_ = true;
  return true;
}

void WavOutput::Note(double hz, double seconds) {
  if (!started_ || failure_ != 0) return;
  scratch_.clear();
  wave_.Note(hz, seconds, scratch_);
  Append(scratch_);
}

void WavOutput::Gap(double seconds) {
  Note(0, seconds);
  wave_.Restart();
}

void WavOutput::Append(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t s : samples) {
    if (dataBytes_ + bytes.size() + 2 > kMaxDataBytes) {
      failure_ = EFBIG;
      break;
    }
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  const std::size_t done = WriteAt(fd_, bytes.data(), bytes.size(), kHeaderBytes + dataBytes_);
  // A full disk: the file keeps what was written, and records nothing more.
  if (done != bytes.size()) failure_ = errno;
  dataBytes_ += static_cast<std::uint32_t>(done & ~std::size_t{1});
}

void WavOutput::Close() {
  if (fd_ < 0) return;
  if (started_) {
    const auto header = Header(dataBytes_);
    if (WriteAt(fd_, header.data(), header.size(), 0) != header.size()) {
      headerFailed_ = true;
      if (failure_ == 0) failure_ = errno;
    }
  }
  if (::close(fd_) != 0 && started_ && failure_ == 0) failure_ = errno;
  fd_ = -1;
  started_ = false;
}

double WavOutput::SecondsRecorded() const {
  return dataBytes_ / 2.0 / SquareWave::kRate;
}

}  // namespace korvaldo::platform
