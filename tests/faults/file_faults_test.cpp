// The data files when they cannot be written: a disk that fills up in the
// middle of each of the three writes (a file size limit stops a write part-way
// the way a full disk does), and KORVALDO.TMP, KORVALDO.SCR and KORVALDO.SET
// as symbolic links, and a record that cannot be written. The game goes on,
// says once for each file that it cannot be written, the previous files
// survive whole, and nothing is written through a link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/settings_file.h"
#include "platform/data_file.h"
#include "platform/key.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

// Totals of an earlier match.
constexpr const char* kTotals = " 3             12            4 \r\n";

// No file of this process may grow beyond the given size while it lives: a
// write that would pass it fails part-way, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  struct sigaction previousAction_ {};
};

// How often each of the texts comes into view in the frames the terminal
// shows: a text that stays on the screen for many frames counts once.
class Appearances {
 public:
  explicit Appearances(std::vector<std::string> texts)
      : texts_(std::move(texts)), count_(texts_.size(), 0), shown_(texts_.size(), false) {}
  void Watch(platform::ScriptedTerminal& terminal) {
    terminal.SetOnPresent([this](const platform::TextScreen& frame) {
      std::string screen;
      for (int row = 1; row <= platform::kScreenRows; ++row) screen += frame.RowText(row);
      for (std::size_t i = 0; i < texts_.size(); ++i) {
        const bool now = screen.find(texts_[i]) != std::string::npos;
        if (now && !shown_[i]) ++count_[i];
        shown_[i] = now;
      }
    });
  }
  [[nodiscard]] int Count(std::size_t i) const { return count_[i]; }

 private:
  std::vector<std::string> texts_;
  std::vector<int> count_;
  std::vector<bool> shown_;
};

// A game of 4 x 6 in its third round, WHITE to move.
std::string GameInProgress() {
  match::SavedGame g = SavedGameDiagram({"#.....",  //
                                         ".W....",  //
                                         "....B.",  //
                                         ".....#"},
                                        {rules::kWhite, rules::kWhite, 5, 3});
  g.gameTime = 42;
  g.sideTime = {0, 20, 22};
  return match::WriteSavedGame(g);
}

// The three files a quit in the middle of a game writes, as they would be
// written from the program's state at its end.
struct Written {
  std::string tmp, scr, set;
};
Written WhatTheProgramWrites(Scenario& s) {
  match::Program& p = s.Program();
  return {match::WriteSavedGame(match::SaveGameState(p.Game(), p.Shape(), p.Match().clocks)),
          match::WriteScoreFile(p.Match().matchTally),
          match::WriteSettingsFile(p.Settings(), p.Shape().flipRows)};
}

// The disk fills up while the quit sequence writes the saved game, the totals
// and the settings: each file is either the new one, when it fitted, or the
// previous one, whole; no partial or temporary file is left.
TEST(FileFaults, AFullDiskWhileQuittingKeepsEachPreviousFileWhole) {
  constexpr rlim_t kSettingsFit = 200;  // the totals and the settings fit, the saved game does not
  for (const rlim_t limit : {rlim_t{1}, kSettingsFit, RLIM_INFINITY}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.SCR", kTotals);
    s.Dir().Write("KORVALDO.TMP", GameInProgress());
    Written before{s.Dir().Read("KORVALDO.TMP"), kTotals, kHumanAgainstComputer};
    std::optional<FileSizeLimit> full;
    bool slower = false;
    s.onLook = [&] {
      // After a move of each side, the pace delay goes up (the settings
      // change); then the disk fills and the player quits.
      if (s.Program().Game().moveNumber < 7 || !s.Program().Session().clockRunning) return true;
      if (!slower) {
        s.Press(Key::Extended(platform::scan::kUp));
        slower = true;
        return true;
      }
      // The saved game as the start of this turn wrote it.
      before.tmp = s.Dir().Read("KORVALDO.TMP");
      full.emplace(limit);
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    full.reset();

    const Written after = WhatTheProgramWrites(s);
    ASSERT_NE(after.tmp, GameInProgress());
    ASSERT_NE(after.set, before.set);
    if (limit == kSettingsFit) {
      ASSERT_LE(after.set.size(), limit);
      ASSERT_GT(after.tmp.size(), limit);
    }
    const auto expect = [&](const char* name, const std::string& previous, const std::string& now) {
      EXPECT_EQ(s.Dir().Read(name), now.size() <= limit ? now : previous) << name;
    };
    expect("KORVALDO.TMP", before.tmp, after.tmp);
    expect("KORVALDO.SCR", before.scr, after.scr);
    expect("KORVALDO.SET", before.set, after.set);
    // The three files and the record of the games, which the quit does not write.
    EXPECT_EQ(s.Dir().EntryCount(), 4u);
  }
}

// The disk is full from the start: the totals cannot be written after a game,
// and the match goes on all the same, counting on.
TEST(FileFaults, AFullDiskAfterAGameKeepsThePreviousTotalsAndTheMatchGoesOn) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  s.Dir().Write("KORVALDO.SCR", kTotals);
  std::optional<FileSizeLimit> full;
  s.onCreate = [&](match::Program&) { full.emplace(1); };
  s.onNextGamePrompt = [&] {
    if (s.Program().Match().gameNumber < 3) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  full.reset();
  EXPECT_EQ(s.Program().Match().gameNumber, 3);
  const match::MatchTally& t = s.Program().Match().matchTally;
  EXPECT_EQ(t[0] + t[1] + t[2], 3 + 12 + 4 + 3);
  EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), kTotals);
  EXPECT_EQ(s.Dir().Read("KORVALDO.SET"), kComputerOnly);
  // No line of the record fitted, and none was left half-written.
  EXPECT_EQ(s.Dir().Read("KORVALDO.LOG"), "");
  EXPECT_EQ(s.Dir().EntryCount(), 3u);
}

