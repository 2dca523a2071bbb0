// The music macro notation: a music string becomes a list of notes and rests.
#pragma once

#include <string_view>
#include <vector>

namespace korvaldo::platform {

struct MusicNote {
  double hz = 0;       // 0 for a rest
  double seconds = 0;  // how long this entry takes
  friend bool operator==(const MusicNote&, const MusicNote&) = default;
};

// Parses the whole string; unknown or malformed commands are skipped.
// Articulation (ML, MN, MS) splits a note into its sounding part and a rest.
[[nodiscard]] std::vector<MusicNote> ParseMusic(std::string_view music);

}  // namespace korvaldo::platform
