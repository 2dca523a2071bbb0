// The record of every game: the lines as written and read back, the replay of
// a record with the rules (moves, a refused draw, a take-back, a resumption),
// the clocks stopped at their limit, the faults that stop a replay, lines cut
// short and foreign lines, the match of a resumed game with its record, and
// the appending to the file.
#include "match/game_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/saved_game_diagram.h"
#include "temp_dir.h"

namespace korvaldo::match {
namespace {

constexpr const char* kHeader =
    "GAME 2000-01-01 12:00:00  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS YES  WHITE KBD  BLACK CMP  "
    "LEVEL 2  WHITE OPENS\r\n";

// A game on a flipped 4 x 6 board: display row d is board row 5 - d. BLACK's
// draw offer is refused after move 3, two moves are taken back, and the game
// is resumed in another run before BLACK's fourth move.
const std::vector<std::string> kGameLines = {
    kHeader,
    "MOVE 1  ROUND 1  WHITE  2,3  4 SEC\r\n",
    "MOVE 2  ROUND 1  BLACK  3,4  1 SEC\r\n",
    "MOVE 3  ROUND 2  WHITE  2,2 (1,1)  6 SEC\r\n",
    "ROUND 2  DRAW OFFER BY BLACK REFUSED\r\n",
    "MOVE 4  ROUND 2  BLACK  4,4 (4,5)  2 SEC\r\n",
    "2 MOVES TAKEN BACK\r\n",
    "MOVE 3  ROUND 2  WHITE  1,3 (1,1)  3 SEC\r\n",
    "RESUMED 2000-01-02 09:00:00\r\n",
    "MOVE 4  ROUND 2  BLACK  3,5 (3,6)  1 SEC\r\n",
    "BLACK WINS GAME NUMBER 1 IN 2 ROUNDS (TIME: 95 SEC)\r\n",
};

std::string Lines(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && i < kGameLines.size(); ++i) text += kGameLines[i];
  return text;
}

Replay ReplayOnly(const std::string& text) {
  const std::vector<GameRecord> records = ReadGameRecords(text);
  EXPECT_EQ(records.size(), 1u);
  if (records.empty()) return {};
  return ReplayGame(records[0]);
}

TEST(GameRecordLines, AreWrittenInTheGamesNotationAndReadBack) {
  RecordHeader h;
  h.dateTime = "2000-01-01 12:00:00";
  h.boardRows = 4;
  h.boardCols = 6;
  h.flipRows = true;
  h.playerKind = {0, 1, 2};
  h.level = 2;
  h.firstSide = rules::kWhite;
  EXPECT_EQ(HeaderLine(h), kHeader);

  const rules::BoardShape flipped{4, 6, false, true};
  // Board row 3 is display row 2 on a flipped board of four rows.
  EXPECT_EQ(MoveLine(flipped, 1, 1, rules::kWhite, rules::Move::Of(0, 0, 3, 3, 0, 0), 4),
            kGameLines[1]);
  EXPECT_EQ(MoveLine(flipped, 3, 2, rules::kWhite, rules::Move::Of(3, 3, 3, 2, 4, 1), 6.0),
            kGameLines[3]);
  EXPECT_EQ(DrawRefusedLine(2, rules::kBlack), kGameLines[4]);
  EXPECT_EQ(TakeBackLine(2), kGameLines[6]);
  EXPECT_EQ(TakeBackLine(1), "1 MOVE TAKEN BACK\r\n");
  EXPECT_EQ(ResumedLine("2000-01-02 09:00:00"), kGameLines[8]);
  EXPECT_EQ(ResultLine("BLACK WINS GAME NUMBER 1 IN 2 ROUNDS (TIME: 95 SEC)"), kGameLines[10]);

  const std::vector<GameRecord> records = ReadGameRecords(Lines(0, kGameLines.size()));
  ASSERT_EQ(records.size(), 1u);
  const GameRecord& r = records[0];
  EXPECT_EQ(r.header, h);
  EXPECT_EQ(r.line, 1);
  EXPECT_EQ(r.result, "BLACK WINS GAME NUMBER 1 IN 2 ROUNDS (TIME: 95 SEC)");
  ASSERT_EQ(r.entries.size(), 9u);
  const RecordEntry& third = r.entries[2];
  EXPECT_EQ(third.kind, RecordEntry::Kind::kMove);
  EXPECT_EQ(third.line, 4);
  EXPECT_EQ(std::vector<int>({third.moveNumber, third.roundNumber, third.side, third.toRow,
                              third.toCol, third.punchRow, third.punchCol}),
            std::vector<int>({3, 2, rules::kWhite, 2, 2, 1, 1}));
  EXPECT_EQ(third.seconds, 6);
  EXPECT_EQ(r.entries[3].kind, RecordEntry::Kind::kDrawRefused);
  EXPECT_EQ(r.entries[5].kind, RecordEntry::Kind::kTakeBack);
  EXPECT_EQ(r.entries[5].count, 2);
  EXPECT_EQ(r.entries[7].kind, RecordEntry::Kind::kResumed);
}

TEST(GameRecordReplay, PlaysTheRecordWithTheRulesOnTheBoardsOwnRows) {
  const Replay replay = ReplayOnly(Lines(0, kGameLines.size()));
  EXPECT_EQ(replay.error, "");
  ASSERT_EQ(replay.states.size(), 5u);  // the start and four moves, two of them taken back

  const SavedGame& start = replay.states[0];
  EXPECT_EQ(start.gamePosition, rules::Position{});
  EXPECT_EQ(start.moveNumber, 1);
  EXPECT_EQ(start.roundNumber, 1);
  EXPECT_EQ(start.sideToMove, rules::kWhite);

  const SavedGame& end = replay.states[4];
  rules::Position expected{};
  expected.at(4, 3) = -1;  // WHITE on display row 1
  expected.at(2, 5) = 1;   // BLACK on display row 3
  expected.at(4, 1) = rules::cellHole;
  expected.at(2, 6) = rules::cellHole;
  expected.SetPiece(rules::kWhite, 4, 3);
  expected.SetPiece(rules::kBlack, 2, 5);
  EXPECT_EQ(end.gamePosition, expected);
  EXPECT_EQ(end.sideToMove, rules::kWhite);
  EXPECT_EQ(end.moveNumber, 5);
  EXPECT_EQ(end.roundNumber, 3);
  EXPECT_FALSE(end.drawCountdownOn);  // its refusal was taken back
  // The ring holds the positions of the line as it stands.
  EXPECT_EQ(end.historyIndex, 4);
  EXPECT_EQ(end.positionHistory[4], expected);
  EXPECT_EQ(end.positionHistory[2], replay.states[2].gamePosition);
  // The clocks keep the time of the moves taken back.
  EXPECT_EQ(end.sideTime[1], 4 + 6 + 3);
  EXPECT_EQ(end.sideTime[2], 1 + 2 + 1);
  EXPECT_EQ(end.gameTime, 17);
}

TEST(GameRecordReplay, ARefusedDrawStartsTheCountdownBeforeTheMoveOfThatTurn) {
  const Replay replay = ReplayOnly(Lines(0, 6));  // up to BLACK's first fourth move
  EXPECT_EQ(replay.error, "");
  ASSERT_EQ(replay.states.size(), 5u);
  const SavedGame& offered = replay.states[3];
  EXPECT_TRUE(offered.drawCountdownOn);
  EXPECT_EQ(offered.drawRefuser, rules::kWhite);
  EXPECT_EQ(offered.drawDueRound, 12);
  EXPECT_EQ(offered.drawMark[1], 3);  // WHITE's piece at board row 3, column 2
  EXPECT_EQ(offered.drawMark[2], 2);
  EXPECT_TRUE(replay.states[4].drawCountdownOn);
  EXPECT_FALSE(replay.states[2].drawCountdownOn);
}

TEST(GameRecordReplay, StopsAtALineThatDoesNotFollowAndKeepsTheStatesBefore) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"MOVE 4  ROUND 2  WHITE  1,3 (1,1)  3 SEC", "does not follow"},   // move number
      {"MOVE 3  ROUND 2  BLACK  1,3 (1,1)  3 SEC", "does not follow"},   // side
      {"MOVE 3  ROUND 1  WHITE  1,3 (1,1)  3 SEC", "does not follow"},   // round
      {"MOVE 3  ROUND 2  WHITE  3,4 (1,1)  3 SEC", "not legal"},         // BLACK's square
      {"MOVE 3  ROUND 2  WHITE  4,4 (1,1)  3 SEC", "not legal"},         // not a neighbour
      {"MOVE 3  ROUND 2  WHITE  1,3 (1,3)  3 SEC", "not legal"},         // punches its destination
      {"MOVE 3  ROUND 2  WHITE  1,3  3 SEC", "not legal"},               // no punch
      {"MOVE 3  ROUND 2  WHITE  5,3 (1,1)  3 SEC", "leaves the board"},  // no fifth row
      {"MOVE 3  ROUND 2  WHITE  1,3 (1,9)  3 SEC", "leaves the board"},  // no ninth column
      {"3 MOVES TAKEN BACK", "not 3 moves to take back"},                // only two were played
      {"ROUND 2  DRAW OFFER BY BLACK REFUSED", "draw offer does not follow"},  // WHITE to move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Replay replay = ReplayOnly(Lines(0, 3) + c.line + "\r\n" + kGameLines[3]);
    EXPECT_NE(replay.error.find(c.why), std::string::npos) << replay.error;
    EXPECT_EQ(replay.error.rfind("line 4: ", 0), 0u) << replay.error;
    EXPECT_EQ(replay.errorLine, 4);
    EXPECT_EQ(replay.states.size(), 3u);
  }
  // A placement punches nothing: a first move with a punch square is no placement.
  const Replay placement =
      ReplayOnly(std::string(kHeader) + "MOVE 1  ROUND 1  WHITE  2,3 (1,1)  4 SEC\r\n");
  EXPECT_NE(placement.error.find("not legal"), std::string::npos) << placement.error;
}

