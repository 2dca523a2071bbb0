// The music-string parser: a small cursor over the text that reads one
// command at a time and turns notes and pauses into timed entries.
#include "platform/music.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvaldo::platform {

namespace {

constexpr int kMinTempo = 32, kMaxTempo = 255;
constexpr int kMinLength = 1, kMaxLength = 64;
constexpr int kMaxOctave = 6;
constexpr int kMaxNoteNumber = 84;
// Dots beyond this many are skipped, so a note stays a few minutes long at most.
constexpr int kMaxDots = 8;
// Numbers are read with saturation here; every command clamps far below it.
constexpr long kNumberCap = 1'000'000;
// A of octave 3, counted in semitones from C of octave 0.
constexpr int kA440Index = 3 * 12 + 9;

enum class Articulation { Normal, Legato, Staccato };

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::vector<MusicNote> Run() {
    while (!AtEnd()) Command(Upper(Take()));
    return std::move(notes_);
  }

 private:
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  char Take() { return text_[pos_++]; }
  // The next non-blank character, upper case, without taking it; 0 at the end.
  char Peek() {
    SkipBlanks();
    return pos_ < text_.size() ? Upper(text_[pos_]) : '\0';
  }

  std::optional<long> Number() {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return std::nullopt;
    long n = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      n = std::min(kNumberCap, n * 10 + (text_[pos_] - '0'));
      ++pos_;
    }
    return n;
  }

  static int Clamp(long n, int lo, int hi) { return static_cast<int>(std::clamp<long>(n, lo, hi)); }

  // Dots after a note or pause: each one makes it half as long again.
  double Dots() {
    double factor = 1.0;
    int dots = 0;
    while (Peek() == '.') {
      ++pos_;
      if (++dots <= kMaxDots) factor *= 1.5;
    }
    return factor;
  }

  // Seconds of a note of 1/length of a whole note (four quarter notes).
  [[nodiscard]] double Seconds(int length) const { return 240.0 / (length * tempo_); }

  void Sound(double hz, double seconds) {
    double on = seconds;
    if (articulation_ == Articulation::Normal) on = seconds * 7.0 / 8.0;
    if (articulation_ == Articulation::Staccato) on = seconds * 3.0 / 4.0;
    notes_.push_back({hz, on});
    if (on < seconds) notes_.push_back({0, seconds - on});
  }
  void Rest(double seconds) { notes_.push_back({0, seconds}); }

  void Command(char c) {
    switch (c) {
      case 'M':
        Mode();
        break;
      case 'T':
        if (auto n = Number()) tempo_ = Clamp(*n, kMinTempo, kMaxTempo);
        break;
      case 'L':
        if (auto n = Number()) length_ = Clamp(*n, kMinLength, kMaxLength);
        break;
      case 'O':
        if (auto n = Number()) octave_ = Clamp(*n, 0, kMaxOctave);
        break;
      case '>':
        octave_ = std::min(octave_ + 1, kMaxOctave);
        break;
      case '<':
        octave_ = std::max(octave_ - 1, 0);
        break;
      case 'N':
        NoteNumber();
        break;
      case 'P':
        Pause();
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        Note(c);
        break;
      default:
        break;  // anything else is not a command
    }
  }

  void Mode() {
    switch (Peek()) {
      case 'L':
        articulation_ = Articulation::Legato;
        break;
      case 'N':
        articulation_ = Articulation::Normal;
        break;
      case 'S':
        articulation_ = Articulation::Staccato;
        break;
      case 'B':
      case 'F':
        break;
      default:
        return;  // a lone M: the next character is a command of its own
    }
    ++pos_;
  }

  void Note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kSemitone[letter - 'A'];
    const char accidental = Peek();
    if (accidental == '#' || accidental == '+') {
      ++semitone;
      ++pos_;
    } else if (accidental == '-') {
      --semitone;
      ++pos_;
    }
    int length = length_;
    if (auto n = Number()) length = Clamp(*n, kMinLength, kMaxLength);
    const double seconds = Seconds(length) * Dots();
    Sound(NoteFrequency(octave_, semitone), seconds);
  }

  void NoteNumber() {
    auto n = Number();
    if (!n) return;
    const int number = Clamp(*n, 0, kMaxNoteNumber);
    const double seconds = Seconds(length_) * Dots();
    if (number == 0) {
      Rest(seconds);
    } else {
      Sound(NoteFrequency(0, number - 1), seconds);
    }
  }

  void Pause() {
    auto n = Number();
    if (!n) return;
    const double seconds = Seconds(Clamp(*n, kMinLength, kMaxLength)) * Dots();
    Rest(seconds);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int tempo_ = 120;
  int length_ = 4;
  int octave_ = 4;
  Articulation articulation_ = Articulation::Normal;
  std::vector<MusicNote> notes_;
};

}  // namespace

double NoteFrequency(int octave, int semitone) {
  const int index = octave * 12 + semitone;
  return 440.0 * std::exp2((index - kA440Index) / 12.0);
}

std::vector<MusicNote> ParseMusic(std::string_view music) {
  return Parser(music).Run();
}

}  // namespace korvaldo::platform
