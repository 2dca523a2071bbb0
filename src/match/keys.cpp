// The function keys, their items, the colour rules and the level question.
#include "match/keys.h"

#include <optional>
#include <string>
#include <string_view>

#include "match/match_loop.h"
#include "match/status.h"
#include "platform/key.h"
#include "rules/text.h"
#include "screens/instructions.h"
#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/picture.h"
#include "ui/sound_cues.h"

namespace korvaldo::match {

namespace {

// Numbers by which SetKeyHandler and EnableKey know the function keys; the four arrows use the
// platform's kTrap numbers instead.
constexpr int kF1 = 1, kF2 = 2, kF3 = 3, kF4 = 4, kF5 = 5, kF6 = 6, kF7 = 7, kF8 = 8, kF9 = 9;
constexpr int kF10 = 10;
constexpr float kDelayStep = 0.1f;
constexpr float kMinDelay = 0.1f;
// 9.9 is the largest value that the "#.#" picture in ShowDelayItem has digits for, so raising it
// means widening that item.
constexpr float kMaxDelay = 9.9f;

void Normal(MatchContext& m) {
  m.ui.screen.SetColour(7, m.ui.settings.bgColour);
}

// Sets the colour itself, so a piece colour left by earlier printing cannot leak in. The cursor
// stays just after the text, where PrintGlyph and ShowPlayerKinds carry on.
void PrintAt(MatchContext& m, int row, int col, std::string_view text) {
  m.ui.screen.Locate(row, col);
  Normal(m);
  m.ui.screen.Print(text);
}

// The glyph of an F6 or F9 item: the piece colour on bgColour, or on 0 when
// the two are the same.
void PrintGlyph(MatchContext& m, std::uint8_t glyph, int colour) {
  const int bg = m.ui.settings.bgColour;
  m.ui.screen.SetColour(colour, colour == bg ? 0 : bg);
  m.ui.screen.PutChar(glyph);
  Normal(m);
}

// Steps a piece colour to the next one in 2..7.
int NextColour(int colour) {
  // Wraps at both ends: 7 becomes 8 and then 2, while a stored 0 becomes 1 and then 7.
  ++colour;
  if (colour < 2) colour = 7;
  if (colour > 7) colour = 2;
  return colour;
}

}  // namespace

void ShowFunctionKeyLine(MatchContext& m) {
  PrintAt(m, 25, 1, "F1=QUIT ");
  ShowSoundItem(m);
  PrintAt(m, 25, 18, "F3/F4=WHITE/BLACK");
  PrintAt(m, 25, 36, "  F5=HELP  ");
  // Must follow the F5 item, whose eleven characters from column 36 end with a blank in column 46,
  // just where the level item starts.
  ShowLevelItem(m);
}

void ShowSoundItem(MatchContext& m) {
  // The label names what the key will do next, not the present state. The blank after MUTE makes
  // both labels eight wide, so it wipes the D of SOUND.
  PrintAt(m, 25, 9, m.ui.settings.soundOn ? "F2=MUTE " : "F2=SOUND");
}

void ShowLevelItem(MatchContext& m) {
  ui::Settings& s = m.ui.settings;
  if (s.level < 1) s.level = 1;
  if (s.level > s.maxLevel) s.level = s.maxLevel;
  PrintAt(m, 25, 46, ui::Picture("F7/F8=LEVEL (#)", {static_cast<double>(s.level)}));
}

void ShowPlayerKinds(MatchContext& m) {
  const ui::Settings& s = m.ui.settings;
  auto name = [&](int side) -> std::string_view {
    const int kind = s.playerKind[static_cast<std::size_t>(side)];
    return kind == 1 || kind == 2 ? kPlayerKindName[kind] : "???";
  };
  PrintAt(m, 24, 55, "F3:WHITE=");
  m.ui.screen.SetForeground(s.whiteColour);
  m.ui.screen.Print(name(rules::kWhite));
  Normal(m);
  m.ui.screen.Print(" F4:BLACK=");
  m.ui.screen.SetForeground(s.blackColour);
  m.ui.screen.Print(name(rules::kBlack));
  Normal(m);
}

void ShowWhiteColourKey(MatchContext& m) {
  // The same test makes KeyNextColour do nothing, so the item shows only when its key works.
  if (!m.ui.settings.colourOn) return;
  PrintAt(m, 24, 45, "F6=");
  PrintGlyph(m, 2, m.ui.settings.whiteColour);
}

void ShowBlackColourKey(MatchContext& m) {
  if (!m.ui.settings.colourOn) return;
  PrintAt(m, 24, 50, "F9=");
  PrintGlyph(m, 1, m.ui.settings.blackColour);
}

void ShowColourKeys(MatchContext& m) {
  ShowWhiteColourKey(m);
  ShowBlackColourKey(m);
}

void ShowDelayItem(MatchContext& m) {
  PrintAt(m, 23, 77, ui::Picture("#.#", {static_cast<double>(m.ui.settings.moveDelay)}));
}

void KeySound(MatchContext& m) {
  ui::CursorState(m.ui, 1);
  m.ui.settings.soundOn = !m.ui.settings.soundOn;
  ShowSoundItem(m);
  ui::CursorState(m.ui, 2);
}

void KeyPlayerKind(MatchContext& m, int side) {
  int& kind = m.ui.settings.playerKind[static_cast<std::size_t>(side)];
  // Swaps 1 and 2. PlayTurn looks at the kind each time its loop starts a turn again, and
  // StartGame when it reaches a question.
  kind = 3 - kind;
  ShowPlayerKinds(m);
}

void KeepColoursApart(MatchContext& m) {
  ui::Settings& s = m.ui.settings;
  // 7 is the usual way out, and 3 serves when 7 is the clash: WHITE at 5 moves light squares from
  // 5 to 7, WHITE at 7 moves them from 7 to 3. It reads the stored colours, so a new piece colour
  // must be set before the call.
  if (s.lightSquareColour == s.whiteColour) s.lightSquareColour = s.lightSquareColour == 7 ? 3 : 7;
  while (s.tieColour == s.whiteColour || s.tieColour == s.blackColour) {
    s.tieColour = m.ui.rng.RandomInt(6) + 1;
  }
}

void KeyNextColour(MatchContext& m, int side) {
  ui::Settings& s = m.ui.settings;
  if (!s.colourOn) return;
  platform::Console& con = m.ui.console;
  // F6 and F9 change these colours and F3 and F4 redraw row 24 with them, so all four stay off
  // until the change is complete and drawn.
  for (int key : {kF6, kF9, kF3, kF4}) con.EnableKey(key, false);
  ui::CursorState(m.ui, 1);
  int& colour = side == rules::kWhite ? s.whiteColour : s.blackColour;
  const int other = side == rules::kWhite ? s.blackColour : s.whiteColour;
  // Steps at least once, then over the opponent's colour: with WHITE 7 and BLACK 2, F6 gives 2,
  // which is taken, and then 3.
  do {
    colour = NextColour(colour);
  } while (colour == other);
  // Before the redraws, so that they work from the settled colours.
  KeepColoursApart(m);
  if (side == rules::kWhite) {
    ShowWhiteColourKey(m);
  } else {
    ShowBlackColourKey(m);
  }
  ShowMatchLine(m);
  ShowPlayerKinds(m);
  ui::CursorState(m.ui, 2);
  for (int key : {kF4, kF3, kF9, kF6}) con.EnableKey(key, true);
}

void KeyLevel(MatchContext& m, int step) {
  ui::CursorState(m.ui, 1);
  // May leave the range for a moment; ShowLevelItem clamps it before printing, so F8 at a maxLevel
  // of 9 makes 10 and then 9 again.
  m.ui.settings.level += step;
  ShowLevelItem(m);
  ui::CursorState(m.ui, 2);
}

void KeyBorder(MatchContext& m) {
  ui::Settings& s = m.ui.settings;
  if (!s.colourOn) {
    s.borderColour = 0;
  } else {
    ++s.borderColour;
    // Cycles through 0 to 7: after 7 comes 8, which turns into 0.
    if (s.borderColour < 0 || s.borderColour > 7) s.borderColour = 0;
  }
  Normal(m);
  m.ui.screen.SetBorder(s.borderColour);
}

void KeyDelay(MatchContext& m, float step) {
  ui::CursorState(m.ui, 1);
  float& delay = m.ui.settings.moveDelay;
  delay += step;
  // The floor keeps the pause from reaching zero: Down at 0.1 stays at 0.1.
  if (delay < kMinDelay) delay = kMinDelay;
  if (delay > kMaxDelay) delay = kMaxDelay;
  ShowDelayItem(m);
  ui::CursorState(m.ui, 2);
}

void KeyHelp(MatchContext& m) {
  platform::Console& con = m.ui.console;
  // Keeps a second help screen or the quit box from opening over this one.
  con.EnableKey(kF5, false);
  con.EnableKey(kF1, false);
  const bool wasShown = m.ui.mouse.mouseShown;
  if (wasShown) ui::MouseHide(m.ui);
  // The cursor and colours of the interrupted work are kept here, not in the
  // shared slot, which the clock tick uses meanwhile.
  const platform::CursorPlace saved = platform::CursorPlace::Of(m.ui.screen);
  screens::ShowInstructions(m.ui, m.state.instructions);
  saved.PutBack(m.ui.screen);
  if (wasShown) ui::MouseShow(m.ui);
  con.EnableKey(kF1, true);
  con.EnableKey(kF5, true);
}

void KeyQuit(MatchContext& m) {
  platform::Console& con = m.ui.console;
  con.EnableKey(kF1, false);
  con.EnableKey(kF5, false);
  const bool wasShown = m.ui.mouse.mouseShown;
  if (wasShown) ui::MouseHide(m.ui);
  ui::ToneThenRest(m.ui, 1900, 1);
  const platform::CursorPlace saved = platform::CursorPlace::Of(m.ui.screen);  // as for F5
  // With the clock running, a confirmed quit only sets quitRequested and returns here, so the
  // screen and keys are put back and the match acts on the request later. With it stopped,
  // QuitSequence throws ProgramEnd and the lines below do not run.
  QuitPrompt(m);  // ends the program when it quits between games
  saved.PutBack(m.ui.screen);
  if (wasShown) ui::MouseShow(m.ui);
  con.EnableKey(kF5, true);
  con.EnableKey(kF1, true);
}

void RegisterKeyHandlers(MatchContext& m) {
  platform::Console& con = m.ui.console;
  // The handlers hold m by reference, so it must outlive their registration.
  con.SetKeyHandler(kF1, [&m] { KeyQuit(m); });
  con.SetKeyHandler(kF2, [&m] { KeySound(m); });
  con.SetKeyHandler(kF3, [&m] { KeyPlayerKind(m, rules::kWhite); });
  con.SetKeyHandler(kF4, [&m] { KeyPlayerKind(m, rules::kBlack); });
  con.SetKeyHandler(kF5, [&m] { KeyHelp(m); });
  con.SetKeyHandler(kF6, [&m] { KeyNextColour(m, rules::kWhite); });
  con.SetKeyHandler(kF7, [&m] { KeyLevel(m, -1); });
  con.SetKeyHandler(kF8, [&m] { KeyLevel(m, +1); });
  con.SetKeyHandler(kF9, [&m] { KeyNextColour(m, rules::kBlack); });
  con.SetKeyHandler(kF10, [&m] { KeyBorder(m); });
  con.SetKeyHandler(platform::kTrapUp, [&m] { KeyDelay(m, +kDelayStep); });
  con.SetKeyHandler(platform::kTrapDown, [&m] { KeyDelay(m, -kDelayStep); });
  // Left and Right do nothing; trapping them swallows them.
  con.SetKeyHandler(platform::kTrapLeft, [] {});
  con.SetKeyHandler(platform::kTrapRight, [] {});
  // StartGame turns the keys on once the game frame is drawn.
  con.EnableAllKeys(false);
}

void AskLevel(MatchContext& m) {
  ui::Settings& s = m.ui.settings;
  platform::TextScreen& screen = m.ui.screen;
  // Goes round until an answer is accepted. StartGame keeps F7 and F8 off meanwhile, so they
  // cannot change the level under the question.
  for (;;) {
    // 1-4: the question after its beep. Keys typed before it shows are
    // dropped; whatever is typed once it shows counts.
    screen.SetColour(s.palette.yellow, s.bgColour);
    screen.Locate(1, 1);
    screen.Repeat(' ', platform::kScreenCols);
    ui::ToneThenRest(m.ui, 432, 0.5);
    ui::WaitMusicDone(m.ui);
    m.ui.console.DiscardKeys();
    screen.Locate(1, 1);
    std::string question = "DIFFICULTY LEVEL (";
    // A maxLevel of 3 gives "DIFFICULTY LEVEL (1,2,3)? ".
    for (int k = 1; k <= s.maxLevel; ++k) {
      if (k > 1) question += ",";
      question += rules::NumberText(k);
    }
    question += ")? ";
    screen.Print(question);
    // The place just after the question, kept for the echo and as the reference point for finding
    // the clicked digit.
    const int row = screen.CursorRow();
    const int col = screen.CursorCol();

    // 5: a key, or a click on one of the digits of the question.
    std::optional<platform::ScopedCursor> caret(std::in_place, screen, true);
    std::string key;
    while (key.empty()) {
      key = m.ui.console.ReadKey().Upper().Text();
      ui::MouseShow(m.ui);
      const bool report = ui::MousePoll(m.ui);
      if (m.ui.mouse.mouseButtons != 0) {
        // The button must be up before the pick, or the same press could be seen again on the next
        // round.
        ui::MouseWaitRelease(m.ui);
        ui::MouseDigitPick(m.ui, key, row, col, 1, s.maxLevel);
      } else if (key.empty() && !report) {
        m.ui.console.Idle();
      }
    }
    ui::MouseHide(m.ui);
    caret.reset();
    // Brings the echo back to the end of the question, wherever the cursor went during the wait.
    screen.Locate(row, col);

    // 7-9: only a digit 1..maxLevel answers.
    if (!rules::InRangeText(key, 1, s.maxLevel)) continue;
    screen.SetColour(s.palette.yellow, s.bgColour);
    screen.Print(key);
    m.ui.console.Pause(0.25);
    // '7' minus '0' is 7. Only the first character counts here, so the number it gives is checked
    // once more before it is stored.
    const int level = key[0] - '0';
    if (level < 1 || level > s.maxLevel) continue;
    s.level = level;
    break;
  }
  Normal(m);
  screen.Locate(1, 1);
  screen.Repeat(' ', platform::kScreenCols);
}

}  // namespace korvaldo::match
