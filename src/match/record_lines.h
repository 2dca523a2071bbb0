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
// An aborted game's result, a draw, comes after a line ABORTED.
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
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/saved_game.h"
#include "rules/board.h"

namespace korvaldo::match {

// Every line ends so, as in the other data files.
inline constexpr const char* kRecordLineEnd = "\r\n";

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
// Just before the result of a game that was aborted.
[[nodiscard]] std::string AbortedLine();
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
  bool aborted = false;  // the game was aborted (its result is a draw)
};

// Every record in the text, in order. Lines that are not record lines (a
// foreign file, a line cut short, damage) are skipped; lines after a result
// and before the next header belong to no game. A byte-order mark before the
// first line is skipped.
[[nodiscard]] std::vector<GameRecord> ReadGameRecords(std::string_view text);

// The same reader a line at a time, for a log read as a stream: the caller
// may drop the finished records (the first Finished() of Records()) as it
// goes, so that no more than one record is held.
class GameRecordReader {
 public:
  // One line of the file without its '\n'.
  void ReadLine(std::string_view line);
  [[nodiscard]] std::vector<GameRecord>& Records() { return records_; }
  // How many of Records() take no more lines: all but an open last one.
  [[nodiscard]] std::size_t Finished() const;

 private:
  std::vector<GameRecord> records_;
  bool open_ = false;  // the last record takes entries
  int lineNumber_ = 0;
};

}  // namespace korvaldo::match