// The disk is full from the start of a computer-only match that plays on into
// its third game and is quit there. Every write fails; each file's failure is
// said once on a message line with its reason, and the closing screen does
// not claim the game was saved.
TEST(FileFaults, AFullDiskIsSaidOnceForEachFileAndTheQuitSaysTheGameIsNotSaved) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  std::optional<FileSizeLimit> full;
  Appearances seen(
      {"CANNOT WRITE KORVALDO.TMP: FILE TOO LARGE", "CANNOT WRITE KORVALDO.SCR: FILE TOO LARGE",
       "CANNOT WRITE KORVALDO.SET: FILE TOO LARGE", "CANNOT WRITE KORVALDO.LOG: FILE TOO LARGE",
       "THE GAME IN PROGRESS COULD NOT BE SAVED.", "IS SAVED FOR NEXT TIME"});
  s.onCreate = [&](match::Program&) {
    full.emplace(1);
    seen.Watch(s.Terminal());
  };
  s.onLook = [&] {
    const match::Program& p = s.Program();
    if (p.Match().gameNumber < 3 || !p.Session().clockRunning || p.Game().moveNumber < 3) {
      return true;
    }
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  full.reset();
  EXPECT_EQ(s.Program().Match().gameNumber, 3);
  // The settings are written only by the quit: its closing screen says it.
  for (std::size_t file = 0; file < 4; ++file) EXPECT_EQ(seen.Count(file), 1) << file;
  EXPECT_EQ(seen.Count(4), 1);
  EXPECT_EQ(seen.Count(5), 0);
  EXPECT_EQ(s.Dir().EntryCount(), 2u);  // the settings, and the record that nothing fitted in
}

// The record of the games cannot be written: in its place a directory, a
// FIFO, a symbolic link, or (for a user the permissions hold) a read-only
// file. The match says so once, at its start, and plays on.
TEST(FileFaults, ARecordThatCannotBeWrittenIsSaidOnceAtTheStart) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* notice;
  };
  const Case cases[] = {
      {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "CANNOT WRITE KORVALDO.LOG: IS A DIRECTORY"},
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "CANNOT WRITE KORVALDO.LOG: IS NOT A REGULAR FILE"},
      {"symbolic link",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("elsewhere", p); },
       "CANNOT WRITE KORVALDO.LOG: IS A SYMBOLIC LINK"},
      {"read-only file",
       [](const std::filesystem::path& p) {
         std::FILE* f = std::fopen(p.c_str(), "w");
         ASSERT_NE(f, nullptr);
         std::fclose(f);
         std::filesystem::permissions(p, std::filesystem::perms::owner_read);
       },
       "CANNOT WRITE KORVALDO.LOG: PERMISSION DENIED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string_view(c.name) == "read-only file" && ::geteuid() == 0)
      continue;  // root writes it
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    c.make(s.Dir().Path() / "KORVALDO.LOG");
    Appearances seen({c.notice});
    s.onCreate = [&](match::Program&) { seen.Watch(s.Terminal()); };
    s.onNextGamePrompt = [&] {
      if (s.Program().Match().gameNumber < 2) return true;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(seen.Count(0), 1);
    EXPECT_EQ(s.Program().Match().gameNumber, 2);
  }
}

