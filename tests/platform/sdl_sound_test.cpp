// The SDL sound device on SDL's own stand-in drivers: it opens at the first
// note and queues its samples, keeps the audio libraries' chatter off stderr,
// and stays silent for good when no device can be had.
#include "platform/sdl_sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace korvaldo::platform {
namespace {

// Sets SDL_AUDIODRIVER (and SDL_DISKAUDIOFILE) for one test.
class SdlDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  static void Use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
};

TEST_F(SdlDriver, OpensAtTheFirstNoteAndQueuesItsSamples) {
  Use("dummy");
  SdlSound sound;
  EXPECT_EQ(sound.state(), SdlSound::State::NotOpened);
  sound.Note(440, 2.0);  // 176400 bytes; the dummy device plays them in real time
  ASSERT_EQ(sound.state(), SdlSound::State::Open);
  EXPECT_GT(sound.QueuedBytes(), 0u);
  EXPECT_LE(sound.QueuedBytes(), 176400u);
}

TEST_F(SdlDriver, WithoutADeviceItStaysSilentAndNeverTriesAgain) {
  Use("no-such-driver");
  SdlSound sound;
  sound.Note(440, 0.1);
  EXPECT_EQ(sound.state(), SdlSound::State::Failed);
  Use("dummy");  // a device would now be found, but no second attempt is made
  sound.Note(440, 0.1);
  sound.Gap(1.0);
  EXPECT_EQ(sound.state(), SdlSound::State::Failed);
  EXPECT_EQ(sound.QueuedBytes(), 0u);
}

TEST_F(SdlDriver, WhatTheAudioLibrariesPrintWhileOpeningNeverReachesStderr) {
  // The disk driver announces itself on stderr when its device opens.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("korvaldo-sdl-" + std::to_string(getpid()) + ".raw"))
                               .string();
  Use("disk");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::testing::internal::CaptureStderr();
  {
    SdlSound sound;
    sound.Note(440, 0.05);
    EXPECT_EQ(sound.state(), SdlSound::State::Open);
    std::fputs("after opening\n", stderr);  // stderr itself is back in place
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after opening\n");
  std::filesystem::remove(file);
}

TEST(OpenSdlSound, GivesAnOutputThatOpensNothingUntilItsFirstNote) {
  auto out = OpenSdlSound();
  ASSERT_NE(out, nullptr);
  auto* sdl = dynamic_cast<SdlSound*>(out.get());
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(sdl->state(), SdlSound::State::NotOpened);
}

}  // namespace
}  // namespace korvaldo::platform