// Every line of a record cut after any of its characters but the last is
// read as no line at all: the record holds what came before it.
TEST(GameRecordReplay, TheClocksStopAtTheirLimitAsTheGamesDo) {
  const std::string log = std::string(kHeader) + "MOVE 1  ROUND 1  WHITE  2,3  180000 SEC\r\n" +
                          "MOVE 2  ROUND 1  BLACK  3,4  999999999 SEC\r\n" +
                          "MOVE 3  ROUND 2  WHITE  2,2 (1,1)  180001 SEC\r\n";
  const std::vector<GameRecord> records = ReadGameRecords(log);
  ASSERT_EQ(records.size(), 1u);
  const Replay replay = ReplayGame(records[0]);
  EXPECT_EQ(replay.error, "");
  ASSERT_EQ(replay.states.size(), 4u);
  EXPECT_EQ(replay.states[1].sideTime[1], 180000);
  EXPECT_EQ(replay.states[2].sideTime[2], kMaxClock);
  EXPECT_EQ(replay.states[3].sideTime[1], kMaxClock);
  EXPECT_EQ(replay.states[3].gameTime, kMaxClock);
  // Every moment is a saved game that reads back whole, as P and the
  // analysis command write it.
  for (const SavedGame& state : replay.states) {
    SavedGame back;
    EXPECT_TRUE(ReadSavedGame(WriteSavedGame(state), back));
    EXPECT_EQ(back, state);
  }
}