// The three data files as symbolic links, to files that hold a game, totals
// and settings (read through the links), or to files that do not exist; or a
// link where the first temporary file of a write would go. The game plays on,
// and no link is written through.
TEST(FileFaults, SymbolicLinksAreNeverWrittenThrough) {
  enum class Where { ToFiles, Dangling, AtTheTemporaryName };
  for (const Where where : {Where::ToFiles, Where::Dangling, Where::AtTheTemporaryName}) {
    SCOPED_TRACE(static_cast<int>(where));
    Scenario s;
    const std::filesystem::path dir = s.Dir().Path();
    const std::string contents[3] = {GameInProgress(), kTotals, kHumanAgainstComputer};
    const char* names[3] = {"KORVALDO.TMP", "KORVALDO.SCR", "KORVALDO.SET"};
    for (int i = 0; i < 3; ++i) {
      const std::string target = std::string("elsewhere-") + std::to_string(i);
      if (where != Where::Dangling) s.Dir().Write(target, contents[i]);
      if (where == Where::AtTheTemporaryName) {
        s.Dir().Write(names[i], contents[i]);
        const std::string temporary =
            std::string(names[i]) + ".new-" + std::to_string(::getpid()) + "-0";
        std::filesystem::create_symlink(target, dir / temporary);
      } else {
        std::filesystem::create_symlink(target, dir / names[i]);
      }
    }
    const std::size_t entries = s.Dir().EntryCount();
    s.onLook = [&] {
      if (s.Program().Game().moveNumber < 7 || !s.Program().Session().clockRunning) return true;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_GE(s.Program().Game().moveNumber, 7);
    for (int i = 0; i < 3; ++i) {
      const std::string target = std::string("elsewhere-") + std::to_string(i);
      if (where == Where::Dangling) {
        EXPECT_FALSE(s.Dir().Exists(target)) << names[i];
      } else {
        EXPECT_EQ(s.Dir().Read(target), contents[i]) << names[i];
      }
    }
    // One entry more: the record of the games, a new file.
    EXPECT_EQ(s.Dir().EntryCount(), entries + 1);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "KORVALDO.LOG"));
    if (where == Where::AtTheTemporaryName) {
      // The files were replaced all the same, under another temporary name.
      match::SavedGame saved;
      EXPECT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
      EXPECT_GE(saved.moveNumber, 7);
    } else {
      for (const char* name : names) EXPECT_TRUE(std::filesystem::is_symlink(dir / name)) << name;
    }
  }
}

// Totals that a file holds in the format, however it was touched: after a
// byte-order mark, between tabs, with leading zeros, or at the start of a file
// grown beyond what the game reads. The game shows them and writes them back.
TEST(FileFaults, TotalsInReadableOddFilesAreKept) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string zeros(70, '0');
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + std::string(kTotals)},
      {"tabs", "\t3\t12\t4\r\n"},
      {"leading zeros", zeros + "3," + zeros + "12," + zeros + "4\r\n"},
      {"over the read limit", kTotals + std::string(100 * 1024, ' ') + "1 2 3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    s.Dir().Write("KORVALDO.SCR", c.text);
    std::string matchLine;
    s.onLook = [&] {
      if (!s.Program().Session().clockRunning) return true;
      matchLine = s.Row(24, 1, 43);
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(matchLine, "MATCHES: TIE:     3  WHITE:  12  BLACK:   4");
    EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), kTotals);
  }
}

// A game killed in the middle of a write left its temporary files; the next
// start clears away those whose process is gone, and no other file.
TEST(FileFaults, TheStartRemovesTheTemporariesOfAKilledGame) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  const std::string stale[] = {"KORVALDO.TMP.new-" + dead + "-0", "KORVALDO.SCR.new-" + dead + "-1",
                               "KORVALDO.SET.new-" + dead + "-0"};
  for (const std::string& name : stale) s.Dir().Write(name, "half a fi");
  const std::string live = "KORVALDO.TMP.new-" + std::to_string(::getpid()) + "-7";
  s.Dir().Write(live, "being written");
  s.onLook = [&] {
    if (!s.Program().Session().clockRunning) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  for (const std::string& name : stale) EXPECT_FALSE(s.Dir().Exists(name)) << name;
  EXPECT_EQ(s.Dir().Read(live), "being written");
  EXPECT_EQ(s.Dir().EntryCount(), 5u);  // the four data files and the live temporary
}

