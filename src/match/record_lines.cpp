// The record's lines: written in the game's notation, and read back into
// records by a reader that skips whatever it does not know.
#include "match/record_lines.h"

#include "rules/apply.h"
#include "rules/text.h"

namespace korvaldo::match {

namespace {

// Turns the events of a game into lines of text and turns such text back into game records. The
// writers only build strings. On the way back, the text is cut at each line feed, a line is split
// into tokens, and a header opens a record that takes the entries after it until a result or
// another GAME line closes it. A parser gives nothing unless the whole line has its form, and the
// reader then passes over that line. Writers and parsers spell the same words separately, so a
// word changed on one side must be changed on the other.
constexpr const char* kLineEnd = kRecordLineEnd;
// Indexed by the player kind, so the empty entry fills the unused 0. Kind reads the same words
// back to the same numbers.
constexpr const char* kKindName[3] = {"", "KBD", "CMP"};
constexpr const char* kSideName[3] = {"", "WHITE", "BLACK"};

// A negative time is written as 0: Count accepts no sign, so a minus would make the reader drop
// the whole move line.
std::string Whole(double seconds) {
  return rules::NumberText(seconds < 0 ? 0 : seconds);
}

std::string YesNo(bool b) {
  return b ? "YES" : "NO";
}

// The saved game's numbers on one line: the file's text with every run of
// blanks and line ends made one blank (the number reader needs no more).
std::string PackedSavedGame(const SavedGame& game) {
  const std::string text = WriteSavedGame(game);
  std::string out;
  // A blank is owed rather than written at once, and is paid only before the next character once
  // something is out. So no blank leads or trails: " 4\r\n 6 " becomes "4 6".
  bool gap = true;
  for (const char ch : text) {
    if (ch == ' ' || ch == '\r' || ch == '\n') {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += ch;
  }
  return out;
}

// --- Reading -------------------------------------------------------------

// A carriage return counts as a blank, so that a line end doubled by hand or
// by a cut between its two characters changes nothing.
bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r';
}

// The tokens are views into the line, valid only while its text lives; whatever a record keeps
// must be copied out of them.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Blanks at the end of the line leave nothing after them, and no empty token is made for that.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A decimal number of at most nine digits, no sign.
std::optional<int> Count(std::string_view t) {
  // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot overflow.
  if (t.empty() || t.size() > 9) return std::nullopt;
  int v = 0;
  for (const char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  return v;
}

std::optional<int> Side(std::string_view t) {
  if (t == "WHITE") return rules::kWhite;
  if (t == "BLACK") return rules::kBlack;
  return std::nullopt;
}

std::optional<int> Kind(std::string_view t) {
  if (t == "KBD") return 1;
  if (t == "CMP") return 2;
  return std::nullopt;
}

std::optional<bool> Flag(std::string_view t) {
  if (t == "YES") return true;
  if (t == "NO") return false;
  return std::nullopt;
}

// "dd-dd-dd" style texts: digits where the pattern has 9, the pattern's other
// characters as they stand.
bool Matches(std::string_view t, std::string_view pattern) {
  if (t.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Only the form is checked, not the range: a month 13 matches "9999-99-99".
    if (pattern[i] == '9' ? (t[i] < '0' || t[i] > '9') : t[i] != pattern[i]) return false;
  }
  return true;
}

bool IsDateTime(std::string_view date, std::string_view time) {
  return Matches(date, "9999-99-99") && Matches(time, "99:99:99");
}

// "r,c", with one digit each.
bool Square(std::string_view t, int& row, int& col) {
  // Accepts 0 to 9 for both numbers, whatever the board's size; PlayMove checks them against the
  // board when the game is replayed.
  if (!Matches(t, "9,9")) return false;
  row = t[0] - '0';
  col = t[2] - '0';
  return true;
}

std::optional<RecordHeader> ParseHeader(const std::vector<std::string_view>& t) {
  // Nineteen fields up to the level, the saved game of a resumed record, and
  // the side that opens last.
  constexpr std::size_t kFields = 21;
  // The size test must come first, since the fixed positions after it are read without further
  // checks.
  if (t.size() < kFields || t[0] != "GAME" || !IsDateTime(t[1], t[2]) || t[3] != "BOARD" ||
      t[5] != "X" || t[7] != "ROOK" || t[8] != "OPTION" || t[10] != "FLIP" || t[11] != "ROWS" ||
      t[13] != "WHITE" || t[15] != "BLACK" || t[17] != "LEVEL" || t.back() != "OPENS") {
    return std::nullopt;
  }
  RecordHeader h;
  h.dateTime = std::string(t[1]) + " " + std::string(t[2]);
  const std::optional<int> rows = Count(t[4]), cols = Count(t[6]), level = Count(t[18]);
  const std::optional<bool> rook = Flag(t[9]), flip = Flag(t[12]);
  const std::optional<int> white = Kind(t[14]), black = Kind(t[16]);
  // Counted from the end, because a saved game of varying length may stand between the level and
  // the side that opens.
  const std::optional<int> first = Side(t[t.size() - 2]);
  if (!rows || !cols || !level || !rook || !flip || !white || !black || !first) return std::nullopt;
  if (*rows < rules::kMinBoardRows || *rows > rules::kMaxBoardRows ||
      *cols < rules::kMinBoardCols || *cols > rules::kMaxBoardCols || *level < 1 || *level > 9) {
    return std::nullopt;
  }
  h.boardRows = *rows;
  h.boardCols = *cols;
  h.rookOption = *rook;
  h.flipRows = *flip;
  h.playerKind = {0, *white, *black};
  h.level = *level;
  h.firstSide = *first;
  if (t.size() == kFields) return h;

  // A resumed record: the saved game it starts from, whole, then END.
  if (t.size() < kFields + 2 || t[19] != "FROM" || t[t.size() - 3] != "END") return std::nullopt;
  std::string numbers;
  // The numbers run from token 20 up to the END, third from last. With two numbers there are 25
  // tokens: 20 and 21 are taken, and END is 22.
  for (std::size_t i = 20; i + 3 < t.size(); ++i) {
    numbers += t[i];
    numbers += ' ';
  }
  SavedGame from;
  if (!ReadSavedGame(std::move(numbers), from)) return std::nullopt;
  // The board is stated twice in a resumed record. The replay takes its shape from the header and
  // its position from the saved game, so a record where they disagree is refused.
  if (from.boardRows != h.boardRows || from.boardCols != h.boardCols ||
      from.rookOption != h.rookOption) {
    return std::nullopt;
  }
  h.from = from;
  return h;
}

std::optional<RecordEntry> ParseMove(const std::vector<std::string_view>& t) {
  // Eight tokens are a placement, as in "MOVE 1 ROUND 1 WHITE 2,3 4 SEC"; a punched square such as
  // "(1,1)" makes the ninth.
  if ((t.size() != 8 && t.size() != 9) || t[0] != "MOVE" || t[2] != "ROUND" || t.back() != "SEC") {
    return std::nullopt;
  }
  RecordEntry e;
  e.kind = RecordEntry::Kind::kMove;
  const std::optional<int> move = Count(t[1]), round = Count(t[3]), side = Side(t[4]);
  // Second from the end in both forms, with or without a punched square.
  const std::optional<int> seconds = Count(t[t.size() - 2]);
  if (!move || !round || !side || !seconds || !Square(t[5], e.toRow, e.toCol)) return std::nullopt;
  // Without this token the punched square stays 0, 0, which the replay takes as a placement.
  if (t.size() == 9) {
    const std::string_view p = t[6];
    if (p.size() != 5 || p.front() != '(' || p.back() != ')' ||
        !Square(p.substr(1, 3), e.punchRow, e.punchCol)) {
      return std::nullopt;
    }
  }
  e.moveNumber = *move;
  e.roundNumber = *round;
  e.side = *side;
  e.seconds = *seconds;
  return e;
}

std::optional<RecordEntry> ParseEntry(const std::vector<std::string_view>& t) {
  if (t.empty()) return std::nullopt;
  if (t[0] == "MOVE") return ParseMove(t);
  RecordEntry e;
  if (t.size() == 7 && t[0] == "ROUND" && t[2] == "DRAW" && t[3] == "OFFER" && t[4] == "BY" &&
      t[6] == "REFUSED") {
    const std::optional<int> round = Count(t[1]), side = Side(t[5]);
    if (!round || !side) return std::nullopt;
    e.kind = RecordEntry::Kind::kDrawRefused;
    e.roundNumber = *round;
    e.side = *side;
    return e;
  }
  // Either word is accepted with any count; whether that many moves can be taken back is for
  // ReplayGame to decide.
  if (t.size() == 4 && (t[1] == "MOVES" || t[1] == "MOVE") && t[2] == "TAKEN" && t[3] == "BACK") {
    const std::optional<int> count = Count(t[0]);
    if (!count) return std::nullopt;
    e.kind = RecordEntry::Kind::kTakeBack;
    e.count = *count;
    return e;
  }
  // The date and time must have the right form but are not kept; the replay passes over this
  // entry.
  if (t.size() == 3 && t[0] == "RESUMED" && IsDateTime(t[1], t[2])) {
    e.kind = RecordEntry::Kind::kResumed;
    return e;
  }
  return std::nullopt;
}

// Compares the raw line, not its tokens, so the blanks must stand exactly as ResultText writes
// them. Requiring the ending as well keeps a result cut short from closing its record.
bool IsResult(std::string_view line) {
  constexpr std::string_view kEnd = " SEC)";
  const bool start = line.rfind("WHITE WINS GAME NUMBER ", 0) == 0 ||
                     line.rfind("BLACK WINS GAME NUMBER ", 0) == 0 ||
                     line.rfind("DRAW IN GAME NUMBER ", 0) == 0;
  // The length test also keeps the subtraction below from going under zero.
  return start && line.size() > kEnd.size() &&
         line.compare(line.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

}  // namespace

// --- Writing ---------------------------------------------------------------

std::string HeaderLine(const RecordHeader& h) {
  std::string line = "GAME " + h.dateTime;
  line += "  BOARD " + std::to_string(h.boardRows) + " X " + std::to_string(h.boardCols);
  line += "  ROOK OPTION " + YesNo(h.rookOption);
  line += "  FLIP ROWS " + YesNo(h.flipRows);
  const auto kind = [&](int side) {
    const int k = h.playerKind[static_cast<std::size_t>(side)];
    return std::string(kKindName[k == 2 ? 2 : 1]);
  };
  line += "  WHITE " + kind(rules::kWhite) + "  BLACK " + kind(rules::kBlack);
  line += "  LEVEL " + std::to_string(h.level);
  if (h.from) line += "  FROM " + PackedSavedGame(*h.from) + " END";
  // The side that opens comes after the saved game, so that the line ends in OPENS with or without
  // one.
  line += std::string("  ") + kSideName[h.firstSide == rules::kBlack ? 2 : 1] + " OPENS";
  return line + kLineEnd;
}

std::string MoveLine(const rules::BoardShape& shape, int moveNumber, int roundNumber, int side,
                     const rules::Move& move, double moveTime) {
  return "MOVE " + std::to_string(moveNumber) + "  ROUND " + std::to_string(roundNumber) + "  " +
         kSideName[side == rules::kBlack ? 2 : 1] + "  " +
         rules::MoveText(shape, move.ToRow(), move.ToCol(), move.PunchRow(), move.PunchCol()) +
         "  " + Whole(moveTime) + " SEC" + kLineEnd;
}

std::string DrawRefusedLine(int roundNumber, int offerer) {
  return "ROUND " + std::to_string(roundNumber) + "  DRAW OFFER BY " +
         kSideName[offerer == rules::kBlack ? 2 : 1] + " REFUSED" + kLineEnd;
}

std::string TakeBackLine(int count) {
  return std::to_string(count) + (count == 1 ? " MOVE" : " MOVES") + " TAKEN BACK" + kLineEnd;
}

std::string ResumedLine(std::string_view dateTime) {
  return "RESUMED " + std::string(dateTime) + kLineEnd;
}

std::string AbortedLine() {
  return std::string("ABORTED") + kLineEnd;
}

std::string ResultLine(std::string_view resultText) {
  return std::string(resultText) + kLineEnd;
}

// Any winner other than the two sides gives a draw. The openings and the final " SEC)" are what
// IsResult looks for.
std::string ResultText(int winner, int gameNumber, int roundNumber, double gameTime) {
  std::string text;
  if (winner == rules::kWhite) {
    text = "WHITE WINS ";
  } else if (winner == rules::kBlack) {
    text = "BLACK WINS ";
  } else {
    text = "DRAW IN ";
  }
  text += "GAME NUMBER " + std::to_string(gameNumber);
  text += " IN " + std::to_string(roundNumber) + " ROUND";
  if (roundNumber != 1) text += "S";
  text += " (TIME: " + rules::NumberText(gameTime) + " SEC)";
  return text;
}

// --- Reading ---------------------------------------------------------------

void GameRecordReader::ReadLine(std::string_view line) {
  // Counted before anything can return, so skipped lines count too and an entry's number is its
  // true place in the file.
  ++lineNumber_;
  // A byte-order mark an editor put before the first line is no part of it.
  if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  const std::vector<std::string_view> tokens = Tokens(line);
  if (!tokens.empty() && tokens[0] == "GAME") {
    // A header cut short still ends the record before it: what follows
    // belongs to the game it began.
    open_ = false;
    // When the header does not parse, no record is open and the lines after it are dropped until
    // the next good header, instead of joining the game before.
    if (std::optional<RecordHeader> h = ParseHeader(tokens)) {
      records_.push_back(GameRecord{lineNumber_, std::move(*h), {}, std::nullopt});
      open_ = true;
    }
    return;
  }
  if (!open_) return;
  if (IsResult(line)) {
    records_.back().result = std::string(line);
    open_ = false;
  } else if (tokens.size() == 1 && tokens[0] == "ABORTED") {
    // The record stays open, because the result of an aborted game follows this line.
    records_.back().aborted = true;
  } else if (std::optional<RecordEntry> e = ParseEntry(tokens)) {
    e->line = lineNumber_;
    records_.back().entries.push_back(*e);
  }
}

std::size_t GameRecordReader::Finished() const {
  // A record is open only while it is the last in the list, so this cannot go below zero as long
  // as a caller removes finished records only.
  return records_.size() - (open_ ? 1 : 0);
}

std::vector<GameRecord> ReadGameRecords(std::string_view text) {
  GameRecordReader reader;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a line feed is still read; the position then passes the end and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    reader.ReadLine(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // A last record without a result is handed over too: ResumedGameStates needs it to find the game
  // to go on with.
  return std::move(reader.Records());
}

}  // namespace korvaldo::match
