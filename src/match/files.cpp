// Reading and writing the data files with the program's state.
#include "match/files.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/game_record.h"
#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/settings_file.h"
#include "match/status.h"
#include "match/take_back.h"
#include "platform/data_file.h"
#include "ui/message.h"

namespace korvaldo::match {

std::string DataPath(const MatchState& state, const char* name) {
  if (state.dataDir.empty()) return name;
  return state.dataDir + "/" + name;
}

namespace {

// The files whose failed writes are said, in MatchState::writeFailureNoted.
enum WrittenFile : std::size_t { kSavedGame, kScore, kSettings, kRecord, kGameOver };
constexpr const char* kWrittenName[] = {kSavedGameFileName, kScoreFileName, kSettingsFileName,
                                        kGameRecordFileName, kGameOverFileName};

// After a write of the file: a failure is noted once, until a write of that
// file works again, for ShowWriteNotices to say. errno still holds the reason.
void NoteWrite(MatchContext& m, WrittenFile file, bool ok) {
  const int error = errno;
  bool& noted = m.state.writeFailureNoted[file];
  if (ok) {
    noted = false;
    return;
  }
  if (noted) return;
  noted = true;
  m.state.writeNotices.push_back(std::string("CANNOT WRITE ") + kWrittenName[file] + ": " +
                                 platform::WriteFailureText(error));
}

// Enough of the log's end to hold any game's record.
constexpr std::size_t kRecordTail = 4 * 1024 * 1024;

void AppendToRecord(MatchContext& m, const std::string& line) {
  NoteWrite(m, kRecord, AppendRecordLine(DataPath(m.state, kGameRecordFileName), line));
}

// The record's end of the game: the mark of an aborted game, then the result
// (the end-of-game marker holds the result alone).
std::string ResultLines(const MatchContext& m) {
  return (m.state.gameAborted ? AbortedLine() : std::string()) + ResultLine(ResultText(m));
}

// The winner of a result line's text as ResultText writes it (0 for a
// draw); nothing for any other text.
std::optional<int> ResultWinner(std::string_view text) {
  int winner = 0;
  for (const auto& [start, side] : {std::pair<std::string_view, int>{"WHITE WINS ", rules::kWhite},
                                    {"BLACK WINS ", rules::kBlack},
                                    {"DRAW IN ", 0}}) {
    if (text.substr(0, start.size()) == start) winner = side;
  }
  std::string_view rest = text;
  const auto word = [&rest](std::string_view w) {
    if (rest.substr(0, w.size()) != w) return false;
    rest.remove_prefix(w.size());
    return true;
  };
  const auto number = [&rest](int& n) {
    std::size_t digits = 0;
    n = 0;
    while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9') {
      n = n * 10 + (rest[digits++] - '0');
    }
    rest.remove_prefix(digits);
    return digits > 0;
  };
  int game = 0, rounds = 0, seconds = 0;
  if (!(word("WHITE WINS ") || word("BLACK WINS ") || word("DRAW IN ")) || !word("GAME NUMBER ") ||
      !number(game) || !word(" IN ") || !number(rounds) || !word(" ROUND") ||
      !(word("S (TIME: ") || word(" (TIME: ")) || !number(seconds)) {
    return std::nullopt;
  }
  // Written back, the text must be what it is: nothing after the time, the
  // numbers without leading zeros, ROUND for one round only.
  if (ResultText(winner, game, rounds, seconds) != text) return std::nullopt;
  return winner;
}

// What a marker the end of a game wrote holds: the totals with the game
// counted, and the game's result line.
struct GameOverMarker {
  MatchTally tally{};
  std::string resultLine;  // with its line end
};

// The marker in `text`, when it is one whole: the totals' line and a result
// line, each as the game writes them, and nothing more; and its totals are
// `before` with its result counted once (or are `before` already, when the
// totals were written before the end of the game was cut short).
std::optional<GameOverMarker> ReadGameOverMarker(const std::string& text,
                                                 const MatchTally& before) {
  const std::size_t totalsEnd = text.find('\n');
  if (totalsEnd == std::string::npos) return std::nullopt;
  GameOverMarker marker;
  marker.resultLine = text.substr(totalsEnd + 1);
  const std::size_t resultEnd = marker.resultLine.find('\n');
  if (resultEnd == std::string::npos || resultEnd < 1) return std::nullopt;
  const std::optional<int> winner = ResultWinner(marker.resultLine.substr(0, resultEnd - 1));
  if (!winner || !ReadScoreFile(text.substr(0, totalsEnd + 1), marker.tally) ||
      text != WriteScoreFile(marker.tally) + marker.resultLine ||
      marker.resultLine != ResultLine(marker.resultLine.substr(0, resultEnd - 1))) {
    return std::nullopt;
  }
  MatchTally counted = before;
  const auto w = static_cast<std::size_t>(*winner);
  counted[w] = std::min(before[w] + 1, kMaxTally[w]);
  if (marker.tally != counted && marker.tally != before) return std::nullopt;
  return marker;
}

// Where line `line` (from 1) of text starts.
std::size_t LineStart(std::string_view text, int line) {
  std::size_t pos = 0;
  for (int n = 1; n < line; ++n) {
    pos = text.find('\n', pos);
    if (pos == std::string_view::npos) return text.size();
    ++pos;
  }
  return pos;
}

// KORVALDO.TMP, when it holds a whole game.
std::optional<SavedGame> SavedGameInFolder(const MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kSavedGameFileName));
  SavedGame saved;
  if (!text || !ReadSavedGame(std::move(*text), saved)) return std::nullopt;
  return saved;
}

