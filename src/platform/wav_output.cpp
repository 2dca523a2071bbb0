// The WAV recorder: a 44-byte RIFF header, then the samples in little-endian
// order. The sizes in the header are written when the file is closed.
#include "platform/wav_output.h"

#include <array>
#include <limits>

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

}  // namespace

WavOutput::WavOutput(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return;
  const auto header = Header(0);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

WavOutput::~WavOutput() {
  Close();
}

void WavOutput::Note(double hz, double seconds) {
  if (!file_ || stopped_) return;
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
    if (dataBytes_ + bytes.size() + 2 > kMaxDataBytes) break;
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  if (bytes.empty()) return;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  dataBytes_ += static_cast<std::uint32_t>(written & ~std::size_t{1});
  // A full disk: keep what was written and record nothing more.
  if (written != bytes.size()) stopped_ = true;
}

void WavOutput::Close() {
  if (!file_) return;
  const auto header = Header(dataBytes_);
  if (std::fseek(file_, 0, SEEK_SET) == 0) std::fwrite(header.data(), 1, header.size(), file_);
  std::fclose(file_);
  file_ = nullptr;
}

std::unique_ptr<SoundOutput> OpenWavRecorder(const std::string& path) {
  auto out = std::make_unique<WavOutput>(path);
  if (!out->IsOpen()) return nullptr;
  return out;
}

}  // namespace korvaldo::platform
