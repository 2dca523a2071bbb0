// KORVALDO.TMP, the game interrupted by quitting: every field the next run
// needs to continue it, the writer of the file, and the reader with its
// repairs and failure rules. Pure text in, text out; the game state is copied
// in and out by the two helpers at the end. The analysis command links this
// too, to read a saved game.
#pragma once

#include <array>
#include <string>

#include "rules/board.h"
#include "rules/game_state.h"

namespace korvaldo::match {

inline constexpr const char* kSavedGameFileName = "KORVALDO.TMP";

// The longest a clock runs: 99:59:59, the most the game clock can show. The
// clocks stop there, and a saved game with a clock beyond it is damaged.
inline constexpr double kMaxClock = 99 * 3600 + 59 * 60 + 59;

struct SavedGame {
  double gameTime = 0;
  std::array<double, 3> sideTime{};  // [1], [2]
  int sideToMove = rules::kWhite;
  int firstSide = rules::kWhite;
  int moveNumber = 0;
  int roundNumber = 0;
  bool rookOption = false;
  int boardRows = 0;
  int boardCols = 0;
  rules::Position gamePosition{};
  int historyIndex = 0;
  std::array<rules::Position, rules::kHistorySlots + 1> positionHistory{};  // slots 1..10
  bool drawCountdownOn = false;
  int drawRefuser = 0;
  int drawDueRound = 0;
  std::array<int, 3> drawMark{};  // [1], [2]

  friend bool operator==(const SavedGame&, const SavedGame&) = default;
};

// The file: four header lines, boardRows + 1 board lines, historyIndex, ten
// ring lines and the draw line, numbers in the data-file format.
[[nodiscard]] std::string WriteSavedGame(const SavedGame& game);

// Reads the file's fields in order over `game`, making the repairs between the
// lines (negative clocks become 0; a side other than 1 or 2 becomes 1; move
// and round numbers below 1 become 1). Stops at the first field that fails:
// the end of the text, a value too large for its field, or a value that no
// game can hold (a clock beyond kMaxClock, a board size outside 4..6 by 6..8,
// a cell that is not a cell code, a piece coordinate off the board, a piece
// record that its board does not bear out, historyIndex outside 0..10,
// drawRefuser outside 0..2, a negative drawDueRound, a drawMark outside 0..8). The fields read
// before it keep their new values; the board size is taken only as a valid pair. True when the
// whole file was read.
[[nodiscard]] bool ReadSavedGame(std::string text, SavedGame& game);

// The clocks of the match, kept by the program as doubles.
struct GameClocks {
  double gameTime = 0;
  std::array<double, 3> sideTime{};  // [1], [2]
  std::array<double, 3> moveTime{};  // [1], [2]
};

// Copies the saved fields out of the running game, and back into it.
[[nodiscard]] SavedGame SaveGameState(const rules::GameState& game, const rules::BoardShape& shape,
                                      const GameClocks& clocks);
void RestoreGameState(const SavedGame& saved, rules::GameState& game, rules::BoardShape& shape,
                      GameClocks& clocks);

}  // namespace korvaldo::match
