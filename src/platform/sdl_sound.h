// The sound device: notes rendered as square waves and queued on an SDL2
// audio device (44100 Hz, signed 16-bit, mono). The device is opened at the
// first note; when there is no device or no sound server the output stays
// silent for the rest of the run and never tries again. How long notes take
// is decided by the Sound queue's own timeline; this output only renders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

namespace korvaldo::platform {

class SdlSound final : public SoundOutput {
 public:
  enum class State { NotOpened, Open, Failed };

  SdlSound() = default;
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void Note(double hz, double seconds) override;
  void Gap(double seconds) override;

  [[nodiscard]] State state() const { return state_; }
  // Bytes the device has still to play (0 unless open).
  [[nodiscard]] std::uint32_t QueuedBytes() const;

 private:
  void Open();
  void Shut();

  State state_ = State::NotOpened;
  std::uint32_t device_ = 0;
  SquareWave wave_;
  std::vector<std::int16_t> scratch_;
};

// The program's sound device; it opens the device only when the first note
// is played, so a silent run never touches the audio system.
[[nodiscard]] std::unique_ptr<SoundOutput> OpenSdlSound();

}  // namespace korvaldo::platform
