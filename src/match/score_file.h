// KORVALDO.SCR, the match totals: one line of three 16-bit numbers, the draws
// (aborted games included), WHITE's wins and BLACK's wins.
#pragma once

#include <array>
#include <string>

namespace korvaldo::match {

inline constexpr const char* kScoreFileName = "KORVALDO.SCR";

// [0] draws, [1] WHITE wins, [2] BLACK wins.
using MatchTally = std::array<int, 3>;

// The most each total can reach: what the match line shows in its pictures
// ("TIE:######", "WHITE:####", "BLACK:####") within the 16-bit field. The
// totals stop counting there.
inline constexpr MatchTally kMaxTally = {32767, 9999, 9999};

[[nodiscard]] std::string WriteScoreFile(const MatchTally& tally);
// Reads the totals over tally in order; a failed field stops the read and
// keeps the totals read before it; a total outside 0..kMaxTally counts as 0.
// True when all three were read.
[[nodiscard]] bool ReadScoreFile(std::string text, MatchTally& tally);

}  // namespace korvaldo::match