// The record's lines logged after the last save of the game in progress (one
// at the start of every turn) are at most these: a refused draw offer and
// the move, or a take-back, after a run's RESUMED line.
constexpr std::size_t kUnsavedEntries = 8;

}  // namespace

bool ReadSavedGameFile(MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kSavedGameFileName));
  if (!text) return false;
  SavedGame saved = SaveGameState(m.ui.game, m.ui.shape, m.state.clocks);
  const bool complete = ReadSavedGame(std::move(*text), saved);
  RestoreGameState(saved, m.ui.game, m.ui.shape, m.state.clocks);
  if (complete) m.state.resumingGame = true;
  return complete;
}

void WriteSavedGameFile(MatchContext& m) {
  const SavedGame saved = SaveGameState(m.ui.game, m.ui.shape, m.state.clocks);
  const bool ok =
      platform::ReplaceFile(DataPath(m.state, kSavedGameFileName), WriteSavedGame(saved));
  NoteWrite(m, kSavedGame, ok);
  m.state.lastSaveFailed = !ok;
}

void WriteTurnSave(MatchContext& m) {
  const SavedGame saved = SaveGameState(m.ui.game, m.ui.shape, m.state.clocks);
  const bool ok = platform::ReplaceFile(DataPath(m.state, kSavedGameFileName),
                                        WriteSavedGame(saved), {}, false);
  NoteWrite(m, kSavedGame, ok);
  m.state.lastSaveFailed = !ok;
}

void ShowWriteNotices(MatchContext& m, bool bothLines) {
  ui::Ui& ui = m.ui;
  std::vector<std::string>& notices = m.state.writeNotices;
  const int opponent = rules::Opponent(ui.game.sideToMove);
  for (const int side : {opponent, rules::Opponent(opponent)}) {
    if (notices.empty()) return;
    std::string text = std::move(notices.front());
    notices.erase(notices.begin());
    // Kept on its line.
    const auto room =
        static_cast<std::size_t>(platform::kScreenCols + 1 - ui::MessageLinePos(ui, side).col);
    text.resize(std::min(text.size(), room));
    ui::ShowMessage(ui, side, text, ui::MessageStyle::kBright);
    if (!bothLines) return;
  }
}

void ReadScoreFileInto(MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kScoreFileName));
  if (text) (void)ReadScoreFile(std::move(*text), m.state.matchTally);
}

void WriteScoreFileFrom(MatchContext& m) {
  const bool ok =
      platform::ReplaceFile(DataPath(m.state, kScoreFileName), WriteScoreFile(m.state.matchTally));
  NoteWrite(m, kScore, ok);
}

void WriteScoreFileAndDeleteSavedGame(MatchContext& m) {
  const std::string savedGame = DataPath(m.state, kSavedGameFileName);
  const bool ok = platform::ReplaceFile(DataPath(m.state, kScoreFileName),
                                        WriteScoreFile(m.state.matchTally), savedGame);
  NoteWrite(m, kScore, ok);
  if (!ok) platform::RemoveFile(savedGame);
}

void WriteGameOver(MatchContext& m) {
  const std::string marker = DataPath(m.state, kGameOverFileName);
  const bool marked =
      platform::ReplaceFile(marker, WriteScoreFile(m.state.matchTally) + ResultLine(ResultText(m)));
  NoteWrite(m, kGameOver, marked);
  RecordResult(m);
  WriteScoreFileAndDeleteSavedGame(m);
  if (marked) platform::RemoveFile(marker);
}

void FinishInterruptedGameOver(MatchContext& m) {
  const std::string marker = DataPath(m.state, kGameOverFileName);
  int refused = 0;
  const std::optional<std::string> text = platform::ReadOwnFile(marker, refused);
  if (refused != 0) {
    // Never followed nor removed; while it stands, no game's end can be
    // marked, which the end of a game says again.
    m.state.writeNotices.push_back(std::string(kGameOverFileName) + " " +
                                   platform::WriteFailureText(refused) + "; REMOVE IT");
    return;
  }
  if (!text) return;
  MatchTally before{};
  if (std::optional<std::string> scores =
          platform::ReadWholeFile(DataPath(m.state, kScoreFileName))) {
    (void)ReadScoreFile(std::move(*scores), before);
  }
  const std::optional<GameOverMarker> read = ReadGameOverMarker(*text, before);
  if (!read) {
    // Not the end of a game: the saved game and the totals stay as they are.
    m.state.writeNotices.push_back(std::string("DAMAGED ") + kGameOverFileName +
                                   " IGNORED AND REMOVED");
    platform::RemoveFile(marker);
    return;
  }
  const std::optional<std::string> log =
      ReadRecordFile(DataPath(m.state, kGameRecordFileName), kRecordTail);
  if (log) {
    const std::vector<GameRecord> records = ReadGameRecords(*log);
    if (!records.empty() && !records.back().result) AppendToRecord(m, read->resultLine);
  }
  m.state.matchTally = read->tally;
  WriteScoreFileAndDeleteSavedGame(m);
  platform::RemoveFile(marker);
}

