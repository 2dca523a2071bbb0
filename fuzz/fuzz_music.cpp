// Fuzz target for the music-string parser and the note queue that plays its
// notes. Any string must give a finite list of notes of sane pitch and length
// (values out of range are clamped, unknown characters ignored), and the queue
// must hold exactly those notes and drain when their time has passed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace {

namespace platform = korvaldo::platform;

// The lowest pitch is C flat of octave 0, the highest B sharp of octave 6.
const double kLowest = platform::NoteFrequency(0, -1);
const double kHighest = platform::NoteFrequency(6, 12);
// The longest entry: a whole note at the slowest tempo (32), with eight dots.
const double kLongest = 240.0 / 32 * std::pow(1.5, 8);
// The shortest: the rest after a sixty-fourth note at tempo 255 in normal play.
const double kShortest = 240.0 / (64 * 255) / 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view music(reinterpret_cast<const char*>(data), size);
  const std::vector<platform::MusicNote> notes = platform::ParseMusic(music);

  // Every character gives at most one note, which articulation splits in two.
  KORVALDO_FUZZ_CHECK(notes.size() <= 2 * size);
  double total = 0;
  for (const platform::MusicNote& n : notes) {
    KORVALDO_FUZZ_CHECK(n.hz == 0 || (n.hz >= kLowest * 0.999 && n.hz <= kHighest * 1.001));
    KORVALDO_FUZZ_CHECK(n.seconds >= kShortest * 0.999 && n.seconds <= kLongest * 1.001);
    total += n.seconds;
  }

  platform::VirtualClock clock;
  platform::Sound sound(clock);
  const double start = clock.Monotonic();
  sound.Play(music);
  KORVALDO_FUZZ_CHECK(sound.NotesQueued() == static_cast<int>(notes.size()));
  KORVALDO_FUZZ_CHECK(std::fabs(sound.QueueEnd() - start - total) <= 1e-6 * (1 + total));
  clock.AdvanceTo(sound.QueueEnd());
  KORVALDO_FUZZ_CHECK(sound.NotesQueued() == 0);
  return 0;
}
