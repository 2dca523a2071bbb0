// The sound idioms every prompt uses: a tone followed by its short rest when
// sound is on, a tune when sound is on, and waiting until the queue has played.
#pragma once

#include <string_view>

#include "ui/context.h"

namespace korvaldo::ui {

// When sound is on: a tone of hz for ticks, then a rest of restTicks.
void ToneThenRest(Ui& ui, double hz, double ticks, double restTicks = 0.1);
// When sound is on: queues a music string.
void PlayMusic(Ui& ui, std::string_view music);
// Waits (events keep running) until no note is queued.
void WaitMusicDone(Ui& ui);

}  // namespace korvaldo::ui
