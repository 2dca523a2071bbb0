// The headless match between two levels of the computer.
#include "bench_match.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bench_args.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/search_pool.h"
#include "match/game_record.h"
#include "platform/clock.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/endgame.h"
#include "rules/game_state.h"
#include "rules/movegen.h"

namespace korvaldo::bench {

namespace {

// Stands for every failure of the command, a file or an output that cannot be written as much as a
// bad argument.
constexpr int kExitUsage = 2;

// The sides' constants index the arrays here and below, so slot 0 of level stays unused. A level
// of 0 means the option was not given, since the parser accepts only 1 to 9.
struct MatchOptions {
  std::array<int, 3> level{0, 0, 0};  // [1] WHITE, [2] BLACK
  int games = 2;
  rules::BoardShape shape{6, 8, false, false};
  int thinkLimit = 0;  // seconds; 0: none
  int threads = 0;     // 0: the environment's
  std::uint64_t seed = 1;
  std::string record;  // empty: none
  std::string times;   // empty: none
  bool help = false;   // --help: the usage, and no match
};

// Says what is wrong with the arguments.
std::optional<MatchOptions> ParseMatchArgs(int argc, char** argv) {
  MatchOptions o;
  const auto fail = [](const std::string& why) -> std::optional<MatchOptions> {
    std::fprintf(stderr, "korvaldo-bench match: %s\n", why.c_str());
    return std::nullopt;
  };
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the argument after the option, whatever it looks like, and moves i onto it so that the
    // loop does not read it again as an option. Nothing comes back when the option is the last
    // argument.
    const auto text = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // A missing value and a malformed or out-of-range one both give nothing, so each caller needs
    // a single message for all three.
    const auto number = [&](long long lo, long long hi) -> std::optional<long long> {
      const std::optional<std::string_view> t = text();
      return t ? ParseNumber(*t, lo, hi) : std::nullopt;
    };
    // Returns before the check for both levels, so --help works alone; a bad argument standing
    // before it is still reported first.
    if (arg == "--help") {
      o.help = true;
      return o;
    }
    if (arg == "--white" || arg == "--black") {
      const auto v = number(1, 9);
      if (!v) return fail(std::string(arg) + " takes a level from 1 to 9");
      o.level[arg == "--white" ? 1 : 2] = static_cast<int>(*v);
    } else if (arg == "--games") {
      const auto v = number(1, 1'000'000);
      if (!v) return fail("--games takes a number of games from 1 to 1000000");
      o.games = static_cast<int>(*v);
    } else if (arg == "--board") {
      const std::optional<std::string_view> t = text();
      // The size is tested before any character is read. With exactly three characters, one digit
      // each side of the x, "6x8" passes, while "06x8" and "6X8" do not; the digits then become 6
      // and 8 by subtracting '0'.
      const bool ok = t && t->size() == 3 && (*t)[1] == 'x' && (*t)[0] >= '4' && (*t)[0] <= '6' &&
                      (*t)[2] >= '6' && (*t)[2] <= '8';
      if (!ok) return fail("--board takes ROWSxCOLS, 4 to 6 rows by 6 to 8 columns, as 6x8");
      o.shape.rows = (*t)[0] - '0';
      o.shape.cols = (*t)[2] - '0';
    } else if (arg == "--rook") {
      o.shape.rookOption = true;
    } else if (arg == "--think") {
      const auto v = number(1, 3600);
      if (!v) return fail("--think takes a whole number of seconds from 1 to 3600");
      o.thinkLimit = static_cast<int>(*v);
    } else if (arg == "--threads") {
      const auto v = number(1, 1024);
      if (!v) return fail("--threads takes a number from 1 to 1024");
      o.threads = static_cast<int>(*v);
    } else if (arg == "--seed") {
      const auto v = number(0, 999'999'999'999'999'999LL);
      // The upper bound, eighteen nines, fits in a long long, so the cast to the unsigned seed
      // loses nothing.
      if (!v) return fail("--seed takes a number from 0 to 999999999999999999");
      o.seed = static_cast<std::uint64_t>(*v);
    } else if (arg == "--record") {
      const std::optional<std::string_view> t = text();
      // An empty name is refused because an empty record means that no record is kept; the same
      // holds for --times.
      if (!t || t->empty()) return fail("--record takes the name of a file");
      o.record = std::string(*t);
    } else if (arg == "--times") {
      const std::optional<std::string_view> t = text();
      if (!t || t->empty()) return fail("--times takes the name of a file");
      o.times = std::string(*t);
    } else {
      return fail("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (o.level[1] == 0 || o.level[2] == 0) return fail("both --white and --black are needed");
  return o;
}

// Flushes standard output; false, with the reason on stderr, when what was
// printed cannot be written (a full disk, a closed output).
bool OutputWritten() {
  // Both tests are needed: the stream may have failed while an earlier printf emptied its buffer,
  // which leaves the error flag set even when this flush has nothing left to write and succeeds.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "korvaldo-bench match: cannot write the output: %s\n", std::strerror(errno));
  return false;
}

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The thinking-time limit as the game keeps it: from the deadline on, a
// search with a best move in hand stops with it.
struct LimitObserver final : engine::SearchObserver {
  SteadyClock::time_point deadline;
  // The move is tested first, so a search that has chosen nothing yet runs on past the deadline
  // until it has something to play. The abort flag outlives the search, which is why ChooseMove
  // clears it before the next one.
  void Poll(engine::SearchState& s) override {
    if (s.chosenMove.InUse() && SteadyClock::now() >= deadline) {
      s.stopReason = engine::StopReason::kTimeLimit;
      s.searchAbort = true;
    }
  }
};

// The computer's choice for the side to move, as its turn in the game makes
// it; how long it thought goes to `seconds`.
rules::Move ChooseMove(const MatchOptions& o, engine::SearchPool& pool, rules::Plies& plies,
                       rules::Rng& rng, engine::SearchState& s, const rules::GameState& g,
                       double& seconds) {
  // The same state serves every move of the match: an abort left by the last time limit, or the
  // last chosen move, would otherwise carry over into this search.
  s.searchAbort = false;
  engine::ClearSearchResult(s);
  s.level = o.level[static_cast<std::size_t>(g.sideToMove)];
  rules::LoadPosition(o.shape, plies, g.gamePosition, g.sideToMove);
  // The clock starts once the position is loaded and is read before the fallback below, so only
  // the search itself counts as thinking time.
  const SteadyClock::time_point start = SteadyClock::now();
  // Without a limit the deadline is the largest time point, which the clock does not reach, so
  // Poll needs no separate case for it.
  const SteadyClock::time_point deadline = o.thinkLimit > 0
                                               ? start + std::chrono::seconds(o.thinkLimit)
                                               : SteadyClock::time_point::max();
  LimitObserver observer;
  observer.deadline = deadline;
  pool.SearchOrdered(o.shape, plies, rng, s, observer);
  seconds = SecondsSince(start);
  if (!s.chosenMove.InUse()) {
    // The search chose nothing: the first move of a fresh listing, which is
    // in random order; when the listing is empty, one of the moves that punch
    // the square the piece leaves, as the game's turn does.
    rules::CopyPly(plies, 1);
    // Move lists count from 1, so the first listed move is at index 1 and n is the last valid
    // index.
    if (rules::GenerateMoves(o.shape, plies, 1, rng) > 0) {
      s.chosenMove = plies.moveList[1][1];
    } else if (const int n = rules::ListMovesPunchingTheSquareLeft(o.shape, g.gamePosition,
                                                                   g.sideToMove, plies.moveList[1]);
               n > 0) {
      s.chosenMove = plies.moveList[1][rng.RandomInt(n)];
    }
  }
  // Still not in use when both listings were empty; the caller must test it before playing it.
  return s.chosenMove;
}

// Sums over the whole match, one entry per side, whereas the longest time in GameOutcome covers
// both sides of a single game.
struct SideTimes {
  int moves = 0;
  double total = 0;
  double longest = 0;
};

struct GameOutcome {
  int winner = 0;
  int rounds = 0;
  int moves = 0;
  double longest = 0;
};

// The thinking time of every move, a line each, for the strength tables.
class TimesFile {
 public:
  // Opens for appending, so earlier lines in the file are kept. An empty path leaves file_ null
  // without a failure; a path that cannot be opened leaves it null with failed_ set.
  explicit TimesFile(const std::string& path)
      : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "a")), path_(path) {
    if (!path.empty() && file_ == nullptr) Fail();
  }
  ~TimesFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // The object owns the open file, and a copy would close it a second time.
  TimesFile(const TimesFile&) = delete;
  TimesFile& operator=(const TimesFile&) = delete;

  // False (with a message) once a line could not be written.
  bool Write(int game, int move, int side, int level, double seconds) {
    // A null file is a success when no path was given and a failure when the opening failed;
    // failed_ tells them apart.
    if (file_ == nullptr) return !failed_;
    // Each line is flushed at once, so a write error shows at the move that caused it and the
    // lines of a match cut short are already in the file.
    if (std::fprintf(file_, "game=%d move=%d side=%s level=%d think_s=%.6f\n", game, move,
                     side == rules::kWhite ? "WHITE" : "BLACK", level, seconds) < 0 ||
        std::fflush(file_) != 0) {
      Fail();
    }
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  void Fail() {
    // The message is printed once, however many writes follow the failure.
    if (!failed_)
      std::fprintf(stderr, "korvaldo-bench match: %s: cannot be written\n", path_.c_str());
    failed_ = true;
  }
  std::FILE* file_;
  std::string path_;
  bool failed_ = false;
};

// Appends by path and keeps no open file, so a record that cannot be written shows only at the
// first line, the header of the first game.
class Recorder {
 public:
  explicit Recorder(std::string path) : path_(std::move(path)) {}
  // False (with a message) once a line could not be written.
  bool Write(const std::string& line) {
    // With no path this reports success and writes nothing; after a failure it appends no more, so
    // the record has no gap followed by later lines.
    if (path_.empty() || failed_) return !failed_;
    if (!match::AppendRecordLine(path_, line)) {
      std::fprintf(stderr, "korvaldo-bench match: %s: cannot be written\n", path_.c_str());
      failed_ = true;
    }
    return !failed_;
  }

 private:
  std::string path_;
  bool failed_ = false;
};

// One game, from the empty board, as the match loop runs a computer-only game.
std::optional<GameOutcome> PlayOneGame(const MatchOptions& o, int gameNumber, int firstSide,
                                       engine::SearchPool& pool, rules::Plies& plies,
                                       rules::Rng& rng, engine::SearchState& s,
                                       std::array<SideTimes, 3>& times, Recorder& recorder,
                                       TimesFile& timesFile) {
  match::RecordHeader header;
  header.dateTime = platform::SystemClock().DateTimeText();
  header.boardRows = o.shape.rows;
  header.boardCols = o.shape.cols;
  header.rookOption = o.shape.rookOption;
  header.playerKind = {0, 2, 2};
  header.level = o.level[1];
  header.firstSide = firstSide;
  if (!recorder.Write(match::HeaderLine(header))) return std::nullopt;

  // The game state is new for each game, but rng, s and plies come from the caller and carry on. A
  // later game therefore depends on the ones before it: the third game of a seed comes only after
  // playing the first two.
  rules::GameState g;
  g.firstSide = firstSide;
  g.sideToMove = firstSide;
  GameOutcome out;
  double gameTime = 0;
  for (;;) {
    // Advanced before the side is known to have a move. If the opener is stuck after two moves,
    // the number has gone up three times and the round twice, while out.moves is 2.
    ++g.moveNumber;
    if (g.sideToMove == g.firstSide) ++g.roundNumber;
    const engine::SideScores scores =
        engine::ScoreSides(o.shape, plies, rng, g.gamePosition, g.sideToMove);
    // The check for a side without moves is given only g, so the fresh scores and move counts have
    // to be stored in it first.
    g.sideScore = scores.score;
    g.mobility = scores.mobility;
    rules::CheckNoMoveLoss(g);
    if (g.gameOver) break;

    const int side = g.sideToMove;
    double seconds = 0;
    const rules::Move m = ChooseMove(o, pool, plies, rng, s, g, seconds);
    SideTimes& t = times[static_cast<std::size_t>(side)];
    ++t.moves;
    t.total += seconds;
    t.longest = std::max(t.longest, seconds);
    out.longest = std::max(out.longest, seconds);
    if (!timesFile.Write(gameNumber, g.moveNumber, side, o.level[static_cast<std::size_t>(side)],
                         seconds)) {
      return std::nullopt;
    }
    // By now the turn is counted in the side's times and written to the times file, but it enters
    // neither the record nor out.moves.
    if (!m.InUse()) {
      // No listed move although the score found one: cannot happen; the
      // side loses rather than the match running on.
      g.gameOver = true;
      g.winner = rules::Opponent(side);
      break;
    }
    // The record keeps whole seconds, and the game's time is their sum.
    const double recorded = std::round(seconds);
    gameTime += recorded;
    if (!recorder.Write(match::MoveLine(o.shape, g.moveNumber, g.roundNumber, side, m, recorded))) {
      return std::nullopt;
    }
    // Scoring and searching work in the same plies, so the board is set up again from the game's
    // position before the move is made on it and copied back.
    rules::SetUpPlies(o.shape, plies, g.gamePosition, side);
    rules::MakeMove(o.shape, plies.board[1], side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                    m.PunchRow(), m.PunchCol());
    g.gamePosition = plies.board[1];
    rules::RecordPosition(g, g.gamePosition);
    ++out.moves;
    // The loop leaves for a finished game only at the test after scoring, so an end noted while
    // recording the position would take effect on the next pass, with the numbers already
    // advanced.
    g.sideToMove = rules::Opponent(side);
  }
  out.winner = g.winner;
  out.rounds = g.roundNumber;
  if (!recorder.Write(
          match::ResultLine(match::ResultText(g.winner, gameNumber, g.roundNumber, gameTime)))) {
    return std::nullopt;
  }
  return out;
}

// Any value that is neither side, such as a winner of 0, reads as DRAW.
const char* SideName(int side) {
  return side == rules::kWhite ? "WHITE" : side == rules::kBlack ? "BLACK" : "DRAW";
}

}  // namespace

int RunMatchCommand(int argc, char** argv) {
  const std::optional<MatchOptions> parsed = ParseMatchArgs(argc, argv);
  if (!parsed) {
    PrintUsage(stderr, "match", false);
    return kExitUsage;
  }
  const MatchOptions& o = *parsed;
  if (o.help) {
    PrintUsage(stdout, "match", true);
    return OutputWritten() ? 0 : kExitUsage;
  }
  // Made after the help is dealt with, since reading the environment can end the process on a bad
  // KORVALDO_THREADS. One pool serves every game.
  engine::SearchPool pool(o.threads > 0 ? o.threads : ThreadsFromEnvironment());
  const auto plies = std::make_unique<rules::Plies>();
  rules::Rng rng(o.seed);
  engine::SearchState s;
  Recorder recorder(o.record);
  TimesFile timesFile(o.times);
  // Stops before any game is played; the constructor has already printed the reason.
  if (timesFile.Failed()) return kExitUsage;
  std::array<SideTimes, 3> times{};
  std::array<int, 3> results{};  // [0] draws, [1] WHITE wins, [2] BLACK wins

  for (int n = 1; n <= o.games; ++n) {
    // Odd games are opened by WHITE: of three games, WHITE opens the first and third, BLACK the
    // second. An odd number of games thus gives WHITE one opening more.
    const int first = n % 2 == 1 ? rules::kWhite : rules::kBlack;
    const std::optional<GameOutcome> game =
        PlayOneGame(o, n, first, pool, *plies, rng, s, times, recorder, timesFile);
    // The writer that failed has already said why; the match ends here without a summary.
    if (!game) return kExitUsage;
    ++results[static_cast<std::size_t>(game->winner)];
    std::printf("game=%d opens=%s winner=%s rounds=%d moves=%d longest_think_s=%.3f\n", n,
                SideName(first), SideName(game->winner), game->rounds, game->moves, game->longest);
    // No game more is played for an output that takes nothing.
    if (!OutputWritten()) return kExitUsage;
  }
  // Counted from WHITE's side: results of {1, 3, 2} print as wins=3 draws=1 losses=2.
  std::printf("summary games=%d white_level=%d black_level=%d wins=%d draws=%d losses=%d\n",
              o.games, o.level[1], o.level[2], results[1], results[0], results[2]);
  for (const int side : {rules::kWhite, rules::kBlack}) {
    const SideTimes& t = times[static_cast<std::size_t>(side)];
    // The mean is taken over all the side's turns in the match, not over per-game means: four
    // turns totalling 1 second give 0.2500. A side that had no turn prints 0 instead of dividing
    // by zero.
    std::printf("%s level=%d moves=%d mean_think_s=%.4f longest_think_s=%.3f\n",
                side == rules::kWhite ? "white" : "black", o.level[static_cast<std::size_t>(side)],
                t.moves, t.moves > 0 ? t.total / t.moves : 0.0, t.longest);
  }
  return OutputWritten() ? 0 : kExitUsage;
}

}  // namespace korvaldo::bench
