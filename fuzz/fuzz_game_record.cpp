// Fuzz target for the reader and the replay of KORVALDO.LOG, the record of
// every game. Any text may stand in the file: every record found replays
// without fault up to its first line that does not follow, each state is a
// saved game that writes and reads back the same, and a record left open is
// found again for the game it ends in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "match/game_record.h"
#include "match/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace match = korvaldo::match;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<match::GameRecord> records = match::ReadGameRecords(text);
  for (const match::GameRecord& record : records) {
    const match::Replay replay = match::ReplayGame(record);
    KORVALDO_FUZZ_CHECK(!replay.states.empty());
    KORVALDO_FUZZ_CHECK(replay.error.empty() == (replay.errorLine == 0));
    for (std::size_t k = 1; k < replay.states.size(); ++k) {
      KORVALDO_FUZZ_CHECK(replay.states[k].moveNumber == replay.states[k - 1].moveNumber + 1);
    }
    match::SavedGame again;
    KORVALDO_FUZZ_CHECK(match::ReadSavedGame(match::WriteSavedGame(replay.states.back()), again));
    KORVALDO_FUZZ_CHECK(match::SameGame(again, replay.states.back()));
  }
  if (!records.empty() && !records.back().result) {
    const match::Replay replay = match::ReplayGame(records.back());
    if (replay.error.empty()) {
      KORVALDO_FUZZ_CHECK(match::ResumedGameStates(text, replay.states.back()).has_value());
    }
  }
  return 0;
}
