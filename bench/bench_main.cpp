// korvaldo-bench: the headless analysis command. Reads saved games
// (KORVALDO.TMP files) and prints, one record per file, both sides' listed
// moves and static scores, the listed moves of the side to move, or what the
// computer's search (the ordered one the game plays, on as many threads as
// --threads gives, by default KORVALDO_THREADS, or every CPU it may run on;
// with --literal, the search in the listing's order, on one thread) chooses
// and how fast it gets there. Or writes, from the record of every game
// (KORVALDO.LOG), the saved game of the moment after a move of a recorded
// game.
//
//   korvaldo-bench scores FILE...
//   korvaldo-bench moves [--seed N] FILE...
//   korvaldo-bench search --level L [--seed N] [--depth D] [--threads N] [--literal] FILE...
//   korvaldo-bench position LOGFILE --game N --move K
//   korvaldo-bench match --white L --black L [--games N] [--board RxC] [--rook]
//                        [--think S] [--threads N] [--seed N] [--record FILE]
//                        [--times FILE]
//   korvaldo-bench tables DIR
//
// match plays the computer against itself (bench_match.h); tables makes the
// strength tables from the matches scripts/strength.sh plays
// (strength_tables.h). --help, alone or after a command, prints the usage on
// standard output.
//
// A file that cannot be read, is not a regular file, is damaged or holds a
// board size out of range is reported on stderr; the other files are still
// processed and the exit status is 2. A record that cannot be followed to the
// move asked for is reported on stderr, with status 2; so are an option value
// out of range (which is named), an output that cannot be written and a
// failure to get memory. The record is read as a stream, one game at a time.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_args.h"
#include "bench_match.h"
#include "engine/evaluate.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "engine/thread_count.h"
#include "match/game_record.h"
#include "match/record_stream.h"
#include "match/saved_game.h"
#include "platform/data_file.h"
#include "rules/board.h"
#include "rules/movegen.h"
#include "strength_tables.h"

namespace {

using namespace korvaldo;
using bench::ParseNumber;

constexpr int kExitUsage = 2;
constexpr int kExitBadFile = 2;

struct Options {
  std::string command;
  bool help = false;  // --help: the command's usage, and nothing else
  int level = 0;
  std::uint64_t seed = 1;
  int depth = 0;
  int game = 0;          // position: the game's place in the log, from 1
  int move = -1;         // position: after this move (0: before the first)
  int threads = 0;       // search: 0 is KORVALDO_THREADS, or every CPU
  bool literal = false;  // search: in the listing's order
  std::vector<std::string> files;
};

// The options; on a fault, nothing, with error saying what is wrong (empty
// when the usage alone says it).
std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
  if (argc < 2) return std::nullopt;
  Options o;
  o.command = argv[1];
  if (o.command == "--help") {
    o.command.clear();
    o.help = true;
    return o;
  }
  if (o.command != "scores" && o.command != "moves" && o.command != "search" &&
      o.command != "position") {
    error = "there is no command " + o.command;
    return std::nullopt;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      o.help = true;
      return o;
    }
    // The option's number, from lo to hi; what it is is said in the error.
    const auto value = [&](long long lo, long long hi,
                           const char* what) -> std::optional<long long> {
      const std::string range =
          std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi);
      if (i + 1 >= argc) {
        error = std::string(arg) + " takes " + range;
        return std::nullopt;
      }
      const std::string_view text = argv[++i];
      const std::optional<long long> v = ParseNumber(text, lo, hi);
      if (!v)
        error = std::string(arg) + " takes " + range + "; \"" + std::string(text) + "\" is not one";
      return v;
    };
    if (arg == "--level" && o.command == "search") {
      const auto v = value(1, 9, "a level");
      if (!v) return std::nullopt;
      o.level = static_cast<int>(*v);
    } else if (arg == "--depth" && o.command == "search") {
      const auto v = value(1, engine::kMaxSearchDepth, "a depth");
      if (!v) return std::nullopt;
      o.depth = static_cast<int>(*v);
    } else if (arg == "--game" && o.command == "position") {
      const auto v = value(1, 999'999'999, "a game's place in the record");
      if (!v) return std::nullopt;
      o.game = static_cast<int>(*v);
    } else if (arg == "--move" && o.command == "position") {
      const auto v = value(0, 32767, "a move number");
      if (!v) return std::nullopt;
      o.move = static_cast<int>(*v);
    } else if (arg == "--threads" && o.command == "search") {
      const auto v = value(1, engine::kMaxThreads, "a number of threads");
      if (!v) return std::nullopt;
      o.threads = static_cast<int>(*v);
    } else if (arg == "--literal" && o.command == "search") {
      o.literal = true;
    } else if (arg == "--seed" && o.command != "scores" && o.command != "position") {
      const auto v = value(0, 999'999'999'999'999'999LL, "a seed");
      if (!v) return std::nullopt;
      o.seed = static_cast<std::uint64_t>(*v);
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "the " + o.command + " command has no option " + std::string(arg);
      return std::nullopt;
    } else {
      o.files.emplace_back(arg);
    }
  }
  if (o.files.empty() || (o.command == "search" && o.level == 0)) return std::nullopt;
  if (o.command == "position" && (o.files.size() != 1 || o.game == 0 || o.move < 0)) {
    return std::nullopt;
  }
  return o;
}

