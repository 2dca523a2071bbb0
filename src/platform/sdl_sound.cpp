// The SDL2 sound device. The only file of the game that includes SDL.
#include "platform/sdl_sound.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace korvaldo::platform {

namespace {

// The audio libraries print their complaints (a missing card, a missing
// server) on stderr, which would land on the curses screen: while the device
// is being set up, stderr points at /dev/null.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StderrSilenced() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

// When the device has fallen this far behind the queue's timeline (more
// queued than this when the queue has run empty), what it still holds is
// dropped so the next note is heard when it is due.
constexpr std::uint32_t kMaxLagBytes = SquareWave::kRate * 2 / 4;  // a quarter second

}  // namespace

SdlSound::~SdlSound() {
  Shut();
}

void SdlSound::Open() {
  // SDL would otherwise install its own SIGINT and SIGTERM handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  StderrSilenced quiet;
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    state_ = State::Failed;
    return;
  }
  SDL_AudioSpec want{};
  want.freq = SquareWave::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // the samples are queued with SDL_QueueAudio
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_ = State::Failed;
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
  state_ = State::Open;
}

void SdlSound::Shut() {
  if (state_ != State::Open) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  state_ = State::Failed;
}

void SdlSound::Note(double hz, double seconds) {
  if (state_ == State::NotOpened) Open();
  if (state_ != State::Open) return;
  scratch_.clear();
  wave_.Note(hz, seconds, scratch_);
  if (scratch_.empty()) return;
  const auto bytes = static_cast<Uint32>(scratch_.size() * sizeof(std::int16_t));
  // A device that stops taking samples (unplugged, server gone) is given up.
  if (SDL_QueueAudio(device_, scratch_.data(), bytes) != 0) Shut();
}

void SdlSound::Gap(double seconds) {
  (void)seconds;  // the device plays silence by itself while its queue is empty
  wave_.Restart();
  if (state_ == State::Open && SDL_GetQueuedAudioSize(device_) > kMaxLagBytes) {
    SDL_ClearQueuedAudio(device_);
  }
}

std::uint32_t SdlSound::QueuedBytes() const {
  return state_ == State::Open ? SDL_GetQueuedAudioSize(device_) : 0;
}

std::unique_ptr<SoundOutput> OpenSdlSound() {
  return std::make_unique<SdlSound>();
}

}  // namespace korvaldo::platform
