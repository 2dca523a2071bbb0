// The record of every game: its lines, its reader, its replay and the
// appending of a line to the file.
#include "match/game_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "rules/apply.h"
#include "rules/endgame.h"
#include "rules/movegen.h"
#include "rules/text.h"

namespace korvaldo::match {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kKindName[3] = {"", "KBD", "CMP"};
constexpr const char* kSideName[3] = {"", "WHITE", "BLACK"};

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

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A decimal number of at most nine digits, no sign.
std::optional<int> Count(std::string_view t) {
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
    if (pattern[i] == '9' ? (t[i] < '0' || t[i] > '9') : t[i] != pattern[i]) return false;
  }
  return true;
}

bool IsDateTime(std::string_view date, std::string_view time) {
  return Matches(date, "9999-99-99") && Matches(time, "99:99:99");
}

// "r,c", with one digit each.
bool Square(std::string_view t, int& row, int& col) {
  if (!Matches(t, "9,9")) return false;
  row = t[0] - '0';
  col = t[2] - '0';
  return true;
}

std::optional<RecordHeader> ParseHeader(const std::vector<std::string_view>& t) {
  // Nineteen fields up to the level, the saved game of a resumed record, and
  // the side that opens last.
  constexpr std::size_t kFields = 21;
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
  for (std::size_t i = 20; i + 3 < t.size(); ++i) {
    numbers += t[i];
    numbers += ' ';
  }
  SavedGame from;
  if (!ReadSavedGame(std::move(numbers), from)) return std::nullopt;
  if (from.boardRows != h.boardRows || from.boardCols != h.boardCols ||
      from.rookOption != h.rookOption) {
    return std::nullopt;
  }
  h.from = from;
  return h;
}

std::optional<RecordEntry> ParseMove(const std::vector<std::string_view>& t) {
  if ((t.size() != 8 && t.size() != 9) || t[0] != "MOVE" || t[2] != "ROUND" || t.back() != "SEC") {
    return std::nullopt;
  }
  RecordEntry e;
  e.kind = RecordEntry::Kind::kMove;
  const std::optional<int> move = Count(t[1]), round = Count(t[3]), side = Side(t[4]);
  const std::optional<int> seconds = Count(t[t.size() - 2]);
  if (!move || !round || !side || !seconds || !Square(t[5], e.toRow, e.toCol)) return std::nullopt;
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
  if (t.size() == 4 && (t[1] == "MOVES" || t[1] == "MOVE") && t[2] == "TAKEN" && t[3] == "BACK") {
    const std::optional<int> count = Count(t[0]);
    if (!count) return std::nullopt;
    e.kind = RecordEntry::Kind::kTakeBack;
    e.count = *count;
    return e;
  }
  if (t.size() == 3 && t[0] == "RESUMED" && IsDateTime(t[1], t[2])) {
    e.kind = RecordEntry::Kind::kResumed;
    return e;
  }
  return std::nullopt;
}

