// The terminal input decoder: byte sequences of keys, function keys, Alt+digit
// and mouse reports in their usual encodings, malformed input, sequences split
// across reads, and the lone Esc.
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvaldo::platform {
namespace {

// One event as readable text: "a", "#13" for other characters, "F1", "Up",
// "x71" for other extended keys, "mouse 5,10 b1", or the kind of event.
std::string Describe(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key: {
      const Key k = e.key;
      if (k.IsChar()) {
        if (k.code == kEsc) return "Esc";
        if (k.code > 32 && k.code < 127) return std::string(1, static_cast<char>(k.code));
        return "#" + std::to_string(k.code);
      }
      const int n = TrappedKeyNumber(k);
      if (n >= 1 && n <= 10) return "F" + std::to_string(n);
      if (n == kTrapUp) return "Up";
      if (n == kTrapLeft) return "Left";
      if (n == kTrapRight) return "Right";
      if (n == kTrapDown) return "Down";
      return "x" + std::to_string(k.code);
    }
    case InputEvent::Kind::Mouse:
      return "mouse " + std::to_string(e.mouse.row) + "," + std::to_string(e.mouse.col) + " b" +
             std::to_string(e.mouse.buttons);
    case InputEvent::Kind::Resize:
      return "resize";
    case InputEvent::Kind::Interrupt:
      return "interrupt";
    case InputEvent::Kind::Terminate:
      return "terminate";
  }
  return "?";
}

std::vector<std::string> Drain(InputDecoder& d) {
  std::vector<std::string> out;
  while (auto e = d.Next()) out.push_back(Describe(*e));
  return out;
}

// All bytes in one read, then nothing more.
std::vector<std::string> DecodeAll(std::string_view bytes, bool utf8 = true) {
  InputDecoder d(utf8);
  d.Feed(bytes);
  std::vector<std::string> out = Drain(d);
  if (auto e = d.Flush()) out.push_back(Describe(*e));
  return out;
}

using Events = std::vector<std::string>;

struct Case {
  const char* name;
  std::string bytes;
  Events expected;
};

void ExpectCases(const std::vector<Case>& cases, bool utf8 = true) {
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes, utf8), c.expected) << c.name;
  }
}

TEST(InputDecoder, PlainKeys) {
  ExpectCases({
      {"printable", "a1 Z", {"a", "1", "#32", "Z"}},
      {"Enter", "\r", {"#13"}},
      {"Backspace as DEL and as BS", "\x7f\x08", {"#8", "#8"}},
      {"Ctrl-D and Tab", "\x04\t", {"#4", "#9"}},
      {"Ctrl-C is the interrupt, not a key", "\x03", {"interrupt"}},
      {"character 0 would read as an extended key: dropped", std::string("\0a", 2), {"a"}},
      {"Ctrl-\\ means nothing, alone or inside pasted text", "\x1cy\x1c\x1cn\x1c", {"y", "n"}},
  });
}

