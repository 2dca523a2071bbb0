// KORVALDO.SCR, the match totals: one line of three 16-bit numbers, the draws
// (aborted games included), WHITE's wins and BLACK's wins.
#pragma once

#include <array>
#include <string>

namespace korvaldo::match {

inline constexpr const char* kScoreFileName = "KORVALDO.SCR";

// [0] draws, [1] WHITE wins, [2] BLACK wins.
using MatchTally = std::array<int, 3>;

[[nodiscard]] std::string WriteScoreFile(const MatchTally& tally);
// Reads the totals over tally in order; a failed field stops the read and
// keeps the totals read before it. True when all three were read.
[[nodiscard]] bool ReadScoreFile(std::string text, MatchTally& tally);

}  // namespace korvaldo::match
