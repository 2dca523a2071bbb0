// The note queue on a virtual clock: tones and tunes in order, "notes queued"
// from the queue's own timeline, gaps when it ran empty, and what the outputs
// are told.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace korvaldo::platform {
namespace {

// An output that writes down what it was told.
struct Log final : SoundOutput {
  explicit Log(std::vector<std::string>& lines) : lines(lines) {}
  void Note(double hz, double seconds) override {
    lines.push_back("note " + std::to_string(std::lround(hz)) + " " +
                    std::to_string(std::lround(seconds * 1000)) + "ms");
  }
  void Gap(double seconds) override {
    lines.push_back("gap " + std::to_string(std::lround(seconds * 1000)) + "ms");
  }
  std::vector<std::string>& lines;
};

struct QueueWorld {
  VirtualClock clock;
  Sound sound{clock};
};

TEST(Sound, ToneLastsItsTicksOnTheClock) {
  QueueWorld w;
  const double start = w.clock.Monotonic();
  w.sound.Tone(440, 18.2);  // one second
  EXPECT_EQ(w.sound.NotesQueued(), 1);
  EXPECT_DOUBLE_EQ(w.sound.QueueEnd(), start + 1.0);
  w.clock.Advance(0.999);
  EXPECT_EQ(w.sound.NotesQueued(), 1);
  w.clock.AdvanceTo(start + 1.0);
  EXPECT_EQ(w.sound.NotesQueued(), 0);
  EXPECT_DOUBLE_EQ(w.sound.QueueEnd(), w.clock.Monotonic());
}

TEST(Sound, TonesAndTunesDrainInOrderWithoutAnyOutput) {
  QueueWorld w;
  const double start = w.clock.Monotonic();
  w.sound.Tone(2000, 0.5);
  w.sound.Tone(0, 0.1);
  w.sound.Play("MBMLT255L64O3C>C<C>C<C>C<C>C<C");
  ASSERT_EQ(w.sound.NotesQueued(), 11);
  const double expectedEnd = start + 0.6 / kTicksPerSecond + 9 * 240.0 / (64 * 255);
  EXPECT_NEAR(w.sound.QueueEnd(), expectedEnd, 1e-9);
  EXPECT_NEAR(w.sound.NextChange(), start + 0.5 / kTicksPerSecond, 1e-9);

  // Waiting from one change to the next, as the callers do, takes one step per note.
  int steps = 0;
  while (w.sound.NotesQueued() > 0) {
    const int before = w.sound.NotesQueued();
    w.clock.AdvanceTo(w.sound.NextChange());
    EXPECT_EQ(w.sound.NotesQueued(), before - 1);
    ++steps;
  }
  EXPECT_EQ(steps, 11);
  EXPECT_NEAR(w.clock.Monotonic(), expectedEnd, 1e-9);
  EXPECT_DOUBLE_EQ(w.sound.NextChange(), w.clock.Monotonic());
}

TEST(Sound, ANoteQueuedWhilePlayingWaitsForTheOneBefore) {
  QueueWorld w;
  const double start = w.clock.Monotonic();
  w.sound.Tone(440, 18.2);
  w.clock.Advance(0.5);
  w.sound.Tone(880, 18.2);
  EXPECT_EQ(w.sound.NotesQueued(), 2);
  EXPECT_DOUBLE_EQ(w.sound.NextChange(), start + 1.0);
  EXPECT_DOUBLE_EQ(w.sound.QueueEnd(), start + 2.0);
}

TEST(Sound, OutputsHearEveryNoteAndTheGapsWhenTheQueueRanEmpty) {
  QueueWorld w;
  std::vector<std::string> a, b;
  w.sound.AddOutput(std::make_unique<Log>(a));
  w.sound.AddOutput(nullptr);  // no device: nothing is added
  w.sound.AddOutput(std::make_unique<Log>(b));
  w.clock.Advance(100);  // the first note has no gap before it, however late it comes
  w.sound.Tone(440, 9.1);
  w.sound.Tone(0, 1.82);
  w.clock.Advance(0.2);       // still playing: no gap
  w.sound.Play("MST120L4A");  // the queue now ends 1.1 s after the first note began
  w.clock.Advance(10);
  w.sound.Tone(50, 0.1);  // 10.2 s after the first note: 9.1 s of silence before it
  EXPECT_DOUBLE_EQ(w.sound.QueueEnd(), w.clock.Monotonic() + 0.1 / kTicksPerSecond);
  const std::vector<std::string> expected = {"note 440 500ms", "note 0 100ms", "note 880 375ms",
                                             "note 0 125ms",   "gap 9100ms",   "note 50 5ms"};
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

TEST(Sound, EmptyAndInvalidNotesAreDroppedAndStrangePitchesRest) {
  QueueWorld w;
  std::vector<std::string> log;
  w.sound.AddOutput(std::make_unique<Log>(log));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double ticks : {0.0, -1.0, nan, inf}) w.sound.Tone(440, ticks);
  w.sound.Play("");
  EXPECT_EQ(w.sound.NotesQueued(), 0);
  for (double hz : {-5.0, nan, inf}) w.sound.Tone(hz, 1.82);
  EXPECT_EQ(w.sound.NotesQueued(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"note 0 100ms", "note 0 100ms", "note 0 100ms"}));
}

TEST(SquareWave, ManyShortNotesAddUpToTheirTotalLength) {
  SquareWave wave;
  std::vector<std::int16_t> samples;
  const double seconds = 0.1 / kTicksPerSecond;  // 242.3 samples each
  for (int i = 0; i < 1000; ++i) wave.Note(i % 2 ? 0 : 440, seconds, samples);
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::llround(1000 * seconds * 44100)));
}

TEST(SquareWave, PitchesAboveHalfTheRateAreSilent) {
  SquareWave wave;
  std::vector<std::int16_t> samples;
  wave.Note(30000, 0.01, samples);
  ASSERT_EQ(samples.size(), 441u);
  for (std::int16_t s : samples) ASSERT_EQ(s, 0);
}

}  // namespace
}  // namespace korvaldo::platform
