// What the commands of korvaldo-bench share in reading their arguments: their
// usage, a decimal number within bounds, and the search threads the
// environment asks for.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/thread_count.h"

namespace korvaldo::bench {

// Each command's usage: its synopsis, then what it does.
struct CommandUsage {
  std::string_view command;
  std::string_view synopsis;  // after "korvaldo-bench "
  std::string_view text;
};
inline constexpr CommandUsage kCommandUsage[] = {
    {"scores", "scores FILE...",
     "Prints both sides' move counts and static scores in each saved game (a file in\n"
     "the KORVALDO.TMP format).\n"},
    {"moves", "moves [--seed N] FILE...",
     "Lists the moves of the side to move in each saved game, in the order of a\n"
     "listing shuffled with the seed N (default 1).\n"},
    {"search", "search --level L [--seed N] [--depth D] [--threads N] [--literal] FILE...",
     "Prints the computer's choice in each saved game at level L (1 to 9), with its\n"
     "depth, value, evaluation count and speed: the ordered search the game plays,\n"
     "or with --literal the search in the listing's order; --depth stops it at depth\n"
     "D, and it runs on --threads threads (by default KORVALDO_THREADS, or every\n"
     "CPU).\n"},
    {"position", "position LOGFILE --game N --move K",
     "Writes on standard output, as a saved game (KORVALDO.TMP), game N of the\n"
     "record LOGFILE (KORVALDO.LOG, games counted from 1 at its top) after its move\n"
     "K (0: before the first).\n"},
    {"match",
     "match --white L --black L [--games N] [--board RxC] [--rook]\n"
     "                            [--think S] [--threads N] [--seed N] [--record FILE]\n"
     "                            [--times FILE]",
     "Plays the computer against itself: WHITE at level --white, BLACK at --black,\n"
     "--games games (default 2) on a board of ROWS x COLS (default 6x8), with the\n"
     "rook option under --rook, each search stopped after --think seconds and run\n"
     "on --threads threads; one line per game, then a summary. The same --seed\n"
     "(default 1) plays the same games. --record appends the games to FILE in the\n"
     "format of KORVALDO.LOG, --times each move's thinking time.\n"},
    {"tables", "tables DIR",
     "Writes in markdown the tables of what each level is worth and how long it\n"
     "thinks, from the matches scripts/strength.sh played into DIR.\n"},
};

// The usage of one command, with what it does when `describe`; or (for a
// command that is none of them) the synopsis of every command.
inline void PrintUsage(std::FILE* out, std::string_view command, bool describe) {
  for (const CommandUsage& u : kCommandUsage) {
    if (u.command == command) {
      std::fprintf(out, "usage: korvaldo-bench %.*s\n", static_cast<int>(u.synopsis.size()),
                   u.synopsis.data());
      if (describe) std::fwrite(u.text.data(), 1, u.text.size(), out);
      return;
    }
  }
  const char* lead = "usage: ";
  for (const CommandUsage& u : kCommandUsage) {
    std::fprintf(out, "%skorvaldo-bench %.*s\n", lead, static_cast<int>(u.synopsis.size()),
                 u.synopsis.data());
    lead = "       ";
  }
  std::fputs("korvaldo-bench COMMAND --help says what a command does.\n", out);
}

// A decimal number from lo to hi, digits only; nothing otherwise (a number
// too large for any field too).
inline std::optional<long long> ParseNumber(std::string_view text, long long lo, long long hi) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, v);
  if (error != std::errc() || stop != end || v < lo || v > hi) return std::nullopt;
  return v;
}

// The threads of a search without --threads: KORVALDO_THREADS (1 to 1024),
// else every CPU the process may run on. A KORVALDO_THREADS that is no such
// number ends the command with its message (status 2).
inline int ThreadsFromEnvironment() {
  const engine::ThreadCount t = engine::ThreadsFromEnvironment();
  if (!t.error.empty()) {
    std::fprintf(stderr, "korvaldo-bench: %s\n", t.error.c_str());
    std::exit(2);
  }
  return t.threads;
}

}  // namespace korvaldo::bench