TEST(GameRecordReader, ALineCutShortIsNeverReadAsAnotherLine) {
  const std::vector<GameRecord> whole = ReadGameRecords(Lines(0, kGameLines.size()));
  ASSERT_EQ(whole.size(), 1u);
  for (std::size_t i = 0; i < kGameLines.size(); ++i) {
    const std::string line = kGameLines[i].substr(0, kGameLines[i].size() - 2);
    for (std::size_t cut = 0; cut < line.size(); ++cut) {
      SCOPED_TRACE(line.substr(0, cut));
      const std::vector<GameRecord> records = ReadGameRecords(Lines(0, i) + line.substr(0, cut));
      if (i == 0) {
        EXPECT_TRUE(records.empty());
        continue;
      }
      ASSERT_EQ(records.size(), 1u);
      EXPECT_FALSE(records[0].result.has_value());
      ASSERT_EQ(records[0].entries.size(), i - 1);
      // The entries read are those of the whole record.
      for (std::size_t k = 0; k + 1 < i; ++k) {
        EXPECT_EQ(records[0].entries[k].line, whole[0].entries[k].line);
        EXPECT_EQ(records[0].entries[k].kind, whole[0].entries[k].kind);
      }
    }
  }
}

TEST(GameRecordReader, SkipsForeignLinesAndStartsARecordAtEveryHeader) {
  const std::string foreign = "Dear diary,\r\nMOVE along\n\x01\x02\xff binary\r\n";
  // Junk before the first record, inside it, after its result, and a header
  // cut short where a crash stopped the first game; lines without CR too.
  std::string text = foreign + Lines(0, 3) + "MOVE 3  ROUND 2  WHI" + foreign + Lines(3, 6);
  text += "GAME 2000-01-0";  // cut short: no record
  text += "\n" + Lines(0, 2) + kGameLines.back() + foreign + "MOVE 2  ROUND 1  BLACK  3,4  1 SEC\n";
  const std::vector<GameRecord> records = ReadGameRecords(text);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].entries.size(), 5u);
  EXPECT_FALSE(records[0].result);
  EXPECT_EQ(ReplayGame(records[0]).states.size(), 5u);
  EXPECT_EQ(ReplayGame(records[0]).error, "");
  // The second game ends at its result; the move after it belongs to no game.
  EXPECT_EQ(records[1].entries.size(), 1u);
  EXPECT_TRUE(records[1].result);
  EXPECT_EQ(ReadGameRecords(foreign).size(), 0u);
  EXPECT_EQ(ReadGameRecords("").size(), 0u);
}

