/*
 * Turns a folder of played matches into three markdown tables on standard output: match results,
 * ladder ratings and thinking times. RunTablesCommand reads the plan, then the games of each
 * match, and stops with a message at the first bad file, before anything is printed. From there on
 * one index ties the data together: row i of the plan owns played[i], and the ladder's map leads
 * from a high level to that same i. Ratings and their intervals come from rating.h; the reading,
 * selecting and formatting are done here.
 */
#include "strength_tables.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rating.h"

namespace korvaldo::bench {

namespace {

// Also the status for wrong arguments and for output that cannot be flushed.
constexpr int kExitBad = 2;

// One match of the plan. Every field is filled from its line, so the defaults do not stand in for
// omitted columns.
struct Planned {
  std::string name;
  int high = 0;  // the level the row is about: its scores are this level's
  int low = 0;
  int rows = 6;
  int cols = 8;
  bool rook = false;
  int think = 0;
  int games = 0;
};

// One move's thinking time; the move number is kept so that the longest think can be traced to its
// place in the game.
struct Think {
  int move = 0;
  double seconds = 0;
};

// What the finished games of one match hold.
struct Played {
  Tally tally;  // the high level's
  int finished = 0;
  std::map<int, std::vector<Think>> thinks;            // by level, every move
  std::map<int, std::vector<double>> thinkingPerGame;  // by level, seconds a game
};

// Gives the matches in file order, or nullopt with error set at the first line that does not
// parse. A plan of nothing but comments and empty lines is valid and gives an empty list.
std::optional<std::vector<Planned>> ReadPlan(const std::string& dir, std::string& error) {
  std::ifstream in(dir + "/plan");
  if (!in) {
    error = dir + "/plan: cannot be read";
    return std::nullopt;
  }
  std::vector<Planned> plan;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before comments and empty lines are skipped, so that the number in a message is the
    // line's place in the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Planned p;
    std::string board;
    std::string moves;
    char x = 0;
    // The board is taken apart after the seven fields are read: "6x8" gives rows 6, x 'x' and cols
    // 8. A name with a slash is refused because the name becomes one folder under dir.
    if (!(fields >> p.name >> p.high >> p.low >> board >> moves >> p.think >> p.games) ||
        !(std::istringstream(board) >> p.rows >> x >> p.cols) || x != 'x' ||
        (moves != "rook" && moves != "king") || p.high < 1 || p.high > 9 || p.low < 1 ||
        p.low > 9 || p.games < 1 || p.name.find('/') != std::string::npos) {
      error = dir + "/plan: line " + std::to_string(number) +
              " is not NAME HIGH LOW RxC ROOK THINK GAMES";
      return std::nullopt;
    }
    p.rook = moves == "rook";
    plan.push_back(p);
  }
  return plan;
}

// The finished games of a match; false with a message for a damaged file.
bool ReadPlayed(const std::string& dir, const Planned& p, Played& out, std::string& error) {
  // A missing game does not end the loop, so games finished out of order still count.
  for (int g = 1; g <= p.games; ++g) {
    const std::string base = dir + "/" + p.name + "/game-" + std::to_string(g);
    std::ifstream result(base + ".out");
    if (!result) continue;  // not played yet, or cut short
    std::string line;
    int white = 0;
    int black = 0;
    // Starting at -1 makes a file without a summary line fail the check below: the sum stays -3,
    // not 1.
    int wins = -1;
    int draws = -1;
    int losses = -1;
    while (std::getline(result, line)) {
      int games = 0;
      if (std::sscanf(line.c_str(),
                      "summary games=%d white_level=%d black_level=%d wins=%d draws=%d losses=%d",
                      &games, &white, &black, &wins, &draws, &losses) == 6) {
        break;
      }
    }
    const bool highIsWhite = white == p.high && black == p.low;
    const bool highIsBlack = black == p.high && white == p.low;
    if (wins + draws + losses != 1 || wins < 0 || draws < 0 || losses < 0 ||
        !(highIsWhite || highIsBlack)) {
      error = base + ".out: holds no summary of one game between levels " + std::to_string(p.high) +
              " and " + std::to_string(p.low);
      return false;
    }
    // The summary's wins are taken as White's. In a 3 v 2 match, white_level=2 black_level=3 with
    // losses=1 is therefore a win for level 3.
    out.tally.wins += highIsWhite ? wins : losses;
    out.tally.losses += highIsWhite ? losses : wins;
    out.tally.draws += draws;
    ++out.finished;

    // Once a game counts, its times are required. The tally has already been changed here, so
    // after a false return out is partly filled and must not be used.
    std::ifstream times(base + ".times");
    if (!times) {
      error = base + ".times: cannot be read";
      return false;
    }
    std::map<int, double> gameThinking;
    while (std::getline(times, line)) {
      int game = 0;
      int move = 0;
      char side[8] = {};
      int level = 0;
      double seconds = 0;
      // The side is read just to get past it; %7s leaves room for the terminating zero in side[8].
      // An empty line matches no field and counts as damaged.
      if (std::sscanf(line.c_str(), "game=%d move=%d side=%7s level=%d think_s=%lf", &game, &move,
                      side, &level, &seconds) != 5 ||
          (level != p.high && level != p.low) || seconds < 0) {
        error = base + ".times: damaged line \"" + line + "\"";
        return false;
      }
      out.thinks[level].push_back({move, seconds});
      gameThinking[level] += seconds;
    }
    // Added after the whole file is read, so a game gives one total for each level that moved in
    // it.
    for (const auto& [level, seconds] : gameThinking) out.thinkingPerGame[level].push_back(seconds);
  }
  return true;
}

// Fewer decimals as times grow: 0.05 gives "0.0500", 2.5 gives "2.50" and 12.34 gives "12.3". The
// format is chosen before rounding, so 9.999 prints as "10.00".
std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, s < 0.1 ? "%.4f" : s < 10 ? "%.2f" : "%.1f", s);
  return text;
}

