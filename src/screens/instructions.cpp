// The instructions viewer, its window save and restore, and the reader of
// the instructions file.
#include "screens/instructions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/data_file.h"
#include "platform/key.h"
#include "ui/sound_cues.h"

#ifndef KORVALDO_DATADIR
#define KORVALDO_DATADIR "."
#endif
#ifndef KORVALDO_BIN_TO_DATADIR
#define KORVALDO_BIN_TO_DATADIR "."
#endif

namespace korvaldo::screens {

using platform::kScreenCols;
using platform::kScreenRows;

// ---------------------------------------------------------------------------
// Window save and restore.

void SaveScreenRect(const platform::TextScreen& screen, int top, int left, int bottom, int right,
                    ScreenBuffer& buffer) {
  const platform::ScreenArea area = screen.Snapshot(top, left, bottom, right);
  buffer.clear();
  if (area.Empty()) return;
  buffer.assign(area.cells.size() * 2 + 4, 0);
  buffer[0] = static_cast<std::uint8_t>(area.cols - 1);
  buffer[1] = static_cast<std::uint8_t>(area.rows - 1);
  std::size_t at = 2;
  for (const platform::Cell& cell : area.cells) {
    buffer[at++] = cell.ch;
    buffer[at++] = cell.attr;
  }
}

void RestoreScreenRect(platform::TextScreen& screen, int top, int left,
                       const ScreenBuffer& buffer) {
  if (buffer.size() < 2) return;
  platform::ScreenArea area;
  area.cols = buffer[0] + 1;
  area.rows = buffer[1] + 1;
  const auto cells = static_cast<std::size_t>(area.cols * area.rows);
  if (buffer.size() < 2 + 2 * cells) return;
  area.cells.reserve(cells);
  for (std::size_t at = 2; area.cells.size() < cells; at += 2) {
    area.cells.push_back({buffer[at], buffer[at + 1]});
  }
  screen.Restore(area, top, left);
}

void OpenWindow(platform::TextScreen& screen, int top, int left, int height, int width,
                int foreground, int background, ScreenBuffer& buffer) {
  SaveScreenRect(screen, top, left, top + height - 1, left + width - 1, buffer);
  const platform::Cell blank{' ', platform::MakeAttribute(foreground, background)};
  for (int r = std::max(top, 1); r <= std::min(top + height - 1, kScreenRows); ++r) {
    for (int c = std::max(left, 1); c <= std::min(left + width - 1, kScreenCols); ++c) {
      screen.SetCell(r, c, blank);
    }
  }
  screen.SetColour(foreground, background);
}

void CloseWindow(platform::TextScreen& screen, int top, int left, const ScreenBuffer& buffer) {
  RestoreScreenRect(screen, top, left, buffer);
}

// ---------------------------------------------------------------------------
// Display lines.

bool DocLineBuilder::Feed(std::uint8_t byte) {
  if (pendingCr_) {
    pendingCr_ = false;
    if (byte == '\n') {
      Complete();
      return true;
    }
    Put('\r');  // a CR on its own is shown, not obeyed
  }
  switch (byte) {
    case '\n':
      Complete();
      return true;
    case '\r':
      pendingCr_ = true;
      started_ = true;
      return false;
    case '\t':
      do Put(' ');
      while (column_ % 8 != 0 && column_ < kWidth);
      return false;
    default:
      Put(byte);
      return false;
  }
}

bool DocLineBuilder::Finish() {
  pendingCr_ = false;  // a CR at the very end ends the last line
  if (!started_) return false;
  Complete();
  return true;
}

std::string DocLineBuilder::Take() {
  return std::move(done_);
}

void DocLineBuilder::Put(std::uint8_t ch) {
  started_ = true;
  if (column_ < kWidth) {
    line_.push_back(static_cast<char>(ch));
    ++column_;
  }
}

void DocLineBuilder::Complete() {
  done_ = std::move(line_);
  line_.clear();
  column_ = 0;
  started_ = false;
}

std::vector<std::string> SplitDocLines(std::string_view bytes) {
  std::vector<std::string> lines;
  DocLineBuilder builder;
  for (char b : bytes) {
    if (builder.Feed(static_cast<std::uint8_t>(b))) lines.push_back(builder.Take());
  }
  if (builder.Finish()) lines.push_back(builder.Take());
  return lines;
}

bool DocReader::Open(const std::string& path) {
  Close();
  // Only a regular file is read: a FIFO or a device under the name would block
  // the viewer or never end. The open itself must not block on a FIFO either.
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    ::close(fd);
    return false;
  }
  Start();
  open_ = true;
  return true;
}

void DocReader::OpenBytes(std::string_view bytes) {
  Close();
  Start();
  bytes_ = bytes;
  open_ = true;
}

void DocReader::Start() {
  builder_ = DocLineBuilder{};
  next_.reset();
  ended_ = failed_ = false;
  buffer_.resize(4096);
  pos_ = len_ = 0;
  bytes_ = {};
}

void DocReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  bytes_ = {};
  open_ = false;
}

std::size_t DocReader::Fill() {
  if (file_) return std::fread(buffer_.data(), 1, buffer_.size(), file_);
  const std::size_t n = std::min(bytes_.size(), buffer_.size());
  std::copy_n(bytes_.begin(), n, buffer_.begin());
  bytes_.remove_prefix(n);
  return n;
}

bool DocReader::AtEnd() {
  if (next_) return false;
  if (!open_ || ended_) return true;
  for (;;) {
    if (pos_ == len_) {
      len_ = Fill();
      pos_ = 0;
      if (len_ == 0) {
        ended_ = true;
        if (file_ && std::ferror(file_)) {
          failed_ = true;
          return true;
        }
        if (builder_.Finish()) next_ = builder_.Take();
        return !next_;
      }
    }
    while (pos_ < len_) {
      if (builder_.Feed(buffer_[pos_++])) {
        next_ = builder_.Take();
        return false;
      }
    }
  }
}

