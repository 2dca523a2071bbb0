// What every screen-level operation works with: the platform services and the
// shared state. The program object owns all of it and hands out this bundle of
// references; tests build a fresh one around a scripted terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "ui/settings.h"

namespace korvaldo::ui {

// The mouse as the game sees it: the state of the last poll.
struct MouseState {
  bool mouseAvail = false;  // the terminal reports a mouse
  bool mouseShown = false;  // the pointer is drawn
  int mouseButtons = 0;     // bit 0 left, bit 1 right
  int mouseCol = 0;         // 1..80
  int mouseRow = 0;         // 1..25
};

// The cursor position and colours remembered by CursorState (one slot).
using CursorSlot = platform::CursorPlace;

// Run-wide state of the interface: flags the match sets and the layers below
// it read, and the remembered cursor.
struct Session {
  bool quitRequested = false;  // the user confirmed the quit prompt
  bool clockRunning = false;   // a game is in progress
  CursorSlot cursorSlot;
  // Take-back ("U" in the move entry): whether the game has a move to take
  // back, set by the match before each turn; and the entry's request, which
  // ends the entry and which the match takes up.
  bool canTakeBack = false;
  bool takeBackRequested = false;
  // Run by ApplyMove just before a move changes the real position (the match
  // remembers the game as it stood, for taking the move back).
  std::function<void()> beforeMove;
  // Run by the draw offer dialog the moment a refused offer has started the
  // countdown (the match writes the refusal into the record at once).
  std::function<void()> drawRefused;
  // "H" in the move entry: the move the computer would play for the side to
  // move, or nothing when its search was stopped (an abort confirmed meanwhile
  // has then ended the game). None set: "H" is ignored.
  std::function<std::optional<rules::Move>()> hint;
  // Each move of the game in progress as its side's message line showed it
  // when it was played (a computer move with its gain figure), by move
  // number; written by ApplyMove, emptied as every game begins.
  std::vector<std::string> movesShown;
};

struct Ui {
  platform::TextScreen& screen;
  platform::Console& console;
  platform::Sound& sound;
  rules::Rng& rng;
  ui::Settings& settings;
  rules::BoardShape& shape;
  rules::GameState& game;
  rules::Plies& plies;
  MouseState& mouse;
  Session& session;
};

}  // namespace korvaldo::ui
