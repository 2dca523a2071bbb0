// Sound idioms shared by the prompts.
#include "ui/sound_cues.h"

namespace korvaldo::ui {

void ToneThenRest(Ui& ui, double hz, double ticks, double restTicks) {
  if (!ui.settings.soundOn) return;
  ui.sound.Tone(hz, ticks);
  ui.sound.Tone(0, restTicks);
}

void PlayMusic(Ui& ui, std::string_view music) {
  if (ui.settings.soundOn) ui.sound.Play(music);
}

void WaitMusicDone(Ui& ui) {
  // A request to terminate noted meanwhile ends the wait: the program is leaving.
  while (ui.sound.NotesQueued() > 0 && !ui.console.TerminateNoted()) {
    ui.console.Idle(ui.sound.NextChange());
  }
}

}  // namespace korvaldo::ui
