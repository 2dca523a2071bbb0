// A sound output that records everything played (notes, rests and the gaps
// between them) into a WAV file: 44100 Hz, signed 16-bit, mono. Used for
// KORVALDO_WAV=FILE, so a run's sound can be listened to or checked later.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace korvaldo::platform {

class WavOutput final : public SoundOutput {
 public:
  // Creates (or replaces) the file and writes a header with empty sizes.
  explicit WavOutput(const std::string& path);
  // Closes the file with its header fixed up.
  ~WavOutput() override;
  WavOutput(const WavOutput&) = delete;
  WavOutput& operator=(const WavOutput&) = delete;

  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }

  void Note(double hz, double seconds) override;
  void Gap(double seconds) override;

  // Writes the final sizes into the header and closes the file; later notes are dropped.
  void Close();

 private:
  void Append(const std::vector<std::int16_t>& samples);

  std::FILE* file_ = nullptr;
  SquareWave wave_;
  std::uint32_t dataBytes_ = 0;
  bool stopped_ = false;  // a write failed: the file keeps what it has
  std::vector<std::int16_t> scratch_;
};

// A recorder for path, or nullptr when the file cannot be created.
[[nodiscard]] std::unique_ptr<SoundOutput> OpenWavRecorder(const std::string& path);

}  // namespace korvaldo::platform
