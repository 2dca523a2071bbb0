// KORVALDO.LOG, the record of every game: one line per event, appended as the
// game goes. A game begins with its header; then come its moves, refused draw
// offers, take-backs and the runs that resumed it; its result line ends it.
//
//   GAME 2026-12-25 17:03:12  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS NO
//     WHITE KBD  BLACK CMP  LEVEL 3  WHITE OPENS                 (one line)
//   MOVE 1  ROUND 1  WHITE  2,3  4 SEC
//   MOVE 2  ROUND 1  BLACK  3,4  1 SEC
//   MOVE 3  ROUND 2  WHITE  2,2 (1,1)  6 SEC
//   ROUND 2  DRAW OFFER BY BLACK REFUSED
//   MOVE 4  ROUND 2  BLACK  4,4 (3,3)  2 SEC
//   2 MOVES TAKEN BACK
//   RESUMED 2026-12-26 09:00:01
//   BLACK WINS GAME NUMBER 1 IN 9 ROUNDS (TIME: 95 SEC)
//
// Moves are in the notation shown on the screen (display rows); the header
// says whether the rows were flipped, so the replay finds the board squares.
// A resumed game whose record the log does not end with begins a new record,
// whose header carries the whole saved game between "FROM" and "END", before
// the side that opens.
//
// Every line ends in a fixed word or a fixed form, so a line cut short is
// never read as a different one. The reader skips whatever it does not know;
// a header starts a new record wherever it stands.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/saved_game.h"
#include "rules/board.h"

namespace korvaldo::match {

inline constexpr const char* kGameRecordFileName = "KORVALDO.LOG";

// What a game's header says.
struct RecordHeader {
  std::string dateTime;  // "YYYY-MM-DD hh:mm:ss"
  int boardRows = 0;
  int boardCols = 0;
  bool rookOption = false;
  bool flipRows = false;
  std::array<int, 3> playerKind{0, 1, 2};  // [1], [2]: 1 KBD, 2 CMP
  int level = 1;
  int firstSide = rules::kWhite;
  std::optional<SavedGame> from;  // the game a resumed record starts from

  friend bool operator==(const RecordHeader&, const RecordHeader&) = default;
};

// The lines, each with its CR LF.
[[nodiscard]] std::string HeaderLine(const RecordHeader& header);
// The move just played by `side`, in the shape's notation; moveTime in seconds.
[[nodiscard]] std::string MoveLine(const rules::BoardShape& shape, int moveNumber, int roundNumber,
                                   int side, const rules::Move& move, double moveTime);
// The side to move offered a draw in this round, and its opponent refused.
[[nodiscard]] std::string DrawRefusedLine(int roundNumber, int offerer);
// "2 MOVES TAKEN BACK", "1 MOVE TAKEN BACK".
[[nodiscard]] std::string TakeBackLine(int count);
[[nodiscard]] std::string ResumedLine(std::string_view dateTime);
// The result as the screen shows it.
[[nodiscard]] std::string ResultLine(std::string_view resultText);
// That text: "WHITE WINS GAME NUMBER 3 IN 12 ROUNDS (TIME: 345 SEC)", "DRAW
// IN GAME NUMBER 1 IN 1 ROUND (TIME: 9 SEC)"; winner 0 is a draw.
[[nodiscard]] std::string ResultText(int winner, int gameNumber, int roundNumber, double gameTime);

// One line of a record after its header.
struct RecordEntry {
  enum class Kind { kMove, kDrawRefused, kTakeBack, kResumed };
  Kind kind = Kind::kMove;
  int line = 0;  // 1-based line of the file
  int moveNumber = 0;
  int roundNumber = 0;
  int side = 0;                    // the mover, or the side that offered the draw
  int toRow = 0, toCol = 0;        // display row, column
  int punchRow = 0, punchCol = 0;  // 0, 0 for a placement
  double seconds = 0;              // the move's time
  int count = 0;                   // moves taken back
};

struct GameRecord {
  int line = 0;  // the header's line
  RecordHeader header;
  std::vector<RecordEntry> entries;
  std::optional<std::string> result;
};

// Every record in the text, in order. Lines that are not record lines (a
// foreign file, a line cut short, damage) are skipped; lines after a result
// and before the next header belong to no game.
[[nodiscard]] std::vector<GameRecord> ReadGameRecords(std::string_view text);

// A recorded game played again with the rules: states[k] is the game after
// k moves of its line as it stands, as KORVALDO.TMP holds it when the next
// turn begins (its counters already counted). A resumed record starts from its
// saved game, so states[0] is that. A take-back drops the states it undoes;
// the clocks keep the time already used. The clocks are the sums of the
// recorded move times. When a line does not follow from the game so far, the
// replay stops there: `error` says why and the states are those before it.
struct Replay {
  std::vector<SavedGame> states;
  std::string error;
  int errorLine = 0;
};
[[nodiscard]] Replay ReplayGame(const GameRecord& record);

// Whether two saved games are the same game at the same moment: every field
// but the clocks; the draw marks only while the countdown runs (otherwise they
// are left over from an earlier game and never shown).
[[nodiscard]] bool SameGame(const SavedGame& a, const SavedGame& b);

// For a resumed game: the replayed states of the log's last record, when that
// record is not finished, replays without a fault and ends in exactly the
// resumed game; nothing otherwise.
[[nodiscard]] std::optional<std::vector<SavedGame>> ResumedGameStates(std::string_view logText,
                                                                      const SavedGame& resumed);

// Appends one line to the log as one write, then flushes it to the disk, so
// a crash or a kill loses at most the line being written. When the file does
// not end with a line end (a foreign file), one comes first. A write that
// fails part-way is undone. Refuses a symbolic link or anything but a regular
// file. False on any failure.
bool AppendRecordLine(const std::string& path, std::string_view line);

// The log's text, or its last `tailBytes` when it is longer (the reader skips
// the line the tail starts in); nothing when it is missing or unreadable.
[[nodiscard]] std::optional<std::string> ReadRecordFile(const std::string& path,
                                                        std::size_t tailBytes);

}  // namespace korvaldo::match
