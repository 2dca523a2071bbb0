// The fourteen keys that act whenever the game screen is up (F1 to F10 and the
// arrows), their items on the bottom rows, the difficulty-level question that
// opens each game, and the colour rules they keep.
#pragma once

#include "match/match_state.h"

namespace korvaldo::match {

// The items on rows 23 to 25.
void ShowFunctionKeyLine(MatchContext& m);  // row 25: F1, F2, F3/F4, F5 and the level
void ShowSoundItem(MatchContext& m);        // "F2=MUTE " or "F2=SOUND"
void ShowLevelItem(MatchContext& m);        // clamps the level into 1..maxLevel first
void ShowPlayerKinds(MatchContext& m);      // "F3:WHITE=KBD F4:BLACK=CMP"
void ShowColourKeys(MatchContext& m);       // the F6 and F9 items (colour display only)
void ShowWhiteColourKey(MatchContext& m);
void ShowBlackColourKey(MatchContext& m);
void ShowDelayItem(MatchContext& m);  // the pace delay at row 23, column 77

// The handlers, by key.
void KeySound(MatchContext& m);                 // F2
void KeyPlayerKind(MatchContext& m, int side);  // F3, F4
void KeyNextColour(MatchContext& m, int side);  // F6, F9
void KeyLevel(MatchContext& m, int step);       // F7 (-1), F8 (+1)
void KeyBorder(MatchContext& m);                // F10
void KeyDelay(MatchContext& m, float step);     // Up (+0.1), Down (-0.1)
void KeyHelp(MatchContext& m);                  // F5
void KeyQuit(MatchContext& m);                  // F1

// The light squares never take WHITE's colour, and the tie count differs
// from both piece colours.
void KeepColoursApart(MatchContext& m);

// Registers the handlers of the fourteen keys with the console, all disabled.
void RegisterKeyHandlers(MatchContext& m);

// Row 1: "DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)? ", answered by a digit key or a
// click on a digit of the question; any other key asks again.
void AskLevel(MatchContext& m);

}  // namespace korvaldo::match