void DropUnsavedRecordLines(MatchContext& m) {
  const std::string path = DataPath(m.state, kGameRecordFileName);
  const std::optional<std::string> log = ReadRecordFile(path, kRecordTail);
  if (!log) return;
  const std::vector<GameRecord> records = ReadGameRecords(*log);
  if (records.empty() || records.back().result) return;
  const GameRecord& last = records.back();
  const std::optional<SavedGame> saved = SavedGameInFolder(m);
  // The first line of the record that the saved game does not hold; 0: none.
  // A header alone with no game saved at all is a new game's, killed before
  // its first turn saved it (a game quit even then is saved).
  int from = !saved && last.entries.empty() ? last.line : 0;
  if (saved) {
    // The longest start of the record whose replay is the saved game.
    const std::size_t n = last.entries.size();
    const std::size_t shortest = n > kUnsavedEntries ? n - kUnsavedEntries : 0;
    for (std::size_t kept = n + 1; kept-- > shortest;) {
      GameRecord start{last.line, last.header, {}, std::nullopt};
      start.entries.assign(last.entries.begin(),
                           last.entries.begin() + static_cast<std::ptrdiff_t>(kept));
      const Replay replay = ReplayGame(start);
      if (replay.error.empty() && SameGame(replay.states.back(), *saved)) {
        from = kept == n ? 0 : last.entries[kept].line;
        break;
      }
    }
  }
  if (from == 0) return;
  (void)DropRecordLines(path, std::string_view(*log).substr(LineStart(*log, from)));
}

void TidyFolder(MatchContext& m) {
  RemoveStaleTemporaries(m);
  FinishInterruptedGameOver(m);
  DropUnsavedRecordLines(m);
}

void RemoveStaleTemporaries(MatchContext& m) {
  platform::RemoveStaleTemporaries(
      m.state.dataDir.empty() ? "." : m.state.dataDir,
      {kSavedGameFileName, kScoreFileName, kSettingsFileName, kGameOverFileName});
}

void ReadSettings(MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kSettingsFileName));
  if (text) (void)ReadSettingsFile(std::move(*text), m.ui.settings, m.ui.shape.flipRows);
}

void WriteSettings(MatchContext& m) {
  const bool ok = platform::ReplaceFile(DataPath(m.state, kSettingsFileName),
                                        WriteSettingsFile(m.ui.settings, m.ui.shape.flipRows));
  NoteWrite(m, kSettings, ok);
}

std::optional<std::vector<SavedGame>> ResumedGameHistory(MatchContext& m) {
  const std::optional<std::string> log =
      ReadRecordFile(DataPath(m.state, kGameRecordFileName), kRecordTail);
  if (!log) return std::nullopt;
  return ResumedGameStates(*log, SaveGameState(m.ui.game, m.ui.shape, m.state.clocks));
}

void RecordGameStart(MatchContext& m) {
  const ui::Ui& ui = m.ui;
  const std::string dateTime = ui.console.DateTimeText();
  if (m.state.resumingGame) {
    if (std::optional<std::vector<SavedGame>> states = ResumedGameHistory(m)) {
      // The replay ends in the game as resumed; the states before it are the
      // game before each of its moves, which "U" can go back to.
      states->pop_back();
      SeedTakeBack(m, std::move(*states));
      AppendToRecord(m, ResumedLine(dateTime));
      return;
    }
  }
  RecordHeader h;
  h.dateTime = dateTime;
  h.boardRows = ui.shape.rows;
  h.boardCols = ui.shape.cols;
  h.rookOption = ui.shape.rookOption;
  h.flipRows = ui.shape.flipRows;
  h.playerKind = ui.settings.playerKind;
  h.level = ui.settings.level;
  h.firstSide = ui.game.firstSide;
  if (m.state.resumingGame) h.from = SaveGameState(ui.game, ui.shape, m.state.clocks);
  AppendToRecord(m, HeaderLine(h));
}

void RecordMove(MatchContext& m) {
  const rules::GameState& g = m.ui.game;
  AppendToRecord(m, MoveLine(m.ui.shape, g.moveNumber, g.roundNumber, g.sideToMove, g.chosenMove,
                             m.state.clocks.moveTime[static_cast<std::size_t>(g.sideToMove)]));
}

void RecordDrawRefused(MatchContext& m) {
  AppendToRecord(m, DrawRefusedLine(m.ui.game.roundNumber, m.ui.game.sideToMove));
}

void RecordTakeBack(MatchContext& m, int count) {
  AppendToRecord(m, TakeBackLine(count));
}

void RecordResult(MatchContext& m) {
  if (m.state.resultRecorded) return;
  AppendToRecord(m, ResultLines(m));
  m.state.resultRecorded = true;
}

}  // namespace korvaldo::match
