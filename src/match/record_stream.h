// One game of KORVALDO.LOG, found by reading the file as a stream: the
// records before it are let go as soon as they end, so that a log of any
// length needs no more memory than the game asked for. The replay and the
// analysis command read the log so.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "match/record_lines.h"

namespace korvaldo::match {

// A line of the log longer than this is read only as far as this; no record
// line comes near it (a header with a whole saved game is a few thousand
// characters).
inline constexpr std::size_t kLongestRecordLine = 64 * 1024;

struct FoundGame {
  std::optional<GameRecord> record;  // nothing when the log lacks the game
  std::size_t gameIndex = 0;         // the game's place in the log, from 1
  // The games of the log when it was read to its end: always when the game
  // is not found or the last one was asked for; 0 otherwise.
  std::size_t count = 0;
  // Why the log could not be read (platform::ReadFailureText); empty when it
  // was.
  std::string problem;
};

// Game `game` of the log at path, counted from 1 at the top of the file; 0
// asks for the last one. The log is read only from a regular file, opened
// without blocking, so that a FIFO or a device cannot hold the reader up or
// feed it without end. A read that fails part-way gives the problem and no
// game.
[[nodiscard]] FoundGame FindRecordedGame(const std::string& path, std::size_t game);

// What a log of `count` games says of the game it lacks: "holds 1 recorded
// game; there is no game 2".
[[nodiscard]] inline std::string NoSuchGameText(std::size_t count, std::size_t game) {
  return "holds " + std::to_string(count) + (count == 1 ? " recorded game" : " recorded games") +
         "; there is no game " + std::to_string(game);
}

}  // namespace korvaldo::match
