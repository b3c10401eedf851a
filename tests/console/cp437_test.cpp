/*
 * Checks the mapping between code page 437 and Unicode in both directions: from a code to its
 * UTF-8 glyph and code point, and from a code point back to a code, or -1 where there is none to
 * give.
 */
#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tally {
namespace {

TEST(Cp437Test, CharacteristicGlyphs) {
  struct Case {
    int code;
    const char* utf8;
  };
  // Codes 179, 193, 196, 217, 218 and 219 are among those the windows and menus draw with.
  const Case cases[] = {
      {0, " "},   {1, "☺"},   {17, "◄"},  {24, "↑"},  {25, "↓"},  {26, "→"},  {65, "A"},
      {127, "⌂"}, {128, "Ç"}, {176, "░"}, {179, "│"}, {186, "║"}, {193, "┴"}, {196, "─"},
      {201, "╔"}, {217, "┘"}, {218, "┌"}, {219, "█"}, {225, "ß"}, {254, "■"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<unsigned char>(c.code)), c.utf8) << "code " << c.code;
  }
}

// Length of the UTF-8 sequence led by the byte, 0 when it cannot lead one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only lead overlong forms, and leads above 0xF4 would pass U+10FFFF; they
  // return 0, as continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

TEST(Cp437Test, EveryCodeIsOnePrintableCodePoint) {
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = Cp437ToUtf8(static_cast<unsigned char>(code));
    ASSERT_FALSE(glyph.empty()) << "code " << code;
    auto lead = static_cast<unsigned char>(glyph[0]);
    // A size equal to what the lead byte announces, with only continuation bytes after it, proves
    // a single code point: "█" is E2 96 88, and E2 announces three.
    ASSERT_EQ(static_cast<int>(glyph.size()), SequenceLength(lead)) << "code " << code;
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80) << "code " << code;
    }
    char32_t point = Cp437ToCodePoint(static_cast<unsigned char>(code));
    // A control character would act on the terminal instead of showing.
    EXPECT_TRUE(point >= 0x20 && point != 0x7F && !(point >= 0x80 && point < 0xA0))
        << "code " << code;
  }
}

TEST(Cp437Test, UpperHalfGlyphsAreDistinctAndReverse) {
  for (int code = 128; code < 256; ++code) {
    char32_t point = Cp437ToCodePoint(static_cast<unsigned char>(code));
    EXPECT_GE(point, 0x80u) << "code " << code;
    // The round trip also proves the glyphs distinct: if two codes shared a code point, the
    // reverse lookup could return only one of them and the other would fail.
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

}  // namespace
}  // namespace tally
