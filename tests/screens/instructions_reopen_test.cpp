// The instructions viewer when its file changes under it: a file emptied
// while a page is shown ends the viewer at the next wrap instead of reopening
// the empty file without end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "note_log.h"
#include "screens/instructions.h"
#include "support/world.h"

namespace korvaldo::screens {
namespace {

// Stops a viewer that keeps reopening the file: each opening sounds a tone.
class ToneLimit final : public platform::SoundOutput {
 public:
  void Note(double, double) override {
    if (++count_ > 40) throw std::runtime_error("the viewer keeps reopening the file");
  }

 private:
  int count_ = 0;
};

TEST(InstructionsReopen, AFileEmptiedWhileShownEndsTheViewerAtTheWrap) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvaldo-doc-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  std::ofstream("KORVALDO.DOC", std::ios::binary) << "ONE\nTWO\nTHREE\n";

  testing::World w;
  std::vector<std::string> notes;
  w.sound.AddOutput(std::make_unique<testing::NoteLog>(notes));
  w.sound.AddOutput(std::make_unique<ToneLimit>());
  w.screen.Print("GAME SCREEN");
  const platform::TextScreen before = w.screen;
  InstructionsState state;
  state.installedCopy = "installed/KORVALDO.DOC";
  w.terminal.Then([&] { EXPECT_EQ(w.Row(2, 1, 3), "ONE"); })
      .Then([] { std::ofstream("KORVALDO.DOC", std::ios::binary | std::ios::trunc); })
      .Type(" ");
  EXPECT_NO_THROW(ShowInstructions(w.ui, state));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(w.terminal.Remaining(), 0u);
  EXPECT_EQ(notes, (std::vector<std::string>{"2000/0.5", "0/0.1",     // opening
                                             "55/0.5", "0/0.1",       // the page turned
                                             "2000/0.5", "0/0.1",     // opened again: empty
                                             "2000/0.5", "0/0.1"}));  // closing
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(w.Row(row), before.RowText(row)) << row;
}

}  // namespace
}  // namespace korvaldo::screens
