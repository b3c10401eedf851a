/*
 * Pins the conversions between CP437 codes, Unicode and plain ASCII that text goes through on its
 * way to and from a terminal. Codes become UTF-8 glyphs or, for terminals without UTF-8, an ASCII
 * character with a line shape and an inverse flag. In the other direction, typed characters and
 * outside text become codes, with a refusal or a question mark where none fits. Tables fix chosen
 * cases, and loops over the code range check rules that a table could miss. DecodeUtf8 is tested
 * here too, and the glyph loop relies on it.
 */
#include "console/text/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/text/utf8.hpp"

namespace tally {
namespace {

TEST(Cp437Test, CharacteristicGlyphs) {
  struct Case {
    int code;
    const char* utf8;
  };
  const Case cases[] = {
      {0, " "},   {1, "☺"},   {17, "◄"},  {24, "↑"},  {25, "↓"},  {26, "→"},  {65, "A"},
      {127, "⌂"}, {128, "Ç"}, {176, "░"}, {179, "│"}, {186, "║"}, {193, "┴"}, {196, "─"},
      {201, "╔"}, {217, "┘"}, {218, "┌"}, {219, "█"}, {225, "ß"}, {254, "■"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<unsigned char>(c.code)), c.utf8) << "code " << c.code;
  }
}

// Each glyph is one whole character as a terminal decodes it, the same one
// the backend draws, and none that would act on the terminal instead.
TEST(Cp437Test, EveryCodeIsOnePrintableCodePoint) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = Cp437ToUtf8(static_cast<unsigned char>(code));
    ASSERT_FALSE(glyph.empty()) << "code " << code;
    const Utf8Char decoded = DecodeUtf8(glyph);
    EXPECT_EQ(decoded.status, Utf8Status::kComplete) << "code " << code;
    // Equal lengths prove that nothing follows the first character, since DecodeUtf8 reads just
    // one.
    EXPECT_EQ(decoded.length, glyph.size()) << "code " << code;
    char32_t point = Cp437ToCodePoint(static_cast<unsigned char>(code));
    EXPECT_EQ(decoded.code_point, point) << "code " << code;
    // The edges are met exactly: code 0 shows as a space, U+0020, and code 255 as the no-break
    // space, U+00A0, the first point after the C1 controls.
    EXPECT_TRUE(point >= 0x20 && point != 0x7F && !(point >= 0x80 && point < 0xA0))
        << "code " << code;
  }
}

TEST(Utf8Test, DecodesOneCharacterOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::string bytes;
    Utf8Status status;
    std::size_t length;
    char32_t code_point;
  };
  using enum Utf8Status;
  // For invalid input the length is how many bytes to skip before decoding again. In E2 94 q it is
  // 2, so the q survives as the next character; for C0 80 it is 1, which leaves 80 to be refused
  // as a stray. Incomplete input has length 0, because further bytes could still finish the
  // character.
  const Case cases[] = {
      {"ASCII", "A!", kComplete, 1, U'A'},
      {"two bytes", "\xc3\xa9x", kComplete, 2, U'\u00e9'},
      {"three bytes", "\xe2\x94\x80", kComplete, 3, U'\u2500'},
      {"four bytes", "\xf0\x9f\x98\x80", kComplete, 4, U'\U0001F600'},
      {"cut short", "\xe2\x94", kIncomplete, 0, 0},
      {"stray continuation", "\x80q", kInvalid, 1, 0},
      {"overlong lead", "\xc0\x80", kInvalid, 1, 0},
      {"past U+10FFFF", "\xf5\x80\x80\x80", kInvalid, 1, 0},
      {"lead without its continuation", "\xc3q", kInvalid, 1, 0},
      {"broken in the third byte", "\xe2\x94q", kInvalid, 2, 0},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.status, c.status) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
    // The code point is compared only for a complete character; the zeros in the other rows are
    // fillers.
    if (c.status == kComplete) {
      EXPECT_EQ(got.code_point, c.code_point) << c.name;
    }
  }
}

