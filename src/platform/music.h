// The music macro notation: a music string becomes a list of notes and rests.
//
// Commands (either case; blanks anywhere are ignored):
//   T n    tempo, n quarter notes per minute (32..255, default 120)
//   L n    length of the following notes, 1/n of a whole note (1..64, default 4)
//   O n    octave (0..6, default 4); every octave runs from C to B, octave 3
//          begins at middle C, so A of octave 3 is 440 Hz
//   > <    one octave up, one octave down (never past 6 or below 0)
//   A..G   a note of the current octave; # or + raises it a semitone, - lowers
//          it; a length may follow (C8), and dots (each one x1.5)
//   N n    note number n of the 84 (1 = C of octave 0, 37 = middle C); 0 is a rest
//   P n    a pause of 1/n of a whole note (1..64); dots may follow
//   ML     legato: each note sounds for its full length
//   MN     normal (default): each note sounds 7/8 of its length, then rests 1/8
//   MS     staccato: each note sounds 3/4 of its length, then rests 1/4
//   MB MF  background or foreground play; the queue always plays in the
//          background and callers wait for it where they need to
// Values out of range are clamped, a command without its number is skipped,
// and any other character is ignored, so every string gives a finite list.
#pragma once

#include <string_view>
#include <vector>

namespace korvaldo::platform {

struct MusicNote {
  double hz = 0;       // 0 for a rest
  double seconds = 0;  // how long this entry takes
  friend bool operator==(const MusicNote&, const MusicNote&) = default;
};

// The equal-tempered frequency of a note: octave 0..6, semitone 0 (C) .. 11 (B),
// with A of octave 3 at 440 Hz. Semitones outside 0..11 reach the next octaves.
[[nodiscard]] double NoteFrequency(int octave, int semitone);

// Parses the whole string. Articulation (MN, MS) splits a note into its
// sounding part and a rest.
[[nodiscard]] std::vector<MusicNote> ParseMusic(std::string_view music);

}  // namespace korvaldo::platform
