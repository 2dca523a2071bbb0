// The note queue and its timeline.
#include "platform/sound.h"

#include <algorithm>

#include "platform/music.h"

namespace korvaldo::platform {

void Sound::AddOutput(std::unique_ptr<SoundOutput> output) {
  if (output) outputs_.push_back(std::move(output));
}

void Sound::Queue(double hz, double seconds) {
  if (seconds <= 0) return;
  const double now = clock_.Monotonic();
  std::erase_if(noteEnds_, [now](double end) { return end <= now; });
  if (queueEnd_ < now) {
    for (auto& out : outputs_) out->Gap(now - queueEnd_);
    queueEnd_ = now;
  }
  queueEnd_ += seconds;
  noteEnds_.push_back(queueEnd_);
  for (auto& out : outputs_) out->Note(hz, seconds);
}

void Sound::Tone(double hz, double ticks) { Queue(hz, ticks / kTicksPerSecond); }

void Sound::Play(std::string_view music) {
  for (const MusicNote& note : ParseMusic(music)) Queue(note.hz, note.seconds);
}

int Sound::NotesQueued() const {
  const double now = clock_.Monotonic();
  return static_cast<int>(std::count_if(noteEnds_.begin(), noteEnds_.end(),
                                        [now](double end) { return end > now; }));
}

double Sound::NextChange() const {
  const double now = clock_.Monotonic();
  double next = queueEnd_ > now ? queueEnd_ : now;
  for (double end : noteEnds_) {
    if (end > now) next = std::min(next, end);
  }
  return next;
}

double Sound::QueueEnd() const { return std::max(queueEnd_, clock_.Monotonic()); }

}  // namespace korvaldo::platform