TEST(GameRecordReader, SkipsAByteOrderMarkBeforeTheFirstGame) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string whole = Lines(0, kGameLines.size());
  const std::vector<GameRecord> plain = ReadGameRecords(whole);
  const std::vector<GameRecord> marked = ReadGameRecords(bom + whole);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].header, plain[0].header);
  EXPECT_EQ(marked[0].entries.size(), plain[0].entries.size());
  EXPECT_EQ(marked[0].result, plain[0].result);
  // Only at the start of the file: a mark before a later header spoils that line.
  EXPECT_EQ(ReadGameRecords(whole + bom + whole).size(), 1u);
}

SavedGame GameInProgress() {
  SavedGame g = korvaldo::testing::SavedGameDiagram({"#......",  //
                                                     ".W.....",  //
                                                     ".......",  //
                                                     "....B..",  //
                                                     "......."},
                                                    {rules::kBlack, rules::kWhite, 8, 4},
                                                    /*rookOption=*/true);
  g.gameTime = 40;
  g.sideTime = {0, 30, 10};
  g.historyIndex = 1;
  g.positionHistory[1] = g.gamePosition;
  g.drawCountdownOn = true;
  g.drawRefuser = 2;
  g.drawDueRound = 13;
  g.drawMark = {0, 2, 2};
  return g;
}

TEST(GameRecordResume, ARecordFromASavedGameStartsThereAndGoesOn) {
  RecordHeader h;
  h.dateTime = "2000-01-03 08:00:00";
  h.boardRows = 5;
  h.boardCols = 7;
  h.rookOption = true;
  h.playerKind = {0, 2, 1};
  h.level = 9;
  h.firstSide = rules::kWhite;
  h.from = GameInProgress();
  const std::string header = HeaderLine(h);
  EXPECT_EQ(header.rfind("GAME 2000-01-03 08:00:00  BOARD 5 X 7  ROOK OPTION YES  FLIP ROWS NO  "
                         "WHITE CMP  BLACK KBD  LEVEL 9  FROM 40 30 10 2 1 8 4 -1 5 7 ",
                         0),
            0u)
      << header;
  const std::string ending = " END  WHITE OPENS\r\n";
  EXPECT_EQ(header.substr(header.size() - ending.size()), ending);
  EXPECT_EQ(header.find('\n'), header.size() - 1);

  // BLACK slides from (4,5) to (4,2) and punches (5,7).
  const std::string text = header + "MOVE 8  ROUND 4  BLACK  4,2 (5,7)  3 SEC\r\n";
  const std::vector<GameRecord> records = ReadGameRecords(text);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header, h);
  const Replay replay = ReplayGame(records[0]);
  EXPECT_EQ(replay.error, "");
  ASSERT_EQ(replay.states.size(), 2u);
  EXPECT_EQ(replay.states[0], GameInProgress());
  const SavedGame& after = replay.states[1];
  EXPECT_EQ(after.gamePosition.at(4, 2), 2);
  EXPECT_EQ(after.gamePosition.at(4, 5), 0);
  EXPECT_EQ(after.gamePosition.at(5, 7), rules::cellHole);
  EXPECT_EQ(after.sideToMove, rules::kWhite);
  EXPECT_EQ(after.roundNumber, 5);
  EXPECT_EQ(after.sideTime[2], 13);

  // The same header cut short anywhere is no header.
  for (std::size_t cut = 0; cut + 2 < header.size(); ++cut) {
    EXPECT_TRUE(ReadGameRecords(header.substr(0, cut)).empty()) << cut;
  }
}

