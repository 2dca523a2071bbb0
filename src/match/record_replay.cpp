// A recorded game played again with the rules.
#include "match/record_replay.h"

#include <algorithm>
#include <memory>

#include "rules/apply.h"
#include "rules/endgame.h"
#include "rules/movegen.h"

namespace korvaldo::match {

namespace {

// Indexed by the side number, 1 or 2, so entry 0 only fills the place of a side that does not
// exist.
constexpr const char* kSideName[3] = {"", "WHITE", "BLACK"};

// The replay screen cuts this prefix off again at its first ": ", so a change to the format here
// must be made there too.
std::string At(int line) {
  return "line " + std::to_string(line) + ": ";
}

// The game a record without a saved game starts from: the empty board of a
// new game as its first turn begins.
SavedGame NewGame(const RecordHeader& h) {
  // Fields not set here keep the defaults of SavedGame: clocks at zero, the ring index at 0 and no
  // draw countdown.
  SavedGame g;
  g.boardRows = h.boardRows;
  g.boardCols = h.boardCols;
  g.rookOption = h.rookOption;
  g.firstSide = h.firstSide;
  g.sideToMove = h.firstSide;
  // The counters name the turn about to be played, not the last one played, so a game without
  // moves stands at 1.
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
  // The counters are 16-bit fields of the saved game: the game is drawn at
  // their last number, where no move is played.
  if (game.moveNumber >= rules::kLastTurnNumber || game.roundNumber >= rules::kLastTurnNumber) {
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
  rules::AdvanceTurn(g);
  // The clocks stop at their limit, as the game's clocks do.
  double& sideTime = clocks.sideTime[static_cast<std::size_t>(e.side)];
  sideTime = std::min(sideTime + e.seconds, kMaxClock);
  clocks.gameTime = std::min(clocks.gameTime + e.seconds, kMaxClock);
  game = SaveGameState(g, kept, clocks);
  return std::nullopt;
}

// Follows only while no countdown runs and the line names the side and round of the coming turn.
// It plays no move, so the caller puts the result over the last state instead of adding one.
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

Replay ReplayGame(const GameRecord& record) {
  const RecordHeader& h = record.header;
  const rules::BoardShape shape{h.boardRows, h.boardCols, h.rookOption, h.flipRows};
  Replay out;
  // There is a state from the start and take-backs never remove it, so back() below and front() in
  // the replay screen have something to return.
  out.states.push_back(h.from ? *h.from : NewGame(h));
  const auto plies = std::make_unique<rules::Plies>();
  for (const RecordEntry& e : record.entries) {
    std::optional<std::string> fault;
    // Each entry works on a copy that is stored only when it succeeds, so a fault leaves the
    // states as they stood before it.
    SavedGame game = out.states.back();
    switch (e.kind) {
      case RecordEntry::Kind::kResumed:
        break;
      case RecordEntry::Kind::kDrawRefused:
        fault = RefuseDraw(e, game);
        if (!fault) out.states.back() = game;
        break;
      case RecordEntry::Kind::kTakeBack:
        // The starting state cannot be taken back. With four states, which is three moves, a count
        // of 3 leaves the start and a count of 4 is a fault.
        if (e.count < 1 || static_cast<std::size_t>(e.count) >= out.states.size()) {
          fault = "there are not " + std::to_string(e.count) + " moves to take back";
          break;
        }
        // The copy in `game` was made before this cut, so it still holds the clocks of the latest
        // state.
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
  // Takes each game by value, so the fields left out of the comparison are blanked in copies only.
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
  // Only the last record can belong to the resumed game, and one that has a result is already
  // over.
  if (records.empty() || records.back().result) return std::nullopt;
  Replay replay = ReplayGame(records.back());
  if (!replay.error.empty() || !SameGame(replay.states.back(), resumed)) return std::nullopt;
  // A member of a local object is not moved by a plain return, so without std::move all the states
  // would be copied.
  return std::move(replay.states);
}

// --- The file --------------------------------------------------------------

}  // namespace korvaldo::match
