// Tones and music: one ordered queue of notes timed by the clock. The queue
// answers "notes queued" from its own timeline, so it drains on time whether
// the notes go to a sound device, into a WAV file, or nowhere.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace korvaldo::platform {

// Clock ticks of the PC timer: durations of tones are given in these.
inline constexpr double kTicksPerSecond = 18.2;

// Where notes are rendered. Each note starts when the one before it ends.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // A square wave of hz for seconds; hz 0 is silence.
  virtual void Note(double hz, double seconds) = 0;
  // The queue ran empty: the next note starts after a gap of silence.
  virtual void Gap(double seconds) { (void)seconds; }
};

class Sound {
 public:
  explicit Sound(const Clock& clock) : clock_(clock) {}
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Outputs receive every note queued from now on (a device, a WAV recorder).
  void AddOutput(std::unique_ptr<SoundOutput> output);

  // A tone of hz for the given clock ticks (1/18.2 s); 0 Hz is a rest.
  void Tone(double hz, double ticks);
  // A music string in the common macro notation (MB, ML, T, L, O, >, <,
  // notes with # + -, dots, P, N, MF, MN, MS); queued behind what is playing.
  void Play(std::string_view music);
  // Notes still waiting or sounding at the clock's present time.
  [[nodiscard]] int NotesQueued() const;
  // The monotonic time at which the next queued note ends (the present time when none).
  [[nodiscard]] double NextChange() const;
  // The monotonic time at which the whole queue has played.
  [[nodiscard]] double QueueEnd() const;

 private:
  void Queue(double hz, double seconds);

  const Clock& clock_;
  std::vector<std::unique_ptr<SoundOutput>> outputs_;
  std::vector<double> noteEnds_;  // end times of the notes not yet known to be over
  double queueEnd_ = 0;
};

}  // namespace korvaldo::platform