// The round trip is what proves the glyphs distinct: if two codes shared a code point, the reverse
// lookup could return only one of them and the other would fail. The lower half is left out
// because the glyphs of control codes are refused on the way back.
TEST(Cp437Test, UpperHalfGlyphsAreDistinctAndReverse) {
  for (int code = 128; code < 256; ++code) {
    char32_t point = Cp437ToCodePoint(static_cast<unsigned char>(code));
    EXPECT_GE(point, 0x80u) << "code " << code;
    EXPECT_EQ(Cp437FromCodePoint(point), code) << "code " << code;
  }
}

TEST(Cp437Test, KeyboardCharactersWithoutACodeAreRefused) {
  EXPECT_EQ(Cp437FromCodePoint(U'a'), 'a');
  EXPECT_EQ(Cp437FromCodePoint(U'é'), 130);
  EXPECT_EQ(Cp437FromCodePoint(U'€'), -1);
  EXPECT_EQ(Cp437FromCodePoint(U'☺'), -1);  // the glyph of code 1, a control key
  EXPECT_EQ(Cp437FromCodePoint(U'\t'), -1);
}

TEST(Cp437NarrowTest, CharacteristicGlyphs) {
  struct Case {
    const char* name;
    int code;
    LinePiece line;
    char ascii;
    bool inverse;
  };
  using enum LinePiece;
  // Single and double frames share the same line pieces. A tee is named for the side of a frame it
  // sits on, not for where its branch points: code 195 branches to the right and is kLeftTee. The
  // full block becomes an inverse space, a solid cell without any special glyph.
  const Case cases[] = {
      {"frame top-left", 218, kTopLeft, '+', false},
      {"frame top-right", 191, kTopRight, '+', false},
      {"frame bottom-left", 192, kBottomLeft, '+', false},
      {"frame bottom-right", 217, kBottomRight, '+', false},
      {"frame horizontal", 196, kHorizontal, '-', false},
      {"frame vertical", 179, kVertical, '|', false},
      {"tee to the right", 195, kLeftTee, '+', false},
      {"tee to the left", 180, kRightTee, '+', false},
      {"connector mark", 193, kBottomTee, '+', false},
      {"tee down", 194, kTopTee, '+', false},
      {"cross", 197, kCross, '+', false},
      {"double top-left", 201, kTopLeft, '+', false},
      {"double bottom-right", 188, kBottomRight, '+', false},
      {"double horizontal", 205, kHorizontal, '-', false},
      {"double vertical", 186, kVertical, '|', false},
      {"double cross", 206, kCross, '+', false},
      {"full block shadow", 219, kNone, ' ', true},
      {"lower half block", 220, kNone, '#', false},
      {"up arrow", 24, kNone, '^', false},
      {"down arrow", 25, kNone, 'v', false},
      {"right arrow", 26, kNone, '>', false},
      {"left arrow", 27, kNone, '<', false},
      {"left pointer", 17, kNone, '<', false},
      {"division sign", 246, kNone, '/', false},
      {"dotted guide", 249, kNone, '.', false},
      {"e acute", 130, kNone, 'e', false},
      {"blank of code 0", 0, kNone, ' ', false},
      {"letter", 'A', kNone, 'A', false},
      {"backslash", '\\', kNone, '\\', false},
      {"no-break space", 255, kNone, ' ', false},
  };
  for (const Case& c : cases) {
    const NarrowGlyph got = Cp437ToNarrow(static_cast<unsigned char>(c.code));
    EXPECT_EQ(got.line, c.line) << c.name;
    EXPECT_EQ(got.ascii, c.ascii) << c.name;
    EXPECT_EQ(got.inverse, c.inverse) << c.name;
  }
}

