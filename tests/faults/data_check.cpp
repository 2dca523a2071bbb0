// Reads the three data files of a directory the way the game reads them and
// says what each holds, and the record of the games, for the tests that run
// the real program:
//
//   korvaldo_data_check DIR
//
// prints one line per file, "NAME absent", "NAME damaged" or "NAME complete"
// followed by its main fields, then "temporary N" for the temporary files of
// unfinished replacements. A file is complete when every field reads and the
// text ends as the game ends its files, with a blank and a line end, so that
// a file cut off after any byte is found. The record is complete when it ends
// with a line end and every game in it replays without a fault. Exit status 0
// when every file there is complete, 1 when one is not, 2 on a usage error.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "match/game_record.h"
#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/settings_file.h"
#include "platform/data_file.h"

namespace {

namespace match = korvaldo::match;

bool EndsAsWritten(const std::string& text) {
  return text.size() >= 3 && text.compare(text.size() - 3, 3, " \r\n") == 0;
}

// Prints the file's line; false when the file is there but not complete.
template <typename Describe>
bool Check(const std::filesystem::path& dir, const char* name, Describe describe) {
  const std::filesystem::path path = dir / name;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    std::printf("%s absent\n", name);
    return true;
  }
  const std::optional<std::string> text = korvaldo::platform::ReadWholeFile(path.string());
  std::string fields;
  if (!text || !EndsAsWritten(*text) || !describe(*text, fields)) {
    std::printf("%s damaged\n", name);
    return false;
  }
  std::printf("%s complete%s\n", name, fields.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  bool ok = Check(dir, match::kSavedGameFileName, [](const std::string& text, std::string& out) {
    match::SavedGame g;
    if (!match::ReadSavedGame(text, g)) return false;
    out = " side=" + std::to_string(g.sideToMove) + " move=" + std::to_string(g.moveNumber) +
          " round=" + std::to_string(g.roundNumber) + " size=" + std::to_string(g.boardRows) + "x" +
          std::to_string(g.boardCols);
    return true;
  });
  ok = Check(dir, match::kScoreFileName,
             [](const std::string& text, std::string& out) {
               match::MatchTally t{};
               if (!match::ReadScoreFile(text, t)) return false;
               out = " tie=" + std::to_string(t[0]) + " white=" + std::to_string(t[1]) +
                     " black=" + std::to_string(t[2]) +
                     " games=" + std::to_string(t[0] + t[1] + t[2]);
               return true;
             }) &&
       ok;
  ok = Check(dir, match::kSettingsFileName,
             [](const std::string& text, std::string& out) {
               korvaldo::ui::Settings s;
               bool flipRows = false;
               if (!match::ReadSettingsFile(text, s, flipRows)) return false;
               out = " players=" + std::to_string(s.playerKind[1]) + "," +
                     std::to_string(s.playerKind[2]) + " level=" + std::to_string(s.level);
               return true;
             }) &&
       ok;
  {
    const std::filesystem::path path = dir / match::kGameRecordFileName;
    const std::optional<std::string> text = match::ReadRecordFile(path.string(), std::string::npos);
    if (!text) {
      std::printf("%s absent\n", match::kGameRecordFileName);
    } else {
      std::string fault = text->empty() || text->back() == '\n' ? "" : "no line end at the end";
      const std::vector<match::GameRecord> records = match::ReadGameRecords(*text);
      for (std::size_t i = 0; i < records.size() && fault.empty(); ++i) {
        fault = match::ReplayGame(records[i]).error;
      }
      if (fault.empty()) {
        std::printf("%s complete records=%zu\n", match::kGameRecordFileName, records.size());
      } else {
        std::printf("%s damaged: %s\n", match::kGameRecordFileName, fault.c_str());
        ok = false;
      }
    }
  }
  int temporary = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("KORVALDO.", 0) == 0 && name.find(".new-") != std::string::npos) ++temporary;
  }
  std::printf("temporary %d\n", temporary);
  return ok ? 0 : 1;
}
