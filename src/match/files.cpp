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
enum WrittenFile : std::size_t { kSavedGame, kScore, kSettings, kRecord };
constexpr const char* kWrittenName[] = {kSavedGameFileName, kScoreFileName, kSettingsFileName,
                                        kGameRecordFileName};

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

// The record's end of the game: the mark of an aborted game, then the result.
std::string ResultLines(const MatchContext& m) {
  return (m.state.gameAborted ? AbortedLine() : std::string()) + ResultLine(ResultText(m));
}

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
      platform::ReplaceFile(marker, WriteScoreFile(m.state.matchTally) + ResultLines(m));
  RecordResult(m);
  WriteScoreFileAndDeleteSavedGame(m);
  if (marked) platform::RemoveFile(marker);
}

void FinishInterruptedGameOver(MatchContext& m) {
  const std::string marker = DataPath(m.state, kGameOverFileName);
  const std::optional<std::string> text = platform::ReadWholeFile(marker);
  if (!text) return;
  MatchTally tally{};
  if (ReadScoreFile(*text, tally)) {
    // The result line follows the totals' line.
    const std::size_t lineEnd = text->find('\n');
    const std::string result = lineEnd == std::string::npos ? "" : text->substr(lineEnd + 1);
    const std::optional<std::string> log =
        ReadRecordFile(DataPath(m.state, kGameRecordFileName), kRecordTail);
    if (log && !result.empty()) {
      const std::vector<GameRecord> records = ReadGameRecords(*log);
      if (!records.empty() && !records.back().result) AppendToRecord(m, result);
    }
    m.state.matchTally = tally;
    WriteScoreFileAndDeleteSavedGame(m);
  }
  platform::RemoveFile(marker);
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
