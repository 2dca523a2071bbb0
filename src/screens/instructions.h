// The instructions viewer: KORVALDO.DOC page by page in a full-width window
// over the game screen, which is put back exactly as it was when the user
// leaves. With it come the window primitives that save a rectangle of the
// text screen (characters and attributes) into a buffer and restore it, and
// the reader that turns the file's bytes into display lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "ui/context.h"

namespace korvaldo::screens {

// A saved rectangle: two header bytes, width - 1 and height - 1, then its
// cells row by row from the top, each row left to right, each cell as the
// character byte followed by the attribute byte. Sized 2 x width x height + 4.
using ScreenBuffer = std::vector<std::uint8_t>;

// Copies rows top..bottom, columns left..right (1-based) into buffer. The part
// of the rectangle that lies off the screen is left out; a rectangle with no
// cell on the screen gives an empty buffer.
void SaveScreenRect(const platform::TextScreen& screen, int top, int left, int bottom, int right,
                    ScreenBuffer& buffer);
// Writes the buffer's cells back, with the buffer's own width and height, to
// the rectangle whose top-left cell is (top, left). A buffer shorter than its
// header says restores nothing; cells that would fall off the screen are skipped.
void RestoreScreenRect(platform::TextScreen& screen, int top, int left, const ScreenBuffer& buffer);
// Saves the rectangle, then fills it with blanks in the given colours.
void OpenWindow(platform::TextScreen& screen, int top, int left, int height, int width,
                int foreground, int background, ScreenBuffer& buffer);
// Puts the saved cells back.
void CloseWindow(platform::TextScreen& screen, int top, int left, const ScreenBuffer& buffer);

// Turns the bytes of a text file into display lines of at most 80 columns.
// Lines end at LF or CR LF; a CR anywhere else is shown as its code-page
// character, as are NUL and every other control byte (the renderer maps them
// to glyphs, so none reaches the terminal as a control). Tabs advance to the
// next multiple of eight columns. What lies beyond column 80 is dropped.
class DocLineBuilder {
 public:
  static constexpr int kWidth = 80;

  // Takes one byte; true when it completed a line, which Take() then gives.
  bool Feed(std::uint8_t byte);
  // At the end of the bytes: true when a last line without a line end is pending.
  bool Finish();
  // The completed line; the builder starts the next one.
  std::string Take();

 private:
  void Put(std::uint8_t ch);
  void Complete();

  std::string line_;
  std::string done_;
  int column_ = 0;
  bool pendingCr_ = false;
  bool started_ = false;  // bytes of an unfinished line have been seen
};

// All display lines of the given bytes.
[[nodiscard]] std::vector<std::string> SplitDocLines(std::string_view bytes);

// Reads a file's display lines one at a time, holding at most one line.
class DocReader {
 public:
  DocReader() = default;
  ~DocReader() { Close(); }
  DocReader(const DocReader&) = delete;
  DocReader& operator=(const DocReader&) = delete;

  [[nodiscard]] bool Open(const std::string& path);
  // Reads the given bytes instead of a file; they must outlive the reading.
  void OpenBytes(std::string_view bytes);
  void Close();
  // True when no line is left: the end of the file, or a read error.
  [[nodiscard]] bool AtEnd();
  // True after a read error.
  [[nodiscard]] bool Failed() const { return failed_; }
  // The next line (empty when AtEnd()).
  std::string Next();

 private:
  void Start();
  // Refills the buffer; the number of bytes now in it.
  std::size_t Fill();

  std::FILE* file_ = nullptr;
  std::string_view bytes_;  // what is left of the bytes given to OpenBytes
  bool open_ = false;
  DocLineBuilder builder_;
  std::optional<std::string> next_;
  bool ended_ = false;
  bool failed_ = false;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// The installed copy of the instructions, for the program at the path given
// (empty: unknown): beside it where the install puts the data (the programs
// in PREFIX/bin, the instructions in PREFIX/share/korvaldo) when it is
// there, else where the build was configured to install it.
[[nodiscard]] std::string InstalledDocPathFor(const std::string& program);
// The same for this program.
[[nodiscard]] std::string InstalledDocPath();
// The instructions as they were when the program was built.
[[nodiscard]] std::string_view BuiltInDoc();

// What the viewer keeps for the whole run.
struct InstructionsState {
  bool chosen = false;  // the first call has made the choices below
  int foreground = 15;
  int background = 3;  // colour display: RandomInt(4) + 2, drawn once per run
  // Where the instructions are read when the current directory has none;
  // empty: the copy installed with the game.
  std::string installedCopy;
  // Shown when neither file can be opened: the copy built into the program.
  std::string_view builtInCopy = BuiltInDoc();
};

// Runs the viewer until the user leaves with Esc, or at once when the text
// is empty or cannot be read. It reads KORVALDO.DOC in the current directory,
// else the installed copy, else the built-in one. Rows 1..22 are restored cell for cell; the
// caller keeps its own copy of the cursor and colours.
void ShowInstructions(ui::Ui& ui, InstructionsState& state);

}  // namespace korvaldo::screens
