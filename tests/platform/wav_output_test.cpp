// The WAV recorder: the header a player needs, the pitch of the samples (by
// their zero crossings), and the silence of rests and gaps.
#include "platform/wav_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sound.h"

namespace korvaldo::platform {
namespace {

// Gives each test its own temporary directory, removed afterwards with whatever was recorded in
// it, and helpers that decode the file bytes independently of the recorder.
class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvaldo-wav-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be writable and holds the real directory
    // name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  [[nodiscard]] std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian. The top byte is cast first because a plain uint8_t promotes to int, where a
    // value of 128 or more shifted by 24 would not fit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
  }
  static std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
  }
  static std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
  }
  static std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& b) {
    std::vector<std::int16_t> s;
    // Samples start right after the 44-byte header; the i + 1 bound keeps U16 from reading past an
    // odd last byte.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
      s.push_back(static_cast<std::int16_t>(U16(b, i)));
    return s;
  }
  // Pitch of samples [from, to) by counting sign changes (two per period).
  static double Pitch(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
      // Zero counts as non-negative, so a run of silence adds no changes.
      if ((s[i - 1] < 0) != (s[i] < 0)) ++changes;
    }
    return changes / 2.0 / (static_cast<double>(to - from) / 44100.0);
  }

  std::filesystem::path dir_;
};

TEST_F(WavFile, HeaderDescribesSixteenBitMonoAndIsFixedUpWhenTheRecorderGoes) {
  const std::string path = Path("tone.wav");
  {
    WavOutput out(path);
    ASSERT_TRUE(out.IsOpen());
    ASSERT_TRUE(out.Start());
    out.Note(440, 0.5);
  }  // destroyed without an explicit Close
  const auto b = Read(path);
  ASSERT_EQ(b.size(), 44u + 44100u);
  EXPECT_EQ(Tag(b, 0), "RIFF");
  EXPECT_EQ(U32(b, 4), 36u + 44100u);
  EXPECT_EQ(Tag(b, 8), "WAVE");
  EXPECT_EQ(Tag(b, 12), "fmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1);  // PCM
  EXPECT_EQ(U16(b, 22), 1);  // mono
  EXPECT_EQ(U32(b, 24), 44100u);
  EXPECT_EQ(U32(b, 28), 88200u);
  EXPECT_EQ(U16(b, 32), 2);
  EXPECT_EQ(U16(b, 34), 16);
  EXPECT_EQ(Tag(b, 36), "data");
  EXPECT_EQ(U32(b, 40), 44100u);
  const auto s = Samples(b);
  EXPECT_NEAR(Pitch(s, 0, s.size()), 440.0, 4.0);
}

TEST_F(WavFile, RecordsWhatTheQueuePlaysWithItsRestsAndGaps) {
  const std::string path = Path("queue.wav");
  VirtualClock clock;
  auto recorder = std::make_unique<WavOutput>(path);
  WavOutput* wav = recorder.get();
  ASSERT_TRUE(wav->Start());
  Sound sound(clock);
  sound.AddOutput(std::move(recorder));
  sound.Tone(1000, 0.1 * kTicksPerSecond);  // 0.1 s
  sound.Tone(0, 0.1 * kTicksPerSecond);     // a rest of 0.1 s
  clock.Advance(0.3);                       // the queue runs empty for 0.1 s
  sound.Tone(250, 0.2 * kTicksPerSecond);   // 0.2 s
  wav->Close();
  sound.Tone(500, 18.2);  // after Close nothing more is written

  const auto b = Read(path);
  const auto s = Samples(b);
  ASSERT_EQ(s.size(), 22050u);  // 0.5 s in all
  EXPECT_EQ(U32(b, 40), 44100u);
  EXPECT_NEAR(Pitch(s, 0, 4410), 1000.0, 10.0);
  for (std::size_t i = 4410; i < 13230; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(Pitch(s, 13230, 22050), 250.0, 5.0);
  EXPECT_GT(s[13230], 0);  // after the gap the wave starts afresh
}

// Only a regular file, or a new one, takes a recording; anything else is
// refused at once, saying what it is, and a FIFO without a reader does not
// hold the opening up. What a file holds stays until the recording starts,
// and a file made for a recording that never starts goes again.
TEST_F(WavFile, OnlyARegularFileOrANewOneIsOpenedAndNothingChangesBeforeTheStart) {
  std::filesystem::create_directory(Path("adir"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::ofstream(Path("old.wav")) << "old sound";
  std::filesystem::create_symlink(Path("old.wav"), Path("link.wav"));
  struct Case {
    std::string path;
    const char* problem;  // empty: opened
  } const cases[] = {
      {Path("no-such-dir/x.wav"), "cannot be opened (No such file or directory)"},
      {Path("adir"), "is a directory"},
      {Path("fifo"), "is a FIFO"},
      {"/dev/full", "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {Path("new.wav"), ""},
      {Path("old.wav"), ""},
      {Path("link.wav"), ""},
  };
  ::alarm(10);  // a blocking open ends the test instead of hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const WavOutput out(c.path);
    EXPECT_EQ(out.IsOpen(), *c.problem == '\0');
    EXPECT_EQ(out.Problem(), c.problem);
  }
  ::alarm(0);
  EXPECT_FALSE(std::filesystem::exists(Path("new.wav")));
  const auto old = Read(Path("old.wav"));
  EXPECT_EQ(std::string(old.begin(), old.end()), "old sound");

  WavOutput kept(Path("link.wav"));
  ASSERT_TRUE(kept.Start());
  kept.Close();
  EXPECT_EQ(Read(Path("old.wav")).size(), 44u);  // emptied, through the link
  EXPECT_EQ(kept.Failure(), 0);
  if (::geteuid() != 0) {  // root writes it all the same
    std::filesystem::permissions(Path("old.wav"), std::filesystem::perms::owner_read);
    EXPECT_EQ(WavOutput(Path("old.wav")).Problem(), "cannot be opened (Permission denied)");
  }
}

// A write that fails part-way, as on a full disk (here a file size limit):
// the recording stops, the failure and what the file holds are told, and the
// header gives the sound the file holds. A header that cannot be written
// refuses the start.
TEST_F(WavFile, AFailedWriteStopsTheRecordingAndSaysHowMuchItHolds) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto limitTo = [&](rlim_t bytes) {
    rlimit small = saved;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  };
  limitTo(44 + 8820);  // 0.1 s of sound
  WavOutput out(Path("cut.wav"));
  const bool started = out.Start();
  out.Note(440, 0.5);
  out.Note(880, 0.5);
  out.Close();
  limitTo(40);
  WavOutput tooSmall(Path("header.wav"));
  const bool headerStarted = tooSmall.Start();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  ASSERT_TRUE(started);
  EXPECT_EQ(out.Failure(), EFBIG);
  EXPECT_FALSE(out.HeaderFailed());
  EXPECT_DOUBLE_EQ(out.SecondsRecorded(), 0.1);
  const auto b = Read(Path("cut.wav"));
  ASSERT_EQ(b.size(), 44u + 8820u);
  EXPECT_EQ(U32(b, 4), 36u + 8820u);
  EXPECT_EQ(U32(b, 40), 8820u);

  EXPECT_FALSE(headerStarted);
  EXPECT_FALSE(tooSmall.IsOpen());
  EXPECT_EQ(tooSmall.Problem(), "cannot be written (File too large)");
}

}  // namespace
}  // namespace korvaldo::platform