// Whatever the code, a non-UTF-8 terminal gets a printable ASCII character;
// printable ASCII is itself, and exactly the box-drawing codes are lines,
// whose ASCII stand-in fits their shape.
TEST(Cp437NarrowTest, EveryCodeHasAPrintableAsciiFormAndOnlyBoxCodesAreLines) {
  for (int code = 0; code < 256; ++code) {
    const NarrowGlyph got = Cp437ToNarrow(static_cast<unsigned char>(code));
    EXPECT_TRUE(got.ascii >= 0x20 && got.ascii < 0x7F) << "code " << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(got.ascii, static_cast<char>(code)) << "code " << code;
    }
    // The box-drawing codes are one unbroken run from 179 to 218; 219, the full block, is already
    // outside it.
    const bool box = code >= 179 && code <= 218;
    EXPECT_EQ(got.line != LinePiece::kNone, box) << "code " << code;
    if (!box) continue;
    const char shape = got.line == LinePiece::kVertical     ? '|'
                       : got.line == LinePiece::kHorizontal ? '-'
                                                            : '+';
    EXPECT_EQ(got.ascii, shape) << "code " << code;
  }
}

TEST(Cp437NarrowTest, OnlyAUtf8CodesetTakesTheGlyphs) {
  struct Case {
    const char* codeset;
    bool utf8;
  };
  // UTF-16 and UTF-8x show that the whole name must match, in either case and with or without the
  // hyphen, and not just its beginning.
  const Case cases[] = {
      {"UTF-8", true},           {"utf-8", true},       {"UTF8", true},    {"utf8", true},
      {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false}, {"KOI8-R", false}, {"UTF-16", false},
      {"UTF-8x", false},         {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8Codeset(c.codeset), c.utf8) << "codeset \"" << c.codeset << '"';
  }
}

TEST(Cp437Test, OutsideTextBecomesCodesTheScreenShows) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string codes;
  };
  // One question mark stands for one failed decode, not for one byte. FF and the C3 before q fail
  // separately and give two, while the unfinished E2 94 at the end gives one. Some literals are
  // split because a hex escape would otherwise swallow a following letter such as b, c or e.
  const Case cases[] = {
      {"ASCII path", "./TALLYPAD-2026.pdf", "./TALLYPAD-2026.pdf"},
      {"letters of the upper half", "/home/ren\xc3\xa9\x65/\xc3\x9c",
       "/home/ren\x82"
       "e/\x9a"},
      {"a character CP437 lacks",
       "a\xe2\x82\xac"
       "b",
       "a?b"},
      {"control characters",
       "a\tb\x1b"
       "c\x7f",
       "a?b?c?"},
      {"bytes that are not UTF-8", "a\xff\xc3q", "a??q"},
      {"cut inside a character", "ab\xe2\x94", "ab?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.codes) << c.name;
  }
}

// Bytes from 128 up are kept, as they may be CP437 glyphs. In this ascending string C2 is followed
// by C3, so the two-byte C1 rule tested below does not come into play.
TEST(Cp437Test, ControlBytesAreMaskedAndTheRestKept) {
  std::string all;
  std::string expected;
  for (int byte = 0; byte < 256; ++byte) {
    all += static_cast<char>(byte);
    expected += byte < 32 || byte == 127 ? '?' : static_cast<char>(byte);
  }
  EXPECT_EQ(MaskControlBytes(all), expected);
  EXPECT_EQ(MaskControlBytes(""), "");
}

// The C1 controls (U+0080 to U+009F) in UTF-8, which some terminals obey as
// the escapes they stand for: each masked as one character.
TEST(Cp437Test, C1ControlsInUtf8AreMaskedAndOtherLettersKept) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // A C1 control is C2 followed by 80 to 9F, and both bytes are replaced by a single question
  // mark, so the text gets shorter. C2 A0 lies just past that range and stays, as do a C2 with
  // nothing after it and a 9B with no C2 before it. The first row uses octal escapes, which end
  // after three digits, so the 2 after them remains a character of its own.
  const Case cases[] = {
      {"Csi", "a\302\2332Jb", "a?2Jb"},
      {"FirstAndLast", "\xc2\x80\xc2\x9f", "??"},
      {"NoBreakSpaceKept", "\xc2\xa0", "\xc2\xa0"},
      {"LetterKept", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"LeadAtTheEndKept", "x\xc2", "x\xc2"},
      {"LoneC1ByteKept", "\x9b", "\x9b"},
      {"WithC0", "\x1b\xc2\x9b\x7f", "???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskControlBytes(c.text), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace tally