bool IsResult(std::string_view line) {
  constexpr std::string_view kEnd = " SEC)";
  const bool start = line.rfind("WHITE WINS GAME NUMBER ", 0) == 0 ||
                     line.rfind("BLACK WINS GAME NUMBER ", 0) == 0 ||
                     line.rfind("DRAW IN GAME NUMBER ", 0) == 0;
  return start && line.size() > kEnd.size() &&
         line.compare(line.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// --- Replaying -------------------------------------------------------------

std::string At(int line) {
  return "line " + std::to_string(line) + ": ";
}

// The game a record without a saved game starts from: the empty board of a
// new game as its first turn begins.
SavedGame NewGame(const RecordHeader& h) {
  SavedGame g;
  g.boardRows = h.boardRows;
  g.boardCols = h.boardCols;
  g.rookOption = h.rookOption;
  g.firstSide = h.firstSide;
  g.sideToMove = h.firstSide;
  g.moveNumber = 1;
  g.roundNumber = 1;
  return g;
}

// Why a move line does not follow from `game`, or nothing when it is played.
std::optional<std::string> PlayMove(const rules::BoardShape& shape, rules::Plies& plies,
                                    const RecordEntry& e, SavedGame& game) {
  if (e.moveNumber != game.moveNumber || e.roundNumber != game.roundNumber ||
      e.side != game.sideToMove) {
    return "MOVE " + std::to_string(e.moveNumber) + " ROUND " + std::to_string(e.roundNumber) +
           " " + kSideName[e.side] + " does not follow: the game is at MOVE " +
           std::to_string(game.moveNumber) + " ROUND " + std::to_string(game.roundNumber) +
           " with " + kSideName[game.sideToMove] + " to move";
  }
  // The counters are 16-bit fields of the saved game.
  if (game.moveNumber >= 32767 || game.roundNumber >= 32767) {
    return std::string("the move number runs past its field");
  }
  // The notation counts display rows; the board keeps its own.
  const auto onBoard = [&](int row, int col) { return rules::IsOnBoard(shape, row, col); };
  const bool punches = e.punchRow != 0 || e.punchCol != 0;
  if (!onBoard(e.toRow, e.toCol) || (punches && !onBoard(e.punchRow, e.punchCol))) {
    return std::string("the move leaves the board");
  }
  const int toRow = rules::DisplayRowOf(shape, e.toRow);
  const int punchRow = punches ? rules::DisplayRowOf(shape, e.punchRow) : 0;

  rules::SetUpPlies(shape, plies, game.gamePosition, e.side);
  rules::Position& board = plies.board[1];
  const int fromRow = board.PieceRow(e.side), fromCol = board.PieceCol(e.side);
  const bool placed = onBoard(fromRow, fromCol);
  if (placed != punches || !rules::IsLegalMove(shape, board, e.side, fromRow, fromCol, toRow,
                                               e.toCol, punchRow, e.punchCol)) {
    return std::string("the move is not legal in the game so far");
  }
  rules::MakeMove(shape, board, e.side, fromRow, fromCol, toRow, e.toCol, punchRow, e.punchCol);

  // What the game does with the move: the position into the ring, then the
  // next turn counted as it begins.
  rules::GameState g;
  rules::BoardShape kept;
  GameClocks clocks;
  RestoreGameState(game, g, kept, clocks);
  g.gamePosition = board;
  rules::RecordPosition(g, g.gamePosition);
  g.sideToMove = rules::Opponent(e.side);
  ++g.moveNumber;
  if (g.sideToMove == g.firstSide) ++g.roundNumber;
  clocks.sideTime[static_cast<std::size_t>(e.side)] += e.seconds;
  clocks.gameTime += e.seconds;
  game = SaveGameState(g, kept, clocks);
  return std::nullopt;
}

std::optional<std::string> RefuseDraw(const RecordEntry& e, SavedGame& game) {
  if (game.drawCountdownOn || e.side != game.sideToMove || e.roundNumber != game.roundNumber) {
    return std::string("the draw offer does not follow from the game so far");
  }
  rules::GameState g;
  rules::BoardShape kept;
  GameClocks clocks;
  RestoreGameState(game, g, kept, clocks);
  rules::StartDrawCountdownState(g);
  game = SaveGameState(g, kept, clocks);
  return std::nullopt;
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

std::string ResultLine(std::string_view resultText) {
  return std::string(resultText) + kLineEnd;
}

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

std::vector<GameRecord> ReadGameRecords(std::string_view text) {
  std::vector<GameRecord> records;
  bool open = false;  // the last record takes entries
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::vector<std::string_view> tokens = Tokens(line);
    if (!tokens.empty() && tokens[0] == "GAME") {
      // A header cut short still ends the record before it: what follows
      // belongs to the game it began.
      open = false;
      if (std::optional<RecordHeader> h = ParseHeader(tokens)) {
        records.push_back(GameRecord{lineNumber, std::move(*h), {}, std::nullopt});
        open = true;
      }
      continue;
    }
    if (!open) continue;
    if (IsResult(line)) {
      records.back().result = std::string(line);
      open = false;
    } else if (std::optional<RecordEntry> e = ParseEntry(tokens)) {
      e->line = lineNumber;
      records.back().entries.push_back(*e);
    }
  }
  return records;
}

Replay ReplayGame(const GameRecord& record) {
  const RecordHeader& h = record.header;
  const rules::BoardShape shape{h.boardRows, h.boardCols, h.rookOption, h.flipRows};
  Replay out;
  out.states.push_back(h.from ? *h.from : NewGame(h));
  const auto plies = std::make_unique<rules::Plies>();
  for (const RecordEntry& e : record.entries) {
    std::optional<std::string> fault;
    SavedGame game = out.states.back();
    switch (e.kind) {
      case RecordEntry::Kind::kResumed:
        break;
      case RecordEntry::Kind::kDrawRefused:
        fault = RefuseDraw(e, game);
        if (!fault) out.states.back() = game;
        break;
      case RecordEntry::Kind::kTakeBack:
        if (e.count < 1 || static_cast<std::size_t>(e.count) >= out.states.size()) {
          fault = "there are not " + std::to_string(e.count) + " moves to take back";
          break;
        }
        out.states.resize(out.states.size() - static_cast<std::size_t>(e.count));
        // The clocks keep the time already used.
        out.states.back().gameTime = game.gameTime;
        out.states.back().sideTime = game.sideTime;
        break;
      case RecordEntry::Kind::kMove:
        fault = PlayMove(shape, *plies, e, game);
        if (!fault) out.states.push_back(game);
        break;
    }
    if (fault) {
      out.error = At(e.line) + *fault;
      out.errorLine = e.line;
      return out;
    }
  }
  return out;
}

bool SameGame(const SavedGame& a, const SavedGame& b) {
  const auto comparable = [](SavedGame g) {
    g.gameTime = 0;
    g.sideTime = {};
    if (!g.drawCountdownOn) g.drawMark = {};
    return g;
  };
  return comparable(a) == comparable(b);
}

std::optional<std::vector<SavedGame>> ResumedGameStates(std::string_view logText,
                                                        const SavedGame& resumed) {
  const std::vector<GameRecord> records = ReadGameRecords(logText);
  if (records.empty() || records.back().result) return std::nullopt;
  Replay replay = ReplayGame(records.back());
  if (!replay.error.empty() || !SameGame(replay.states.back(), resumed)) return std::nullopt;
  return std::move(replay.states);
}

// --- The file --------------------------------------------------------------

bool AppendRecordLine(const std::string& path, std::string_view line) {
  const int fd =
      ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // A file that does not end with a line end gets one first, so that the
  // line stands on its own.
  std::string data;
  if (st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\0';
    if (last == '\r') {
      data = "\n";  // the end of a line cut between its two characters
    } else if (last != '\n') {
      data = kLineEnd;
    }
  }
  data += line;
  ssize_t written = -1;
  do {
    written = ::write(fd, data.data(), data.size());
  } while (written < 0 && errno == EINTR);
  bool ok = written == static_cast<ssize_t>(data.size());
  if (!ok && written > 0) {
    // Part of the line went out (a full disk): take it back, so the file
    // ends as it did.
    (void)::ftruncate(fd, st.st_size);
  }
  if (ok) ok = ::fdatasync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

std::optional<std::string> ReadRecordFile(const std::string& path, std::size_t tailBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t want = size > tailBytes ? tailBytes : size;
  std::string text(want, '\0');
  std::size_t got = 0;
  const off_t start = static_cast<off_t>(size - want);
  while (got < want) {
    const ssize_t n = ::pread(fd, text.data() + got, want - got, start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  // A tail starts inside a line; that line is not the reader's.
  if (start > 0) {
    const std::size_t nl = text.find('\n');
    text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
  }
  return text;
}

}  // namespace korvaldo::match
