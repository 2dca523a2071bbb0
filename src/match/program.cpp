// Start-up and the run of the program object.
#include "match/program.h"

#include <cmath>

#include "match/files.h"
#include "match/keys.h"
#include "match/match_loop.h"
#include "match/startup.h"
#include "match/status.h"
#include "screens/title.h"
#include "ui/mouse.h"

namespace korvaldo::match {

namespace {
constexpr const char* kTitleText = "KORVALDO 1.0 - THE GAME OF THE PUNCHED-OUT BOARD";
}  // namespace

Program::Program(platform::Terminal& terminal, platform::Clock& clock, ProgramOptions options)
    : clock_(clock),
      options_(std::move(options)),
      console_(screen_, terminal, clock),
      sound_(clock),
      pool_(options_.threads),
      ui_{screen_, console_, sound_, rng_, settings_, shape_, game_, plies_, mouse_, session_},
      context_{ui_, search_, match_, pool_} {
  match_.dataDir = options_.dataDir;
  match_.titleText = kTitleText;
}

int Program::Run() {
  // A request to terminate saves what the quit sequence saves and ends the
  // run from whatever it was waiting in.
  console_.SetTerminateHandler([this] {
    SaveForTerminate(context_);
    throw ProgramEnd{kTerminatedExitCode};
  });
  try {
    StartUp();
    if (options_.replay && !RunReplay(context_, *options_.replay, options_.folderLock)) {
      console_.Refresh();
      return 0;
    }
    RunMatch(context_);
  } catch (const ProgramEnd& end) {
    console_.EnableTick(false);
    console_.EnableAllKeys(false);
    console_.Refresh();
    return end.exitCode;
  }
}

void Program::StartUp() {
  // 1. The screen, with every event off.
  console_.EnableAllKeys(false);
  console_.EnableTick(false);
  screen_.SetColour(7, 0);
  screen_.SetBorder(0);
  screen_.Clear();

  // 2. A reproducible seed when one is given, otherwise the time of day.
  rng_.Seed(options_.seed ? *options_.seed
                          : static_cast<std::uint64_t>(std::llround(clock_.TimeOfDay() * 1e6)));

  // 3-5. The run's flags, the mouse switch, the display and the sound.
  settings_.diagLevel = 0;
  session_.clockRunning = false;
  session_.quitRequested = false;
  settings_.maxLevel = 9;
  settings_.thinkLimit = options_.thinkLimit;
  settings_.literalSearch = options_.literalSearch;
  settings_.plainBoard = options_.plainBoard;
  const CommandLine commandLine = ParseCommandLine(options_.commandLine);
  settings_.mouseDisabled = commandLine.noMouse;
  const DisplayChoice display = DetectDisplay(commandLine, options_.monochromeAdapter);
  settings_.colourOn = display.colourOn;
  settings_.soundOn = display.soundOn;
  screen_.SetColourOutput(settings_.colourOn);

  // 6-8. The title screen (not before a replay), the colour constants, the mouse.
  if (!options_.replay) screens::TitleScreen(ui_, kTitleText);
  settings_.palette = ui::PaletteFor(settings_.colourOn);
  ui::MouseInit(ui_);

  // 11. The handlers, all disabled until the first game screen is drawn.
  RegisterKeyHandlers(context_);
  console_.SetTickHandler([this] { ClockTick(context_); });
  console_.EnableTick(false);

  // 12. The defaults, then the settings file over them, once the files a
  // killed run left half-written are put right: a game whose end a kill
  // interrupted is finished, never resumed. A replay only watches, without
  // the folder's lock: it leaves the files to the game that may be running
  // there, until the player plays on.
  if (!options_.replay) TidyFolder(context_);
  SetDefaults(settings_, shape_, game_, rng_);
  ReadSettings(context_);
  match_.settingsLoaded = true;
}

}  // namespace korvaldo::match