// Numbers beyond what the game can show: a saved game with a clock of 1E+308
// is damaged and a new game starts; totals of -1 and -32768 count as 0. The
// screen keeps every figure inside its field, and what the quit writes back
// is what the game showed.
TEST(FileFaults, AbsurdNumbersAreNotTakenAsTheyStand) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.Dir().Write("KORVALDO.SCR", " -1            -32768        5 \r\n");
  std::string tmp = GameInProgress();
  tmp.replace(0, tmp.find("\r\n"), " 1E+308        20            1E+308 ");
  s.Dir().Write("KORVALDO.TMP", tmp);
  bool sizeAsked = false;
  std::string clocks, matchLine;
  s.onLook = [&] {
    if (s.RowStarts(5, "NO. OF BOARD ROWS")) sizeAsked = true;
    if (!s.Program().Session().clockRunning) return true;
    clocks = s.Row(23);
    matchLine = s.Row(24, 1, 43);
    EXPECT_EQ(s.Row(25, 63, 70), "00:00:00");
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(sizeAsked);
  EXPECT_EQ(clocks.substr(34, 36), "WHITE:      0 SEC  BLACK:      0 SEC");
  EXPECT_EQ(matchLine, "MATCHES: TIE:     0  WHITE:   0  BLACK:   5");
  EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), " 0             0             5 \r\n");
  match::SavedGame saved;
  ASSERT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  EXPECT_LT(saved.gameTime, 60);
}

// Totals at the most the match line shows stay there as games are won, so
// that the file the game writes is one it reads back.
TEST(FileFaults, TotalsStopAtTheMostTheMatchLineShows) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  s.Dir().Write("KORVALDO.SCR", " 32767         9999          9999 \r\n");
  std::string matchLine;
  s.onNextGamePrompt = [&] {
    if (s.Program().Match().gameNumber < 3) return true;
    matchLine = s.Row(24, 1, 43);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.Program().Match().matchTally, (match::MatchTally{32767, 9999, 9999}));
  EXPECT_EQ(matchLine, "MATCHES: TIE: 32767  WHITE:9999  BLACK:9999");
  match::MatchTally back{};
  EXPECT_TRUE(match::ReadScoreFile(s.Dir().Read("KORVALDO.SCR"), back));
  EXPECT_EQ(back, (match::MatchTally{32767, 9999, 9999}));
}

// KORVALDO.END, beside a game in progress and totals of 3 12 4, that is not
// what the end of a game writes: damaged, counting its result twice or for
// another side, cut short, or not a regular file. It is not trusted: the
// game is resumed, the totals stay, the record gets no result, and the start
// says so. A damaged file is removed; anything else is left where it is.
TEST(FileFaults, AMarkerThatIsNotAGamesEndIsRefusedAndTheSavedGameKept) {
  const std::string whiteWins = "WHITE WINS GAME NUMBER 1 IN 9 ROUNDS (TIME: 80 SEC)\r\n";
  const std::string whole = match::WriteScoreFile({3, 13, 4}) + whiteWins;
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* notice;
  };
  const auto file = [](std::string text) {
    return [text](const TempDir& dir) { dir.Write("KORVALDO.END", text); };
  };
  constexpr const char* kDamaged = "DAMAGED KORVALDO.END IGNORED AND REMOVED";
  const Case cases[] = {
      {"totals alone", file(match::WriteScoreFile({0, 9, 0})), kDamaged},
      {"a junk result", file(match::WriteScoreFile({3, 13, 4}) + "JUNK\r\n"), kDamaged},
      {"negative totals", file(" -1            -1            -1 \r\n" + whiteWins), kDamaged},
      {"counted twice", file(match::WriteScoreFile({3, 14, 4}) + whiteWins), kDamaged},
      {"counted for BLACK", file(match::WriteScoreFile({3, 12, 5}) + whiteWins), kDamaged},
      {"cut short", file(whole.substr(0, whole.size() - 2)), kDamaged},
      {"more after it", file(whole + whiteWins), kDamaged},
      {"a symbolic link to the totals",
       [](const TempDir& dir) {
         std::filesystem::create_symlink("KORVALDO.SCR", dir.Path() / "KORVALDO.END");
       },
       "KORVALDO.END IS A SYMBOLIC LINK; REMOVE IT"},
      {"a directory",
       [](const TempDir& dir) { std::filesystem::create_directory(dir.Path() / "KORVALDO.END"); },
       "KORVALDO.END IS A DIRECTORY; REMOVE IT"},
      {"a FIFO",
       [](const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.File("KORVALDO.END").c_str(), 0644), 0); },
       "KORVALDO.END IS NOT A REGULAR FILE; REMOVE IT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.SCR", kTotals);
    s.Dir().Write("KORVALDO.TMP", GameInProgress());
    c.make(s.Dir());
    const bool regular = std::string_view(c.notice) == kDamaged;
    Appearances seen({c.notice});
    s.onCreate = [&](match::Program&) { seen.Watch(s.Terminal()); };
    int resumedAt = 0;
    s.onLook = [&] {
      if (!s.Program().Session().clockRunning) return true;
      resumedAt = s.Program().Game().moveNumber;
      EXPECT_EQ(s.Program().Match().matchTally, (match::MatchTally{3, 12, 4}));
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(resumedAt, 5);  // the saved game's move
    EXPECT_EQ(seen.Count(0), 1);
    EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), kTotals);
    EXPECT_EQ(s.Dir().Read("KORVALDO.LOG").find("WINS"), std::string::npos);
    EXPECT_EQ(s.Dir().Exists("KORVALDO.END"), !regular);
    match::SavedGame saved;
    EXPECT_TRUE(match::ReadSavedGame(s.Dir().Read("KORVALDO.TMP"), saved));
  }
}

