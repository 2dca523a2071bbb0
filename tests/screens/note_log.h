// A sound output for the screen tests: it writes down every note as
// "hz/ticks", so a test can compare the tones a screen sounded.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace korvaldo::testing {

class NoteLog final : public platform::SoundOutput {
 public:
  explicit NoteLog(std::vector<std::string>& notes) : notes_(notes) {}
  void Note(double hz, double seconds) override {
    char text[48];
    std::snprintf(text, sizeof text, "%g/%g", std::round(hz),
                  std::round(seconds * platform::kTicksPerSecond * 100) / 100);
    notes_.push_back(text);
  }

 private:
  std::vector<std::string>& notes_;
};

}  // namespace korvaldo::testing
