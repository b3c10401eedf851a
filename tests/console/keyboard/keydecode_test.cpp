#include "console/keyboard/keydecode.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/keyboard/keys.hpp"

namespace tally {
namespace {

std::string Ext(unsigned char scan) { return ExtendedKey(scan); }

constexpr KeyTime kT0{0};

// Byte string as C escapes, so a failing case names its input readably.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b) {
      shown += "ESC ";
    } else if (byte < 0x20 || byte >= 0x7f) {
      shown += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) +
               "0123456789abcdef"[byte & 15] + " ";
    } else {
      shown += std::string(1, c) + " ";
    }
  }
  return shown;
}

// All bytes in one burst, then no more input.
std::string Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::deque<char> keys;
  decoder.Feed(bytes, kT0, keys);
  decoder.Expire(kT0, keys);
  return std::string(keys.begin(), keys.end());
}

// The same bytes arriving one at a time, as a slow link delivers them.
std::string DecodeByteByByte(std::string_view bytes) {
  KeyDecoder decoder;
  std::deque<char> keys;
  for (char c : bytes) decoder.Feed(std::string_view(&c, 1), kT0, keys);
  decoder.Expire(kT0, keys);
  return std::string(keys.begin(), keys.end());
}

struct Case {
  std::string bytes;
  std::string dos;
};

const Case kCases[] = {
    // Plain keys.
    {"aZ7 ", "aZ7 "},
    {"\r", "\r"},
    {"\n", "\r"},
    {"\x7f", "\b"},
    {"\b", "\b"},
    {"\t", "\t"},
    {std::string(1, '\0'), ""},  // would fake the start of an extended key
    {"\x1b", "\x1b"},
    // Cursor keys, normal and application mode.
    {"\x1b[A", Ext(kScanUp)},
    {"\x1b[B", Ext(kScanDown)},
    {"\x1b[C", Ext(kScanRight)},
    {"\x1b[D", Ext(kScanLeft)},
    {"\x1bOA", Ext(kScanUp)},
    {"\x1bOD", Ext(kScanLeft)},
    {"\x1b[H", Ext(kScanHome)},
    {"\x1b[F", Ext(kScanEnd)},
    {"\x1bOH", Ext(kScanHome)},
    {"\x1b[1~", Ext(kScanHome)},
    {"\x1b[4~", Ext(kScanEnd)},
    {"\x1b[7~", Ext(kScanHome)},
    {"\x1b[8~", Ext(kScanEnd)},
    {"\x1b[2~", Ext(kScanIns)},
    {"\x1b[3~", Ext(kScanDel)},
    {"\x1b[5~", Ext(kScanPgUp)},
    {"\x1b[6~", Ext(kScanPgDn)},
    // Function keys: xterm, VT220, rxvt, Linux console.
    {"\x1bOP", Ext(kScanF1)},
    {"\x1bOS", Ext(kScanF4)},
    {"\x1b[11~", Ext(kScanF1)},
    {"\x1b[15~", Ext(kScanF5)},
    {"\x1b[17~", Ext(kScanF6)},
    {"\x1b[20~", Ext(kScanF9)},
    {"\x1b[21~", Ext(kScanF10)},
    {"\x1b[24~", Ext(kScanF10)},  // F12 stands in for F10
    {"\x1b[[A", Ext(kScanF1)},
    {"\x1b[[E", Ext(kScanF5)},
    // Keypad in application mode.
    {"\x1bOM", "\r"},
    {"\x1bOp\x1bOy\x1bOk", "09+"},
    // Unknown sequences and modified keys vanish whole; what follows survives.
    {"\x1b[1;5C", ""},
    {"\x1b[1;2A", ""},
    {"\x1b[1;1A", Ext(kScanUp)},  // modifier 1 means none
    {"\x1b[3;5~", ""},
    {"\x1b[23~", ""},  // F11
    {"\x1b[99~x", "x"},
    {"\x1b[E", ""},
    {"\x1b[?1;2c", ""},
    {"\x1b[<0;10;5M", ""},
    {"\x1b[I\x1b[O", ""},
    {"\x1bO5C", ""},
    {"\x1b[2$", ""},
    {"\x1b[2A", ""},
    {"\x1b[[Z", ""},
    {"\x1b[1", ""},  // cut short and never finished
    {"\x1b[1;5", ""},
    {"\x1b[12;3", ""},
    {"\x1bO", ""},
    // Alt with a letter: ESC in front of it.
    {"\x1bx", ""},
    // Esc typed just before another key in the same burst keeps both.
    {"\x1b\x1b", "\x1b\x1b"},
    {"\x1b\x1b[A", "\x1b" + Ext(kScanUp)},
    {"\x1b\x1b[Ab", "\x1b" + Ext(kScanUp) + "b"},
    {"\x1b\x1b\x1b[C", "\x1b\x1b" + Ext(kScanRight)},
    {"\x1b\xc3\xa9", ""},
    // A sequence broken off by another key gives that key.
    {"\x1b[1\r", "\r"},
    {"\x1b[\x1b[B", Ext(kScanDown)},
    {"\x1b[1;5\x1b", "\x1b"},
    // Several keys in one burst.
    {"\x1b[Aq\x1b[B\r", Ext(kScanUp) + "q" + Ext(kScanDown) + "\r"},
    {"\x1b[1;5Cz", "z"},
    // Non-ASCII letters: their CP437 code, else nothing.
    {"\xc3\xa9", "\x82"},
    {"\xc3\x9f", "\xe1"},
    {"\xe2\x82\xac", ""},  // euro sign
    {"\xe2\x98\xba", ""},  // the glyph of code 1 stays a glyph
    {"\x80q", "q"},        // stray continuation byte
    {"\xc3q", "q"},        // lead byte without its continuation
    {"\xc3", ""},
    {"\xf0\x9f\x98\x80!", "!"},  // emoji
};