struct Game {
  rules::BoardShape shape;
  rules::Position position;
  int sideToMove = rules::kWhite;
};

// Reads a saved game; on failure says why on stderr, naming the file. Only
// a regular file is read, and no more of it than any saved game takes, as the
// game reads one: a FIFO, a device or a directory is refused.
std::optional<Game> Load(const std::string& file) {
  std::optional<std::string> text = platform::ReadWholeFile(file);
  if (!text) {
    const std::string why = platform::ReadFailureText(file, errno);
    std::fprintf(stderr, "korvaldo-bench: %s: %s\n", file.c_str(), why.c_str());
    return std::nullopt;
  }
  match::SavedGame saved;
  const bool whole = match::ReadSavedGame(std::move(*text), saved);
  const bool sizeValid =
      saved.boardRows >= rules::kMinBoardRows && saved.boardRows <= rules::kMaxBoardRows &&
      saved.boardCols >= rules::kMinBoardCols && saved.boardCols <= rules::kMaxBoardCols;
  if (!whole || !sizeValid) {
    // The reader stops at the first bad field; a size outside the range is one.
    std::fprintf(stderr, "korvaldo-bench: %s: %s\n", file.c_str(),
                 sizeValid ? "damaged saved game"
                           : "damaged saved game or board size out of range "
                             "(4..6 rows by 6..8 columns)");
    return std::nullopt;
  }
  Game g;
  g.shape = {saved.boardRows, saved.boardCols, saved.rookOption, false};
  g.position = saved.gamePosition;
  g.sideToMove = saved.sideToMove;
  return g;
}

void Scores(const std::string& file, const Game& g) {
  rules::Plies plies;
  rules::Rng rng(1);  // the counts do not depend on the listing order
  const engine::SideScores s = engine::ScoreSides(g.shape, plies, rng, g.position, g.sideToMove);
  std::printf("file=%s mobility1=%d mobility2=%d score1=%d score2=%d\n", file.c_str(),
              s.mobility[1], s.mobility[2], s.score[1], s.score[2]);
}

void Moves(const std::string& file, const Game& g, std::uint64_t seed) {
  rules::Plies plies;
  rules::Rng rng(seed);
  rules::SetUpPlies(g.shape, plies, g.position, g.sideToMove);
  const int n = rules::GenerateMoves(g.shape, plies, 1, rng);
  std::printf("file=%s count=%d\n", file.c_str(), n);
  for (int i = 1; i <= n; ++i) {
    const rules::Move& m = plies.moveList[1][i];
    std::printf("%d,%d %d,%d %d,%d\n", m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(),
                m.PunchCol());
  }
}

// The threads of the search: --threads, else the environment's.
int ThreadsFor(const Options& o) {
  return o.threads > 0 ? o.threads : bench::ThreadsFromEnvironment();
}

