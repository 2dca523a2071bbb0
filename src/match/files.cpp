// Reading and writing the data files with the program's state.
#include "match/files.h"

#include <optional>
#include <string>

#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/settings_file.h"
#include "platform/data_file.h"

namespace korvaldo::match {

std::string DataPath(const MatchState& state, const char* name) {
  if (state.dataDir.empty()) return name;
  return state.dataDir + "/" + name;
}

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
  (void)platform::ReplaceFile(DataPath(m.state, kSavedGameFileName), WriteSavedGame(saved));
}

void WriteTurnSave(MatchContext& m) {
  const SavedGame saved = SaveGameState(m.ui.game, m.ui.shape, m.state.clocks);
  (void)platform::ReplaceFile(DataPath(m.state, kSavedGameFileName), WriteSavedGame(saved), {},
                              false);
}

void ReadScoreFileInto(MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kScoreFileName));
  if (text) (void)ReadScoreFile(std::move(*text), m.state.matchTally);
}

void WriteScoreFileFrom(MatchContext& m) {
  (void)platform::ReplaceFile(DataPath(m.state, kScoreFileName),
                              WriteScoreFile(m.state.matchTally));
}

void WriteScoreFileAndDeleteSavedGame(MatchContext& m) {
  const std::string savedGame = DataPath(m.state, kSavedGameFileName);
  if (!platform::ReplaceFile(DataPath(m.state, kScoreFileName), WriteScoreFile(m.state.matchTally),
                             savedGame)) {
    platform::RemoveFile(savedGame);
  }
}

void RemoveStaleTemporaries(MatchContext& m) {
  platform::RemoveStaleTemporaries(m.state.dataDir.empty() ? "." : m.state.dataDir,
                                   {kSavedGameFileName, kScoreFileName, kSettingsFileName});
}

void ReadSettings(MatchContext& m) {
  std::optional<std::string> text = platform::ReadWholeFile(DataPath(m.state, kSettingsFileName));
  if (text) (void)ReadSettingsFile(std::move(*text), m.ui.settings, m.ui.shape.flipRows);
}

void WriteSettings(MatchContext& m) {
  (void)platform::ReplaceFile(DataPath(m.state, kSettingsFileName),
                              WriteSettingsFile(m.ui.settings, m.ui.shape.flipRows));
}

}  // namespace korvaldo::match
