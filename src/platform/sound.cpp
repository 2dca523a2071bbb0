// The note queue, its timeline, and the square-wave renderer of the outputs.
#include "platform/sound.h"

#include <algorithm>
#include <cmath>

#include "platform/music.h"

namespace korvaldo::platform {

void Sound::AddOutput(std::unique_ptr<SoundOutput> output) {
  if (output) outputs_.push_back(std::move(output));
}

void Sound::Queue(double hz, double seconds) {
  // The negated comparison also turns away NaN, which would otherwise spoil queueEnd_ for all
  // later notes.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  // A bad pitch becomes a rest and keeps its length, so the notes behind it stay in time.
  if (!(hz > 0) || !std::isfinite(hz)) hz = 0;
  const double now = clock_.Monotonic();
  while (!noteEnds_.empty() && noteEnds_.front() <= now) noteEnds_.pop_front();
  if (!started_) {
    started_ = true;
    queueEnd_ = now;
  } else if (queueEnd_ < now) {
    // Outputs hear of the gap before the note that ends it. If the queue ended at 2.0 and now is
    // 2.5, they get Gap(0.5) and the note starts at 2.5.
    for (auto& out : outputs_) out->Gap(now - queueEnd_);
    queueEnd_ = now;
  }
  queueEnd_ += seconds;
  noteEnds_.push_back(queueEnd_);
  for (auto& out : outputs_) out->Note(hz, seconds);
}

void Sound::Tone(double hz, double ticks) {
  Queue(hz, ticks / kTicksPerSecond);
}

void Sound::Play(std::string_view music) {
  for (const MusicNote& note : ParseMusic(music)) Queue(note.hz, note.seconds);
}

int Sound::NotesQueued() const {
  const double now = clock_.Monotonic();
  // The ends are ascending, since each adds a positive length, so a binary search works. A note
  // ending exactly now counts as over: ends 1, 2 and 3 at time 2 leave one note.
  const auto first = std::upper_bound(noteEnds_.begin(), noteEnds_.end(), now);
  return static_cast<int>(noteEnds_.end() - first);
}

double Sound::NextChange() const {
  const double now = clock_.Monotonic();
  const auto first = std::upper_bound(noteEnds_.begin(), noteEnds_.end(), now);
  return first == noteEnds_.end() ? now : *first;
}

double Sound::QueueEnd() const {
  const double now = clock_.Monotonic();
  return started_ ? std::max(queueEnd_, now) : now;
}

void SquareWave::Note(double hz, double seconds, std::vector<std::int16_t>& out) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  elapsed_ += seconds;
  // Rounding the total instead of each note keeps fractions from being lost. Two notes of 0.00001
  // s are 0.441 samples each: the first gives none, the second brings the total to 0.882 and gives
  // one.
  const auto target = static_cast<std::int64_t>(std::llround(elapsed_ * kRate));
  const std::int64_t count = target - samples_;
  if (count <= 0) return;
  samples_ = target;
  const bool audible = hz > 0 && std::isfinite(hz) && hz < kRate / 2.0;
  if (!audible) {
    out.insert(out.end(), static_cast<std::size_t>(count), std::int16_t{0});
    return;
  }
  const double step = hz / kRate;
  out.reserve(out.size() + static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    out.push_back(phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude));
    phase_ += step;
    // The pitch is below half the rate, so step is under 0.5 and one subtraction is enough. The
    // phase carries into the next note until Restart().
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace korvaldo::platform