TEST(InputDecoder, FunctionKeysInTheCommonEncodings) {
  ExpectCases({
      {"SS3 F1..F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"F1", "F2", "F3", "F4"}},
      {"VT220 F1..F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {"F1", "F2", "F3", "F4", "F5"}},
      {"F6..F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {"F6", "F7", "F8", "F9", "F10"}},
      {"Linux console F1..F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {"F1", "F2", "F3", "F4", "F5"}},
      {"CSI form with no modifier", "\x1b[1;1P\x1b[P", {"F1", "F1"}},
      {"Shift+F1 and Ctrl+F5 are other keys", "\x1b[1;2P\x1bO2P\x1b[15;5~", {}},
      {"rxvt's Ctrl and Shift forms are other keys", "\x1b[11^\x1b[23$a", {"a"}},
      {"F11, F12 and the editing keys",
       "\x1b[23~\x1b[24~\x1b[H\x1b[4~\x1b[5~\x1b[6~\x1b[3~",
       {"x133", "x134", "x71", "x79", "x73", "x81", "x83"}},
  });
}

TEST(InputDecoder, AltDigitsAreFunctionKeys) {
  ExpectCases({
      {"Esc-prefixed Alt+1, Alt+9, Alt+0",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0",
       {"F1", "F9", "F10"}},
      {"xterm's 8-bit meta in UTF-8: U+00B1, U+00B9, U+00B0",
       "\xc2\xb1\xc2\xb9\xc2\xb0",
       {"F1", "F9", "F10"}},
      {"Alt with a letter is no key of the game", "\x1bxy", {"y"}},
  });
  // The same meta bytes in an 8-bit locale; other high bytes have no known meaning there.
  ExpectCases({{"8-bit meta", "\xb1\xb5\xb0\xe9", {"F1", "F5", "F10"}}}, false);
}

TEST(InputDecoder, CursorAndKeypadKeys) {
  ExpectCases({
      {"CSI arrows", "\x1b[A\x1b[D\x1b[C\x1b[B", {"Up", "Left", "Right", "Down"}},
      {"SS3 arrows (application mode)",
       "\x1bOA\x1bOD\x1bOC\x1bOB",
       {"Up", "Left", "Right", "Down"}},
      {"modified arrows are other keys", "\x1b[1;5A\x1b[1;2D", {}},
      {"rxvt's shifted and Ctrl arrows are other keys", "\x1b[a\x1bOd", {}},
      {"keypad digits and Enter in application mode", "\x1bOp\x1bOy\x1bOM", {"0", "9", "#13"}},
      {"Shift+Tab", "\x1b[Z", {"x15"}},
  });
}

TEST(InputDecoder, CharactersOfTheCodePageArriveAsTheirCode) {
  ExpectCases({
      {"e acute is 130, the pound sign 156", "\xc3\xa9\xc2\xa3", {"#130", "#156"}},
      {"no code-page character: dropped",
       "\xe2\x82\xac"
       "a",
       {"a"}},
      {"a face glyph is not read back as a control code", "\xe2\x98\xba", {}},
      {"invalid UTF-8 bytes are dropped, the rest survives", "\xff\xc3(\x80z", {"(", "z"}},
  });
}

TEST(InputDecoder, EscapeKey) {
  ExpectCases({
      {"a lone Esc", "\x1b", {"Esc"}},
      {"Esc twice", "\x1b\x1b", {"Esc", "Esc"}},
      {"Esc, then a key after the burst", "\x1b\x1b[A", {"Esc", "Up"}},
  });
}

TEST(InputDecoder, SgrMouseReports) {
  ExpectCases({
      {"left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {"mouse 5,10 b1", "mouse 5,10 b0"}},
      {"right and middle map to bits 1 and 2",
       "\x1b[<2;3;4M\x1b[<2;3;4m\x1b[<1;3;4M",
       {"mouse 4,3 b2", "mouse 4,3 b0", "mouse 4,3 b4"}},
      {"drag with the left button, then hover",
       "\x1b[<0;1;1M\x1b[<32;11;5M\x1b[<35;12;6M",
       {"mouse 1,1 b1", "mouse 5,11 b1", "mouse 6,12 b0"}},
      {"two buttons, one released",
       "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
       {"mouse 1,1 b1", "mouse 1,1 b3", "mouse 1,1 b2"}},
      {"the wheel is ignored", "\x1b[<64;1;1M\x1b[<65;1;1M", {}},
      {"positions beyond the screen stay on its edge",
       "\x1b[<35;200;90M\x1b[<35;0;0M",
       {"mouse 25,80 b0", "mouse 1,1 b0"}},
  });
}

TEST(InputDecoder, X10MouseReports) {
  // Button, column and row as 32 + the value: left press at column 10, row 5, then release.
  ExpectCases({
      {"press and release", "\x1b[M *%\x1b[M#*%", {"mouse 5,10 b1", "mouse 5,10 b0"}},
      {"right press, hover", "\x1b[M\"!!\x1b[MC\"\"", {"mouse 1,1 b2", "mouse 2,2 b0"}},
      {"wheel", "\x1b[M`!!", {}},
  });
}

TEST(InputDecoder, MalformedInputIsDroppedAndWhatFollowsSurvives) {
  ExpectCases({
      {"SGR report with two numbers", "\x1b[<0;10Ma", {"a"}},
      {"SGR report with four numbers", "\x1b[<0;1;2;3Ma", {"a"}},
      {"unknown key number", "\x1b[99~a", {"a"}},
      {"a terminal's answer, not a key", "\x1b[?1;2c\x1b[12;40Ra", {"a"}},
      {"a control byte ends the sequence and counts", "\x1b[1\r", {"#13"}},
      {"Esc inside a sequence starts the next", "\x1b[1\x1b[A", {"Up"}},
      {"SS3 with an unknown final", "\x1bO~a", {"a"}},
      {"Linux console form with a wrong letter", "\x1b[[Za", {"a"}},
      {"X10 report with a control byte as button", "\x1b[M\x01!!a", {"a"}},
  });
}

TEST(InputDecoder, SequencesSplitAcrossReadsAreJoined) {
  InputDecoder d;
  d.Feed("\x1b[");
  EXPECT_TRUE(Drain(d).empty());
  EXPECT_EQ(d.Holding(), InputDecoder::Held::Partial);
  d.Feed("1");
  EXPECT_TRUE(Drain(d).empty());
  d.Feed("5~\x1b[<0;1");
  EXPECT_EQ(Drain(d), Events{"F5"});
  d.Feed("0;5M\xc2");
  EXPECT_EQ(Drain(d), Events{"mouse 5,10 b1"});
  d.Feed("\xb1");
  EXPECT_EQ(Drain(d), Events{"F1"});
  EXPECT_EQ(d.Holding(), InputDecoder::Held::Nothing);
  // An Esc at the end of a read is held; the rest of its sequence may still come.
  d.Feed("\x1b");
  EXPECT_TRUE(Drain(d).empty());
  EXPECT_EQ(d.Holding(), InputDecoder::Held::LoneEsc);
  d.Feed("[B");
  EXPECT_EQ(Drain(d), Events{"Down"});
}

TEST(InputDecoder, FlushGivesTheLoneEscAndDropsAnUnfinishedSequence) {
  InputDecoder d;
  d.Feed("\x1b");
  ASSERT_TRUE(Drain(d).empty());
  const auto esc = d.Flush();
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(Describe(*esc), "Esc");
  d.Feed("\x1b[1");
  ASSERT_TRUE(Drain(d).empty());
  EXPECT_FALSE(d.Flush().has_value());
  d.Feed("5~");  // the rest of the dropped sequence comes too late: plain characters
  EXPECT_EQ(Drain(d), (Events{"5", "~"}));
  EXPECT_EQ(d.Holding(), InputDecoder::Held::Nothing);
}

TEST(InputDecoder, SequencesFromTheTerminalDescription) {
  // A VT52 sends F1 as Esc P and the arrows as Esc A .. Esc D.
  InputDecoder d;
  d.AddSequence("\x1bP", Key::Function(1));
  d.AddSequence(
      "\x1b"
      "A",
      Key::Extended(scan::kUp));
  d.AddSequence(
      "\x1b"
      "D",
      Key::Extended(scan::kLeft));
  // Not escape sequences: ignored, so Backspace stays Backspace.
  d.AddSequence("\b", Key::Extended(scan::kLeft));
  d.AddSequence("", Key::Function(2));
  d.Feed(
      "\x1bP\x1b"
      "A\x1b"
      "D\b\x1b[B");
  EXPECT_EQ(Drain(d), (Events{"F1", "Up", "Left", "#8", "Down"}));
  // A sequence's first byte alone waits like any other.
  d.Feed("\x1b");
  EXPECT_TRUE(Drain(d).empty());
  EXPECT_EQ(d.Holding(), InputDecoder::Held::LoneEsc);
}

TEST(InputDecoder, MouseButtonsFollowTheReports) {
  InputDecoder d;
  d.Feed("\x1b[<0;1;1M\x1b[<2;1;1M");
  Drain(d);
  EXPECT_EQ(d.MouseButtons(), 3);
  d.Feed("\x1b[M#!!");  // an X10 release names no button: all are up
  Drain(d);
  EXPECT_EQ(d.MouseButtons(), 0);
}

TEST(InputDecoder, RecoversFromAnyGarbage) {
  // Random bytes, biased towards the bytes sequences are made of; after a
  // flush the decoder is back to normal and holds nothing.
  std::mt19937 rng(2024);
  const std::string alphabet = "\x1b[O<;M~0123456789mAP\xc2\xb1\x80\xff\r";
  for (int round = 0; round < 2000; ++round) {
    InputDecoder d(round % 2 == 0);
    std::string junk;
    const int length = static_cast<int>(rng() % 64);
    for (int i = 0; i < length; ++i) {
      junk.push_back(rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                    : alphabet[rng() % alphabet.size()]);
    }
    d.Feed(junk);
    Drain(d);
    d.Flush();
    EXPECT_EQ(d.Holding(), InputDecoder::Held::Nothing);
    d.Feed("k\x1b[A");
    ASSERT_EQ(Drain(d), (Events{"k", "Up"})) << "after garbage of round " << round;
  }
}

}  // namespace
}  // namespace korvaldo::platform
