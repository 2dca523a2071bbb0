// The music-string parser: pitches, lengths and articulation, the two tunes
// the game plays, and strings that are malformed or out of range.
#include "platform/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace korvaldo::platform {
namespace {

struct PitchCase {
  const char* music;
  double hz;
};

TEST(ParseMusic, PitchesFollowTheEqualTemperedScaleWithMiddleCStartingOctave3) {
  const PitchCase cases[] = {
      {"O3A", 440.0},     {"O3C", 261.6256},    {"O2A", 220.0},     {"O4A", 880.0},
      {"A", 880.0},       {"O0C", 32.7032},     {"O6B", 3951.0664}, {"O3C#", 277.1826},
      {"O3C+", 277.1826}, {"O3D-", 277.1826},   {"O3C-", 246.9417}, {"O3G#", 415.3047},
      {"O3B#", 523.2511}, {"N37", 261.6256},    {"N46", 440.0},     {"N1", 32.7032},
      {"N84", 3951.0664}, {"N99", 3951.0664},   {"O3>A", 880.0},    {"O3<A", 220.0},
      {"O6>A", 3520.0},   {"O0<A", 55.0},       {"O9A", 3520.0},    {"o3a", 440.0},
      {" O 3 A ", 440.0}, {"O3 C #", 277.1826},
  };
  for (const auto& c : cases) {
    const auto notes = ParseMusic(std::string("ML") + c.music);
    ASSERT_EQ(notes.size(), 1u) << c.music;
    EXPECT_NEAR(notes[0].hz, c.hz, c.hz * 1e-6) << c.music;
  }
}

struct TimingCase {
  std::string music;
  std::vector<MusicNote> notes;  // hz 1 stands for "some pitch", 0 for a rest
};

TEST(ParseMusic, LengthsTempoDotsAndArticulation) {
  const TimingCase cases[] = {
      {"T120L4C", {{1, 0.4375}, {0, 0.0625}}},  // normal: 7/8 then a rest
      {"MNT120L4C", {{1, 0.4375}, {0, 0.0625}}},
      {"MLT120L4C", {{1, 0.5}}},
      {"MST120L4C", {{1, 0.375}, {0, 0.125}}},
      {"MLT120C8", {{1, 0.25}}},
      {"MLT120L8C4C", {{1, 0.5}, {1, 0.25}}},  // a length after a note is for that note only
      {"MLT120C.", {{1, 0.75}}},
      {"MLT120C8.", {{1, 0.375}}},
      {"MLT120C..", {{1, 1.125}}},
      {"MLT60L1C", {{1, 4.0}}},
      {"MST120P4", {{0, 0.5}}},  // pauses are never split
      {"T120P8.", {{0, 0.375}}},
      {"T120L2N0", {{0, 1.0}}},
      {"MLT120N37.", {{1, 0.75}}},
      {"MLT255L64C", {{1, 240.0 / (64 * 255)}}},
      // Out of range: clamped.
      {"MLT10L4C", {{1, 240.0 / (4 * 32)}}},
      {"MLT999L4C", {{1, 240.0 / (4 * 255)}}},
      {"MLT120L0C", {{1, 2.0}}},
      {"MLT120L100C", {{1, 240.0 / (64 * 120)}}},
      {"MLT120C0", {{1, 2.0}}},
      {"MLT120C99", {{1, 240.0 / (64 * 120)}}},
      {"T120P0", {{0, 2.0}}},
      {"MLT120C" + std::string(20, '.'),
       {{1, 0.5 * std::pow(1.5, 8)}}},  // at most eight dots count
      // Without their numbers, commands are skipped.
      {"MLT120TL8C", {{1, 0.25}}},
      {"MLT120L8OC", {{1, 0.25}}},
      {"MLT120PC", {{1, 0.5}}},
      {"MLT120NC", {{1, 0.5}}},
      // "M" before an unknown letter, "L" without its number, stray characters.
      {"MXLT120YZC%", {{1, 0.4375}, {0, 0.0625}}},
  };
  for (const auto& c : cases) {
    const auto notes = ParseMusic(c.music);
    ASSERT_EQ(notes.size(), c.notes.size()) << c.music;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].hz > 0, c.notes[i].hz > 0) << c.music << " entry " << i;
      EXPECT_NEAR(notes[i].seconds, c.notes[i].seconds, 1e-9) << c.music << " entry " << i;
    }
  }
}

TEST(ParseMusic, TheEndOfGameTuneAlternatesMiddleCAndTheCAbove) {
  const auto notes = ParseMusic("MBMLT255L64O3C>C<C>C<C>C<C>C<C");
  ASSERT_EQ(notes.size(), 9u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].hz, i % 2 == 0 ? 261.6256 : 523.2511, 1e-3) << i;
    EXPECT_NEAR(notes[i].seconds, 0.0147059, 1e-6) << i;
  }
}

TEST(ParseMusic, TheAbortTuneRunsDownFromGSharpToMiddleC) {
  const double expected[] = {415.3047, 391.9954, 369.9944, 349.2282, 329.6276, 293.6648, 261.6256};
  const auto notes = ParseMusic("MBMLT255L64O3G#GF#FEDC");
  ASSERT_EQ(notes.size(), std::size(expected));
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].hz, expected[i], 1e-3) << i;
    EXPECT_NEAR(notes[i].seconds, 0.0147059, 1e-6) << i;
  }
}

TEST(ParseMusic, StringsWithoutNotesGiveNothing) {
  for (const char* music : {"", "   ", "MB", "MF", "ML", "M", "MZ", "T", "T120", "L", "O", "N", "P",
                            "XYZ", "#+-.", "<<<>>>", "=X;"}) {
    EXPECT_TRUE(ParseMusic(music).empty()) << music;
  }
}

TEST(ParseMusic, AnyStringGivesFiniteNotesOfPositiveLength) {
  // A deterministic stream of strings over the notation's alphabet and a few
  // strangers, with runs of digits long enough to overflow.
  const std::string alphabet = "ABCDEFGLMNOPST<>#+-.0123456789 xz;=\t";
  std::uint64_t state = 88172645463325252ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 5000; ++round) {
    std::string music;
    const int length = static_cast<int>(next() % 48);
    for (int i = 0; i < length; ++i) {
      if (next() % 16 == 0) {
        music += std::string(next() % 30 + 1, '9');
      } else {
        music += alphabet[next() % alphabet.size()];
      }
    }
    for (const MusicNote& note : ParseMusic(music)) {
      ASSERT_TRUE(std::isfinite(note.hz) && note.hz >= 0) << music;
      ASSERT_TRUE(std::isfinite(note.seconds) && note.seconds > 0 && note.seconds < 300) << music;
    }
  }
}

}  // namespace
}  // namespace korvaldo::platform