std::string DocReader::Next() {
  if (AtEnd()) return {};
  std::string line = std::move(*next_);
  next_.reset();
  return line;
}

// ---------------------------------------------------------------------------
// The viewer.

std::string InstalledDocPathFor(const std::string& program) {
  // The data folder lies where the install put it beside the programs'
  // folder, under whatever prefix it was installed to.
  std::error_code error;
  if (!program.empty()) {
    const std::filesystem::path beside =
        (std::filesystem::path(program).parent_path() / KORVALDO_BIN_TO_DATADIR / "KORVALDO.DOC")
            .lexically_normal();
    if (std::filesystem::is_regular_file(beside, error)) return beside.string();
  }
  return KORVALDO_DATADIR "/KORVALDO.DOC";
}

std::string InstalledDocPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return InstalledDocPathFor(error ? std::string() : program.string());
}

namespace {

constexpr int kTop = 1, kLeft = 1, kHeight = 22, kWidth = 80;
constexpr int kFirstTextRow = 2, kLastTextRow = 21;
constexpr int kPageLines = kLastTextRow - kFirstTextRow + 1;
constexpr std::uint8_t kFullBlock = 219;

// A bar across the window: the text between runs of full blocks.
void DrawBar(ui::Ui& ui, int row, std::string_view text) {
  platform::TextScreen& s = ui.screen;
  if (ui.settings.colourOn) {
    s.SetColour(4, 7);
  } else {
    s.SetColour(15, 0);
  }
  s.Locate(row, 1);
  s.Repeat(kFullBlock, (kWidth - static_cast<int>(text.size())) / 2);
  s.Print(text);
  s.Repeat(kFullBlock, kWidth - s.CursorCol() + 1);
  s.SetColour(7, 0);
}

// The current directory's file, else the installed copy, else the one built
// into the program (false only when a test has taken that away).
bool OpenDoc(const InstructionsState& state, DocReader& doc) {
  if (doc.Open("KORVALDO.DOC")) return true;
  if (doc.Open(state.installedCopy.empty() ? InstalledDocPath() : state.installedCopy)) return true;
  if (state.builtInCopy.empty()) return false;
  doc.OpenBytes(state.builtInCopy);
  return true;
}

// Shows the next 20 lines; false when a read error ends the viewer.
bool ShowPage(ui::Ui& ui, const InstructionsState& state, DocReader& doc) {
  platform::TextScreen& s = ui.screen;
  s.SetColour(state.foreground, state.background);
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    const std::string line = doc.Next();
    if (doc.Failed()) return false;
    s.Locate(row, 1);
    s.Print(line);
    s.Repeat(' ', kWidth - static_cast<int>(line.size()));
  }
  s.SetColour(7, 0);
  return true;
}

// Reads past the first n pages; false when a read error or the end of the
// text comes first.
bool SkipPages(DocReader& doc, int n) {
  for (int line = 0; line < n * kPageLines; ++line) {
    if (doc.AtEnd()) return false;
    (void)doc.Next();
  }
  return !doc.Failed();
}

}  // namespace

void ShowInstructions(ui::Ui& ui, InstructionsState& state) {
  if (!state.chosen) {
    state.chosen = true;
    if (ui.settings.colourOn) {
      state.foreground = 15;
      state.background = ui.rng.RandomInt(4) + 2;
    } else {
      state.foreground = 0;
      state.background = 7;
    }
  }

  // No prompt waits for typing under the window.
  const platform::ScopedCursor noCaret(ui.screen, false);
  ScreenBuffer saved;
  OpenWindow(ui.screen, kTop, kLeft, kHeight, kWidth, state.foreground, state.background, saved);
  DrawBar(ui, kTop, "INSTRUCTIONS");
  DrawBar(ui, kTop + kHeight - 1, "HIT SPACE BAR TO SCROLL, ESC TO EXIT");

  DocReader doc;
  int pages = 0;
  bool leaving = false;
  while (!leaving && OpenDoc(state, doc)) {
    ui::ToneThenRest(ui, 2000, 0.5);
    int pagesThisOpening = 0;
    for (;;) {
      if (doc.AtEnd()) {
        // An empty or unreadable file ends the viewer; otherwise the text
        // starts again from the top. A file emptied while it was shown ends
        // it too, where reopening it would go round without end.
        if (pages == 0 || pagesThisOpening == 0 || doc.Failed()) leaving = true;
        doc.Close();
        break;
      }
      ++pages;
      ++pagesThisOpening;
      if (!ShowPage(ui, state, doc)) {
        leaving = true;
        break;
      }
      platform::Key key = ui.console.WaitKey();
      // PgUp on the first page has no page to go back to.
      while (key == platform::Key::Extended(platform::scan::kPageUp) && pagesThisOpening == 1)
        key = ui.console.WaitKey();
      if (key.Is(static_cast<char>(platform::kEsc))) {
        leaving = true;
        break;
      }
      ui::ToneThenRest(ui, 55, 0.5);
      if (key == platform::Key::Extended(platform::scan::kPageUp)) {
        // Back one page: the text is read again from the top to it.
        doc.Close();
        if (!OpenDoc(state, doc) || !SkipPages(doc, pagesThisOpening - 2)) {
          leaving = true;
          break;
        }
        pagesThisOpening -= 2;
      }
    }
  }

  CloseWindow(ui.screen, kTop, kLeft, saved);
  ui::ToneThenRest(ui, 2000, 0.5);
  doc.Close();
}

}  // namespace korvaldo::screens