TEST(GameRecordResume, FindsTheStatesOfTheLastRecordWhenItEndsInTheResumedGame) {
  const std::string open = Lines(0, 5);  // three moves and the refused offer, BLACK to move
  const Replay replay = ReplayOnly(open);
  ASSERT_EQ(replay.states.size(), 4u);
  SavedGame resumed = replay.states.back();
  resumed.gameTime = 600;  // the clocks are not compared
  resumed.sideTime = {0, 300, 300};

  const std::optional<std::vector<SavedGame>> states = ResumedGameStates(open, resumed);
  ASSERT_TRUE(states);
  EXPECT_EQ(*states, replay.states);
  // Behind an earlier finished game and foreign lines too.
  EXPECT_TRUE(ResumedGameStates(Lines(0, kGameLines.size()) + "junk\r\n" + open, resumed));

  SavedGame moved = resumed;
  moved.gamePosition.at(1, 6) = rules::cellHole;
  SavedGame otherTurn = resumed;
  otherTurn.moveNumber += 1;
  SavedGame countdownOff = resumed;
  countdownOff.drawCountdownOn = false;
  for (const SavedGame& other : {moved, otherTurn, countdownOff}) {
    EXPECT_FALSE(ResumedGameStates(open, other));
  }
  EXPECT_FALSE(ResumedGameStates(open + kGameLines.back(), resumed));  // that game has ended
  EXPECT_FALSE(ResumedGameStates(open + "MOVE 4  ROUND 2  BLACK  1,1 (1,2)  2 SEC\r\n", resumed));
  EXPECT_FALSE(ResumedGameStates("", resumed));
  // Draw marks left over from an earlier game do not count while no countdown runs.
  SavedGame fresh = ReplayOnly(Lines(0, 3)).states.back();
  fresh.drawMark = {0, 4, 4};
  EXPECT_TRUE(ResumedGameStates(Lines(0, 3), fresh));
}

TEST(GameRecordFile, AppendsWholeLinesAndStartsAfterAForeignEnding) {
  testing::TempDir dir;
  const std::string log = dir.File("KORVALDO.LOG");
  EXPECT_TRUE(AppendRecordLine(log, kGameLines[0]));
  EXPECT_TRUE(AppendRecordLine(log, kGameLines[1]));
  EXPECT_EQ(dir.Read("KORVALDO.LOG"), Lines(0, 2));

  dir.Write("KORVALDO.LOG", "a foreign file without a line end");
  EXPECT_TRUE(AppendRecordLine(log, kGameLines[0]));
  EXPECT_EQ(dir.Read("KORVALDO.LOG"), "a foreign file without a line end\r\n" + kGameLines[0]);

  // Neither through a link nor into anything but a regular file.
  std::filesystem::create_symlink("elsewhere", dir.Path() / "LINK.LOG");
  EXPECT_FALSE(AppendRecordLine(dir.File("LINK.LOG"), kGameLines[0]));
  EXPECT_FALSE(dir.Exists("elsewhere"));
  std::filesystem::create_directory(dir.Path() / "DIR.LOG");
  EXPECT_FALSE(AppendRecordLine(dir.File("DIR.LOG"), kGameLines[0]));
}

TEST(GameRecordFile, ReadsTheWholeLogOrItsTailFromALineStart) {
  testing::TempDir dir;
  const std::string text = Lines(0, kGameLines.size());
  dir.Write("KORVALDO.LOG", text);
  EXPECT_EQ(ReadRecordFile(dir.File("KORVALDO.LOG"), 1 << 20), text);
  const std::size_t tail = kGameLines.back().size() + 5;
  EXPECT_EQ(ReadRecordFile(dir.File("KORVALDO.LOG"), tail), kGameLines.back());
  EXPECT_FALSE(ReadRecordFile(dir.File("MISSING.LOG"), 100));
}

}  // namespace
}  // namespace korvaldo::match