std::string Board(const Planned& p) {
  return std::to_string(p.rows) + " x " + std::to_string(p.cols) + (p.rook ? ", rook" : "");
}

// ReadPlan keeps low at 1 or more, so a ladder match has a high level of at least 2.
bool OnLadder(const Planned& p) {
  return p.rows == 6 && p.cols == 8 && !p.rook && p.low == p.high - 1;
}

}  // namespace

int RunTablesCommand(int argc, char** argv) {
  if (argc != 1) {
    std::fputs("usage: korvaldo-bench tables DIR\n", stderr);
    return kExitBad;
  }
  const std::string dir = argv[0];
  std::string error;
  const std::optional<std::vector<Planned>> plan = ReadPlan(dir, error);
  if (!plan) {
    std::fprintf(stderr, "korvaldo-bench: %s\n", error.c_str());
    return kExitBad;
  }
  std::vector<Played> played(plan->size());
  for (std::size_t i = 0; i < plan->size(); ++i) {
    if (!ReadPlayed(dir, (*plan)[i], played[i], error)) {
      std::fprintf(stderr, "korvaldo-bench: %s\n", error.c_str());
      return kExitBad;
    }
  }

  std::puts(
      "| match | board | thinking-time limit | level N scores | rating difference | 95 % interval "
      "|");
  std::puts("|---|---|---|---|---|---|");
  for (std::size_t i = 0; i < plan->size(); ++i) {
    const Planned& p = (*plan)[i];
    const Tally& t = played[i].tally;
    const Rating r = RatingDifference(t);
    // The temporary strings live until the whole printf call ends, which keeps their c_str()
    // pointers valid. A match with no finished game is printed too, so RatingDifference must
    // accept an empty tally.
    std::printf("| %d v %d | %s | %s | %d - %d - %d%s | %s | %s |\n", p.high, p.low,
                Board(p).c_str(), p.think > 0 ? (std::to_string(p.think) + " s").c_str() : "none",
                t.wins, t.draws, t.losses,
                played[i].finished < p.games ? (" (" + std::to_string(played[i].finished) + " of " +
                                                std::to_string(p.games) + " games)")
                                                   .c_str()
                                             : "",
                RatingText(r).c_str(), IntervalText(r).c_str());
  }

  // The ladder: 2 v 1, 3 v 2, ... while the rungs follow on.
  std::vector<Rating> steps;
  std::map<int, std::size_t> rung;  // high level -> plan row
  for (std::size_t i = 0; i < plan->size(); ++i) {
    // If the plan has two ladder matches for the same high level, the first one counts.
    if (OnLadder((*plan)[i]) && !rung.count((*plan)[i].high)) rung[(*plan)[i].high] = i;
  }
  int top = 1;
  // count() is asked first because rung[...] would insert a missing level as row 0. With rungs 2,
  // 3 and 5 the loop ends at top 3, and 5 v 4 gets no rating.
  while (rung.count(top + 1) && played[rung[top + 1]].finished > 0) {
    steps.push_back(RatingDifference(played[rung[top + 1]].tally));
    ++top;
  }
  const std::vector<Rating> ratings = ChainRatings(steps);
  std::puts("");
  std::puts("| level | rating | 95 % interval |");
  std::puts("|---|---|---|");
  for (int level = 1; level <= top; ++level) {
    // Relies on ChainRatings giving one more rating than there are steps, with level 1 first.
    const Rating& r = ratings[static_cast<std::size_t>(level - 1)];
    std::printf("| %d | %s | %s |\n", level, RatingText(r).c_str(),
                level == 1 ? "-" : IntervalText(r).c_str());
  }

  // Thinking times per level, from the ladder's games. A match's limit holds
  // both sides, so a level's times come only from its matches of the least
  // limit it played under: level 7's from 7 v 6 without a limit, not from
  // 8 v 7 under one, where it was cut short too.
  std::map<int, int> limit;  // level -> the least limit (0: none) of its matches
  for (const auto& [high, i] : rung) {
    const int think = (*plan)[i].think;
    for (const int level : {(*plan)[i].high, (*plan)[i].low}) {
      const auto known = limit.find(level);
      if (known == limit.end() || (think == 0) || (known->second != 0 && think < known->second)) {
        limit[level] = think;
      }
    }
  }
  std::map<int, std::vector<Think>> thinks;
  std::map<int, std::vector<double>> perGame;
  for (const auto& [high, i] : rung) {
    for (const auto& [level, list] : played[i].thinks) {
      // Decided per level, not per match: a limited 8 v 7 can supply level 8's times while level
      // 7's are left out. The lookup inserts nothing, since ReadPlayed accepts no levels but the
      // match's own two.
      if ((*plan)[i].think != limit[level]) continue;
      thinks[level].insert(thinks[level].end(), list.begin(), list.end());
    }
    for (const auto& [level, list] : played[i].thinkingPerGame) {
      if ((*plan)[i].think != limit[level]) continue;
      perGame[level].insert(perGame[level].end(), list.begin(), list.end());
    }
  }
  std::puts("");
  std::puts(
      "| level | thinking-time limit | mean think | 90th percentile | longest | at move | thinking "
      "per game | moves |");
  std::puts("|---|---|---|---|---|---|---|---|");
  for (const auto& [level, list] : thinks) {
    if (list.empty()) continue;
    std::vector<double> seconds;
    double total = 0;
    Think longest;
    for (const Think& t : list) {
      seconds.push_back(t.seconds);
      total += t.seconds;
      // The size test takes the first move even if it took 0 seconds, so the move shown is a real
      // one. On a tie the earlier entry stays.
      if (t.seconds > longest.seconds || seconds.size() == 1) longest = t;
    }
    double game = 0;
    for (const double s : perGame[level]) game += s;
    // The mean over the games in which the level moved; the 1 guards against dividing by zero.
    game /= static_cast<double>(std::max<std::size_t>(1, perGame[level].size()));
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%.1f min", game / 60.0);
    // A mean of 45 seconds prints as "45.0 s", one of 90 as "1.5 min".
    const std::string perGameText = game < 60 ? Seconds(game) + " s" : minutes;
    std::printf("| %d | %s | %s s | %s s | %s s | %d | %s | %zu |\n", level,
                limit[level] > 0 ? (std::to_string(limit[level]) + " s").c_str() : "none",
                Seconds(total / static_cast<double>(seconds.size())).c_str(),
                Seconds(Percentile(seconds, 0.9)).c_str(), Seconds(longest.seconds).c_str(),
                longest.move, perGameText.c_str(), seconds.size());
  }
  // Output may still sit in the buffer, so flushing here lets a failed write reach the exit
  // status.
  return std::fflush(stdout) == 0 ? 0 : kExitBad;
}

}  // namespace korvaldo::bench