void SearchFile(const std::string& file, const Game& g, const Options& o,
                engine::SearchPool& pool) {
  rules::Plies plies;
  rules::Rng rng(o.seed);
  engine::SearchState s;
  s.level = o.level;
  s.depthLimit = o.depth;
  engine::ClearSearchResult(s);
  rules::LoadPosition(g.shape, plies, g.position, g.sideToMove);
  const auto start = std::chrono::steady_clock::now();
  if (!o.literal) {
    engine::SearchObserver quiet;
    pool.SearchOrdered(g.shape, plies, rng, s, quiet);
  } else {
    engine::NullHooks hooks;
    engine::FastSearchBestMove(g.shape, plies, rng, s, hooks);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto& f = s.chosenMove.field;
  const double perSecond = seconds > 0 ? static_cast<double>(s.evalCount) / seconds : 0;
  std::printf(
      "file=%s maxdepth=%d depth=%d evals=%lld move=%d,%d,%d,%d,%d,%d,%d score=%d best=%d "
      "seconds=%.3f evals_per_s=%.0f\n",
      file.c_str(), s.maxDepth, s.completedDepth, static_cast<long long>(s.evalCount), f[0], f[1],
      f[2], f[3], f[4], f[5], f[6], s.chosenScore, s.plyBest[1], seconds, perSecond);
}

// Writes the saved game of the moment after move K of game N of the log.
int Position(const std::string& file, int gameIndex, int move) {
  const auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "korvaldo-bench: %s: %s\n", file.c_str(), why.c_str());
    return kExitBadFile;
  };
  const match::FoundGame found = match::FindRecordedGame(file, static_cast<std::size_t>(gameIndex));
  if (!found.problem.empty()) return fail(found.problem);
  if (!found.record) {
    return fail(match::NoSuchGameText(found.count, static_cast<std::size_t>(gameIndex)));
  }
  const match::GameRecord& record = *found.record;
  const match::Replay replay = match::ReplayGame(record);
  const std::string game =
      "game " + std::to_string(gameIndex) + " (line " + std::to_string(record.line) + ")";
  // states[i] is the game after move first + i.
  const int first = replay.states.front().moveNumber - 1;
  const int last = first + static_cast<int>(replay.states.size()) - 1;
  if (move < first) {
    return fail(game + " is recorded from move " + std::to_string(first) + " on");
  }
  if (move > last) {
    if (!replay.error.empty()) {
      return fail(game + " cannot be followed past move " + std::to_string(last) + ": " +
                  replay.error);
    }
    return fail(game + " ends after move " + std::to_string(last));
  }
  const std::string out =
      match::WriteSavedGame(replay.states[static_cast<std::size_t>(move - first)]);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "korvaldo-bench: cannot write the output: %s\n", std::strerror(errno));
    return kExitBadFile;
  }
  return 0;
}

int Main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "match") {
    return bench::RunMatchCommand(argc - 2, argv + 2);
  }
  if (argc >= 2 && std::string_view(argv[1]) == "tables") {
    if (std::find(argv + 2, argv + argc, std::string_view("--help")) != argv + argc) {
      bench::PrintUsage(stdout, "tables", true);
      return std::fflush(stdout) == 0 ? 0 : kExitBadFile;
    }
    return bench::RunTablesCommand(argc - 2, argv + 2);
  }
  std::string error;
  const std::optional<Options> options = ParseArgs(argc, argv, error);
  if (!options) {
    if (!error.empty()) std::fprintf(stderr, "korvaldo-bench: %s\n", error.c_str());
    bench::PrintUsage(stderr, argc >= 2 ? argv[1] : "", false);
    return kExitUsage;
  }
  if (options->help) {
    bench::PrintUsage(stdout, options->command, true);
    return std::fflush(stdout) == 0 ? 0 : kExitBadFile;
  }
  if (options->command == "position") {
    return Position(options->files[0], options->game, options->move);
  }
  int status = 0;
  // The workers start once, for every file (the literal order's search
  // needs none).
  const bool search = options->command == "search" && !options->literal;
  engine::SearchPool pool(search ? ThreadsFor(*options) : 1);
  for (const std::string& file : options->files) {
    const std::optional<Game> g = Load(file);
    if (!g) {
      status = kExitBadFile;
      continue;
    }
    if (options->command == "scores") {
      Scores(file, *g);
    } else if (options->command == "moves") {
      Moves(file, *g, options->seed);
    } else {
      SearchFile(file, *g, *options, pool);
    }
    std::fflush(stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "korvaldo-bench: cannot write the output: %s\n", std::strerror(errno));
    return kExitBadFile;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("korvaldo-bench: out of memory\n", stderr);
    return kExitBadFile;
  }
}
