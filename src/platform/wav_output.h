// A sound output that records everything played (notes, rests and the gaps
// between them) into a WAV file: 44100 Hz, signed 16-bit, mono. Used for
// KORVALDO_WAV=FILE, so a run's sound can be listened to or checked later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace korvaldo::platform {

class WavOutput final : public SoundOutput {
 public:
  // Opens the file without blocking (a FIFO in its place cannot hold the
  // program up) and without changing it yet: a regular file, or a new one
  // made in a folder that exists; anything else is refused. A new file made
  // here goes again if the recording is never started.
  explicit WavOutput(const std::string& path);
  // Closes the file with its header fixed up.
  ~WavOutput() override;
  WavOutput(const WavOutput&) = delete;
  WavOutput& operator=(const WavOutput&) = delete;

  // Whether the file is open; when not, Problem() says why: "is a
  // directory", "is a FIFO", "is not a regular file", "cannot be opened (No
  // such file or directory)", "cannot be written (No space left on device)".
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const std::string& Problem() const { return problem_; }

  // The recording begins: the file is emptied and gets a header with empty
  // sizes. False (the file closed, Problem() set) when that cannot be done.
  // Notes before it are not recorded.
  [[nodiscard]] bool Start();

  void Note(double hz, double seconds) override;
  void Gap(double seconds) override;

  // Writes the final sizes into the header and closes the file; later notes are dropped.
  void Close();

  // The system's error that cut the recording short (a full disk, a file
  // size limit, the 4 GB a WAV file can hold), or 0 while it is whole.
  [[nodiscard]] int Failure() const { return failure_; }
  // Whether the final sizes could not be written: the file's header then
  // gives none of the sound it holds.
  [[nodiscard]] bool HeaderFailed() const { return headerFailed_; }
  // Seconds of sound the file holds.
  [[nodiscard]] double SecondsRecorded() const;

 private:
  void Append(const std::vector<std::int16_t>& samples);

  std::string path_;
  int fd_ = -1;
  bool created_ = false;  // made by the constructor
  bool started_ = false;
  std::string problem_;
  SquareWave wave_;
  std::uint32_t dataBytes_ = 0;
  int failure_ = 0;  // once set, the file keeps what it has and records nothing more
  bool headerFailed_ = false;
  std::vector<std::int16_t> scratch_;
};

}  // namespace korvaldo::platform
