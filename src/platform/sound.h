// Tones and music: one ordered queue of notes timed by the clock. The queue
// answers "notes queued" from its own timeline (the end time of every note on
// the clock), so it drains on time whether the notes go to a sound device,
// into a WAV file, or nowhere; the outputs only render.
#pragma once

#include <cstdint>
#include <deque>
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
  // The queue ran empty for seconds before the next note, which starts afresh.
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
  // A music string in the macro notation of platform/music.h, queued behind
  // what is playing.
  void Play(std::string_view music);
  // Notes (and rests) still waiting or sounding at the clock's present time.
  [[nodiscard]] int NotesQueued() const;
  // The monotonic time at which the note now sounding ends (the present time when none).
  [[nodiscard]] double NextChange() const;
  // The monotonic time at which the whole queue has played (the present time when empty).
  [[nodiscard]] double QueueEnd() const;

 private:
  void Queue(double hz, double seconds);

  const Clock& clock_;
  std::vector<std::unique_ptr<SoundOutput>> outputs_;
  // End times of the notes queued, in order; those in the past are dropped
  // when the next note is queued.
  std::deque<double> noteEnds_;
  bool started_ = false;  // a note has been queued since the start
  double queueEnd_ = 0;
};

// Renders notes as 44100 Hz signed 16-bit mono square waves, for the outputs
// that need samples. Sample counts follow the running total of time, so many
// short notes add up to exactly their total length.
class SquareWave {
 public:
  static constexpr int kRate = 44100;
  static constexpr std::int16_t kAmplitude = 6000;

  // Appends the samples of a note (hz 0, or a pitch above half the sample
  // rate, gives silence).
  void Note(double hz, double seconds, std::vector<std::int16_t>& out);
  // The next note starts at the beginning of its wave.
  void Restart() { phase_ = 0; }

 private:
  double phase_ = 0;    // position in the wave, 0..1
  double elapsed_ = 0;  // seconds rendered so far
  std::int64_t samples_ = 0;
};

}  // namespace korvaldo::platform
