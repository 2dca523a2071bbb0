// Wires the real services together and runs the program: the folder's lock,
// the curses terminal, the system clock, the sound device (and a WAV recorder
// when asked), then the program object until the quit sequence ends it.
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/fatal.h"
#include "engine/thread_count.h"
#include "match/files.h"
#include "match/program.h"
#include "match/startup.h"
#include "platform/clock.h"
#include "platform/curses_terminal.h"
#include "platform/data_file.h"
#include "platform/sdl_sound.h"
#include "platform/wav_output.h"
#include "screens/help_text.h"

namespace {

// An environment variable that is set and not empty.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// KORVALDO_SEED=N: a decimal number; anything else is ignored.
std::optional<std::uint64_t> SeedFromEnvironment() {
  const std::optional<std::string> text = Environment("KORVALDO_SEED");
  if (!text) return std::nullopt;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(text->c_str(), &end, 10);
  if (end == text->c_str() || *end != '\0') return std::nullopt;
  return static_cast<std::uint64_t>(seed);
}

// The terminal the halt of a program fault gives back before it reports.
korvaldo::platform::CursesTerminal* haltTerminal = nullptr;

// A fault of the program itself (an internal check of the search failed): the
// terminal is restored first, so the message lands on the user's shell.
void ReportProgramFault(const char* message) {
  if (haltTerminal != nullptr) haltTerminal->Close();
  std::fprintf(stderr, "korvaldo: internal error: %s\n", message);
}

// What a recording that a write failure cut short holds, for the shell.
std::string RecordingCut(const std::string& path, const korvaldo::platform::WavOutput& recording) {
  const std::string intro = "the recording into KORVALDO_WAV=\"" + path + "\" ";
  const std::string reason = std::strerror(recording.Failure());
  if (recording.HeaderFailed()) {
    return intro + "could not be given its sizes when it was closed (" + reason +
           "): its header gives none of the sound it holds.";
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", recording.SecondsRecorded());
  return intro + "stopped short (" + reason + "): the file holds the first " + seconds +
         " seconds of the sound.";
}

}  // namespace

int main(int argc, char** argv) {
  namespace platform = korvaldo::platform;
  namespace match = korvaldo::match;

  // A write past a file size limit fails as on a full disk, and is said as
  // one, instead of the signal ending the game with the terminal left raw.
  std::signal(SIGXFSZ, SIG_IGN);

  const std::vector<std::string_view> words(argv + 1, argv + argc);
  const std::optional<std::string> think = Environment("KORVALDO_THINK");
  match::Arguments arguments =
      match::ReadArguments(words, think ? std::optional<std::string_view>(*think) : std::nullopt);
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "korvaldo: %s\n", arguments.error.c_str());
    return 2;
  }
  if (arguments.help) {
    std::fputs(korvaldo::screens::HelpText().c_str(), stdout);
    return 0;
  }
  match::ProgramOptions options;
  if (arguments.replay) {
    // A log that cannot be read, or lacks the game asked for, is told here,
    // before the terminal is taken.
    auto loaded = match::LoadReplay(arguments.replay->logFile, arguments.replay->game);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "korvaldo: %s\n", error->c_str());
      return 2;
    }
    options.replay = std::move(std::get<match::ReplaySource>(loaded));
  }
  options.commandLine = std::move(arguments.commandLine);
  options.thinkLimit = arguments.thinkLimit;
  options.literalSearch = arguments.literalSearch;
  options.plainBoard = arguments.plainBoard;
  options.seed = SeedFromEnvironment();
  const korvaldo::engine::ThreadCount threads = korvaldo::engine::ThreadsFromEnvironment();
  if (!threads.error.empty()) {
    std::fprintf(stderr, "korvaldo: %s\n", threads.error.c_str());
    return 2;
  }
  options.threads = threads.threads;
  // KORVALDO_WAV is opened here, so that a name it cannot record into is
  // said on the shell; the file is emptied only once the game holds the
  // folder's lock (a replay, which watches without it, at once).
  std::unique_ptr<platform::WavOutput> recorder;
  const std::optional<std::string> wav = Environment("KORVALDO_WAV");
  if (wav) {
    recorder = std::make_unique<platform::WavOutput>(*wav);
    if (!recorder->IsOpen()) {
      std::fprintf(stderr,
                   "korvaldo: KORVALDO_WAV=\"%s\" %s; the sound is recorded into a regular file, "
                   "or a new one.\n",
                   wav->c_str(), recorder->Problem().c_str());
      return 2;
    }
  }

  // The lock is taken only by a game that has a terminal to play on.
  if (const std::optional<std::string> problem = platform::TerminalUnusable()) {
    std::fprintf(stderr, "korvaldo: %s\n", problem->c_str());
    return 1;
  }

  // One game at a time in a folder: a second one would overwrite the first
  // one's totals and saved game. It ends before it touches the terminal.
  // Where no lock file can be made (a read-only folder), the game plays on;
  // where something else has the lock file's name, it does not start. A
  // replay writes nothing until the player plays on, and takes the lock then.
  std::optional<platform::FolderLock> lock;
  if (options.replay) {
    options.folderLock.take = [&lock] { return match::TakeFolderLock(lock, match::kLockFileName); };
    options.folderLock.release = [&lock] { lock.reset(); };
  } else {
    lock.emplace(match::kLockFileName);
  }
  if (lock && lock->GetState() == platform::FolderLock::State::Busy) {
    std::fprintf(stderr,
                 "korvaldo: a game of KORVALDO is already running in this folder; finish it "
                 "there, or play in another folder.\n");
    return 1;
  }
  if (lock && lock->GetState() == platform::FolderLock::State::Refused) {
    std::fprintf(stderr,
                 "korvaldo: %s %s; the game keeps its lock there, so that no second game plays "
                 "in this folder at the same time. Remove it, or play in another folder.\n",
                 match::kLockFileName, lock->Problem().c_str());
    return 1;
  }

  if (recorder && !recorder->Start()) {
    std::fprintf(stderr, "korvaldo: KORVALDO_WAV=\"%s\" %s.\n", wav->c_str(),
                 recorder->Problem().c_str());
    return 2;
  }

  std::setlocale(LC_ALL, "");
  platform::SystemClock clock;
  auto opened = platform::OpenCursesTerminal(clock);
  if (const auto* error = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "korvaldo: %s\n", error->c_str());
    return 1;
  }
  platform::CursesTerminal& terminal = *std::get<std::unique_ptr<platform::CursesTerminal>>(opened);
  haltTerminal = &terminal;
  korvaldo::engine::SetFatalHandler(ReportProgramFault);
  // A terminal without colours, or NO_COLOR, is a monochrome display unless
  // the command line says C.
  options.monochromeAdapter = !terminal.ShowsColours() || Environment("NO_COLOR").has_value();

  int status = 0;
  std::string recordingCut;  // how a recording that stopped short ended
  {
    auto program = std::make_unique<match::Program>(terminal, clock, options);
    program->Sound().AddOutput(platform::OpenSdlSound());
    platform::WavOutput* recording = recorder.get();
    if (recorder) program->Sound().AddOutput(std::move(recorder));
    status = program->Run();
    if (recording != nullptr) {
      recording->Close();
      if (recording->Failure() != 0) recordingCut = RecordingCut(*wav, *recording);
    }
  }
  terminal.Close();
  // Said once the terminal is the shell's again, with the whole file name,
  // which no message line of the game has room for.
  if (!recordingCut.empty()) {
    std::fprintf(stderr, "korvaldo: %s\n", recordingCut.c_str());
  }
  return status;
}