// A marker the end of a game wrote, beside the saved game of that game: each
// result counted over the totals of KORVALDO.SCR, at a total's cap too, or
// with the totals already written. The start finishes that game's end.
TEST(FileFaults, AMarkerOfAGamesEndIsTrustedInEachOfItsForms) {
  const struct Case {
    const char* name;
    match::MatchTally before, after;
    const char* result;
  } cases[] = {
      {"WHITE wins", {3, 12, 4}, {3, 13, 4}, "WHITE WINS GAME NUMBER 2 IN 9 ROUNDS (TIME: 80 SEC)"},
      {"a draw in one round",
       {3, 12, 4},
       {4, 12, 4},
       "DRAW IN GAME NUMBER 1 IN 1 ROUND (TIME: 0 SEC)"},
      {"BLACK at the cap",
       {3, 12, 9999},
       {3, 12, 9999},
       "BLACK WINS GAME NUMBER 12 IN 10 ROUNDS (TIME: 3600 SEC)"},
      {"the totals already written",
       {3, 13, 4},
       {3, 13, 4},
       "WHITE WINS GAME NUMBER 2 IN 9 ROUNDS (TIME: 80 SEC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
    s.Dir().Write("KORVALDO.SCR", match::WriteScoreFile(c.before));
    s.Dir().Write("KORVALDO.TMP", GameInProgress());
    s.Dir().Write("KORVALDO.END", match::WriteScoreFile(c.after) + c.result + "\r\n");
    bool newGame = false;
    s.onLook = [&] {
      if (s.RowStarts(5, "NO. OF BOARD ROWS")) newGame = true;
      if (!s.Program().Session().clockRunning) return true;
      EXPECT_EQ(s.Program().Match().matchTally, c.after);
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(newGame);
    EXPECT_FALSE(s.Dir().Exists("KORVALDO.END"));
    EXPECT_EQ(s.Dir().Read("KORVALDO.SCR"), match::WriteScoreFile(c.after));
  }
}

// A directory or a FIFO at the marker's name: every game's end, which cannot
// mark itself there, says so.
TEST(FileFaults, AMarkerThatCannotBeWrittenIsSaidAtTheEndOfAGame) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "directory");
    Scenario s;
    s.Dir().Write("KORVALDO.SET", kComputerOnly);
    const std::string marker = s.Dir().File("KORVALDO.END");
    if (fifo) {
      ASSERT_EQ(::mkfifo(marker.c_str(), 0644), 0);
    } else {
      std::filesystem::create_directory(marker);
    }
    const std::string notice = std::string("CANNOT WRITE KORVALDO.END: ") +
                               (fifo ? "IS NOT A REGULAR FILE" : "IS A DIRECTORY");
    Appearances seen({notice});
    s.onCreate = [&](match::Program&) { seen.Watch(s.Terminal()); };
    s.onNextGamePrompt = [&] {
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(seen.Count(0), 1);
    EXPECT_EQ(s.Program().Match().matchTally[0] + s.Program().Match().matchTally[1] +
                  s.Program().Match().matchTally[2],
              1);
  }
}

}  // namespace
}  // namespace korvaldo::testing