TEST(KeyDecodeTest, OneBurst) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.bytes), c.dos) << Shown(c.bytes);
}

TEST(KeyDecodeTest, ByteByByte) {
  for (const Case& c : kCases) EXPECT_EQ(DecodeByteByByte(c.bytes), c.dos) << Shown(c.bytes);
}

TEST(KeyDecodeTest, EscWaitsUntilNoMoreBytesCome) {
  KeyDecoder decoder;
  std::deque<char> keys;
  decoder.Feed("\x1b", kT0, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("[", kT0, keys);
  EXPECT_TRUE(keys.empty());
  decoder.Feed("A", kT0, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), Ext(kScanUp));
  EXPECT_FALSE(decoder.Pending());

  keys.clear();
  decoder.Feed("\x1b", kT0, keys);
  decoder.Expire(kT0, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b");
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecodeTest, KeysDecodedByTheTerminalLayer) {
  KeyDecoder decoder;
  std::deque<char> keys;
  decoder.FeedKey(Ext(kScanPgDn), kT0, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), Ext(kScanPgDn));

  // A lone ESC before a decoded key was Esc pressed just before it.
  keys.clear();
  decoder.Feed("\x1b", kT0, keys);
  decoder.FeedKey(Ext(kScanUp), kT0, keys);
  decoder.Expire(kT0, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b" + Ext(kScanUp));
  keys.clear();

  // A sequence cut short by the key is dropped; the key stays.
  decoder.Feed("\x1b[1;", kT0, keys);
  decoder.FeedKey(Ext(kScanDown), kT0, keys);
  decoder.Expire(kT0, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), Ext(kScanDown));
}

TEST(KeyDecodeTest, OverlongSequenceIsDroppedUpToItsFinalByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string dos;
  };
  const Case cases[] = {
      {"thirty parameters then C", "\x1b[" + std::string(30, '1') + "C", ""},
      {"a hundred parameters then C, then a key", "\x1b[" + std::string(100, '1') + "Cx", "x"},
      {"intermediate bytes in the run", "\x1b[" + std::string(40, ';') + "  ~q", "q"},
      {"broken off by Enter", "\x1b[" + std::string(40, '2') + "\r", "\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.dos) << c.name;
    EXPECT_EQ(Decode(c.bytes), c.dos) << c.name;
  }
}

// An Esc taken alone because the rest of its sequence came late: the rest is
// dropped when it comes within a second, and read as keys after that.
TEST(KeyDecodeTest, TailOfATimedOutSequence) {
  struct Case {
    const char* name;
    std::string tail;
    KeyTime after;
    std::string dos;
  };
  const Case cases[] = {
      {"right arrow tail 30 ms late", "[C", KeyTime{30}, ""},
      {"application-mode tail", "OC", KeyTime{30}, ""},
      {"tail with parameters, then a key", "[1;5Dq", KeyTime{500}, "q"},
      {"F5 tail", "[15~", KeyTime{999}, ""},
      {"a second later it is typing", "[C", KeyTime{1500}, "[C"},
      {"a letter after Esc is a letter", "x", KeyTime{30}, "x"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::deque<char> keys;
    decoder.Feed("\x1b", KeyTime{1000}, keys);
    decoder.Expire(KeyTime{1000}, keys);
    for (char ch : c.tail) decoder.Feed(std::string_view(&ch, 1), KeyTime{1000} + c.after, keys);
    decoder.Expire(KeyTime{1000} + c.after, keys);
    EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b" + c.dos) << c.name;
  }
}

TEST(KeyDecodeTest, EscDelaySetting) {
  struct Case {
    const char* name;
    const char* setting;
    int ms;
  };
  const Case cases[] = {
      {"unset", nullptr, 100},
      {"empty", "", 100},
      {"zero", "0", 0},
      {"a number", "250", 250},
      {"the largest", "10000", 10000},
      {"too large", "10001", 100},
      {"negative", "-5", 100},
      {"not a number", "fast", 100},
      {"trailing text", "50ms", 100},
  };
  for (const Case& c : cases) EXPECT_EQ(EscDelayFrom(c.setting), c.ms) << c.name;
}

}  // namespace
}  // namespace tally
