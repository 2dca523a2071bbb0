// Fuzz target for the reading of the instructions file: any bytes in
// KORVALDO.DOC become display lines of at most 80 columns, the same whether
// the viewer's reader takes them from the file in blocks or the whole text is
// split at once, and the same as a plain model of the rules: lines end at LF
// or CR LF, tabs stop every eight columns, the rest of a long line is dropped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "screens/instructions.h"

namespace {

using korvaldo::screens::DocLineBuilder;

// The display lines by the rules above, one raw line at a time.
std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    std::string_view raw = bytes.substr(start, lf == std::string_view::npos ? lf : lf - start);
    // A CR just before the LF, or at the very end, ends the line with it.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line;
    for (const char c : raw) {
      if (c == '\t') {
        do line += ' ';
        while (line.size() % 8 != 0);
      } else {
        line += c;
      }
    }
    if (line.size() > DocLineBuilder::kWidth) line.resize(DocLineBuilder::kWidth);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

// One file for the whole run, rewritten for every input.
const std::string& DocPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/korvaldo-fuzz-doc-XXXXXX";
    const int fd = mkstemp(name.data());
    KORVALDO_FUZZ_CHECK(fd >= 0);
    close(fd);
    std::atexit([] { std::remove(DocPath().c_str()); });
    return name;
  }();
  return path;
}

std::vector<std::string> ReadThroughFile(std::string_view bytes) {
  std::FILE* f = std::fopen(DocPath().c_str(), "wb");
  KORVALDO_FUZZ_CHECK(f != nullptr);
  KORVALDO_FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  KORVALDO_FUZZ_CHECK(std::fclose(f) == 0);

  korvaldo::screens::DocReader reader;
  KORVALDO_FUZZ_CHECK(reader.Open(DocPath()));
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.Next());
  KORVALDO_FUZZ_CHECK(!reader.Failed());
  KORVALDO_FUZZ_CHECK(reader.Next().empty());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> split = korvaldo::screens::SplitDocLines(bytes);
  for (const std::string& line : split) {
    KORVALDO_FUZZ_CHECK(line.size() <= DocLineBuilder::kWidth);
    KORVALDO_FUZZ_CHECK(line.find('\n') == std::string::npos);
  }
  KORVALDO_FUZZ_CHECK(split == ModelLines(bytes));
  KORVALDO_FUZZ_CHECK(ReadThroughFile(bytes) == split);
  return 0;
}
