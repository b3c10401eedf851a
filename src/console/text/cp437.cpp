/*
 * Translates between CP437 codes and the forms a terminal or message can take: UTF-8, a code
 * point, or an ASCII character with an optional line piece. Going out, each form is a table lookup
 * by code. The code points are computed at compile time from the UTF-8 table, so those two cannot
 * disagree, and the way back searches them. The ASCII and line tables are separate and must be
 * kept in step by hand. The remaining functions check a codeset name and mask control bytes in
 * text, and nothing is stored between calls.
 */
#include "console/text/cp437.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "console/text/utf8.hpp"

namespace tally {
namespace {

// clang-format off
constexpr std::array<std::string_view, 256> kCp437Utf8{{
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  // 0-15
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  // 16-31
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",  // 32-47
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",  // 48-63
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",  // 64-79
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 80-95
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  // 96-111
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",  // 112-127
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 128-143
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 144-159
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // 160-175
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // 176-191
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // 192-207
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // 208-223
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // 224-239
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xc2\xa0",  // 240-255
}};
// clang-format on

// The one code point of a table entry; the table is checked to hold exactly
// one each, so a broken entry fails the build rather than the screen.
constexpr char32_t DecodeSingle(std::string_view utf8) {
  const Utf8Char decoded = DecodeUtf8(utf8);
  if (decoded.status != Utf8Status::kComplete || decoded.length != utf8.size()) {
    // Only the compile-time table below calls this function; reaching a throw there makes its
    // initializer no constant expression, which is a compile error.
    throw "not one code point";
  }
  return decoded.code_point;
}

constexpr std::array<char32_t, 256> kCp437CodePoints = [] {
  std::array<char32_t, 256> points{};
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = DecodeSingle(kCp437Utf8[i]);
  return points;
}();

// The nearest ASCII character of each code, 16 codes a row. The lines of
// 179-218 are +, - and |; the full block 219 is a blank drawn inverse.
// clang-format off
constexpr std::array<std::string_view, 16> kCp437Ascii{{
    R"( @@*****#o#mfdd*)",  // 0-15: faces, suits, bullets, signs, notes
    R"(><|!PS_|^v><L-^v)",  // 16-31: triangles and arrows
    R"( !"#$%&'()*+,-./)",  // 32-47
    R"(0123456789:;<=>?)",  // 48-63
    R"(@ABCDEFGHIJKLMNO)",  // 64-79
    R"(PQRSTUVWXYZ[\]^_)",  // 80-95
    R"(`abcdefghijklmno)",  // 96-111
    R"(pqrstuvwxyz{|}~^)",  // 112-127: 127 is a house
    R"(CueaaaaceeeiiiAA)",  // 128-143
    R"(EaAooouuyOUcLYPf)",  // 144-159
    R"(aiounNao?--%%!<>)",  // 160-175
    R"(###|++++++|+++++)",  // 176-191: shades, then lines
    R"(++++-++++++++-++)",  // 192-207
    R"(+++++++++++ ####)",  // 208-223: lines, then blocks
    R"(aBGpSsutFOOd8fen)",  // 224-239
    R"(=+><||/~o..vn2# )",  // 240-255
}};
// clang-format on
static_assert(std::ranges::all_of(kCp437Ascii,
                                  [](std::string_view row) { return row.size() == 16; }));

// The line pieces of 179-218, in code order.
// clang-format off
constexpr std::array<LinePiece, 40> kCp437Lines = [] {
  using enum LinePiece;
  // Double and mixed lines fall to the single piece of the same shape: 201 (╔) is entry 22,
  // kTopLeft. Order is everything here, as the index is the code less 179; a missing entry would
  // shift those after it and still compile.
  return std::array<LinePiece, 40>{
      kVertical,    kRightTee,    kRightTee,   kRightTee,   kTopRight,     // 179-183 │┤╡╢╖
      kTopRight,    kRightTee,    kVertical,   kTopRight,   kBottomRight,  // 184-188 ╕╣║╗╝
      kBottomRight, kBottomRight, kTopRight,   kBottomLeft, kBottomTee,    // 189-193 ╜╛┐└┴
      kTopTee,      kLeftTee,     kHorizontal, kCross,      kLeftTee,      // 194-198 ┬├─┼╞
      kLeftTee,     kBottomLeft,  kTopLeft,    kBottomTee,  kTopTee,       // 199-203 ╟╚╔╩╦
      kLeftTee,     kHorizontal,  kCross,      kBottomTee,  kBottomTee,    // 204-208 ╠═╬╧╨
      kTopTee,      kTopTee,      kBottomLeft, kBottomLeft, kTopLeft,      // 209-213 ╤╥╙╘╒
      kTopLeft,     kCross,       kCross,      kBottomRight, kTopLeft,     // 214-218 ╓╫╪┘┌
  };
}();
// clang-format on
constexpr int kFirstLine = 179;
constexpr int kFullBlock = 219;

}  // namespace

// Any unsigned char is a valid index into the 256 entries, and the view points at a literal, so it
// stays good for the whole run.
std::string_view Cp437ToUtf8(unsigned char code) { return kCp437Utf8[code]; }

// Codes below 32 give their pictures, and 0 a blank, so a cell never yields a control character:
// 10 gives U+25D9, not a line feed.
char32_t Cp437ToCodePoint(unsigned char code) { return kCp437CodePoints[code]; }

// Printable ASCII is its own code; the rest is searched from 128 up. The pictures of 1-31 and 127
// are therefore not found: U+2665 (♥) gives -1, not 3, and so does a real control character such
// as a newline.
int Cp437FromCodePoint(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<int>(code_point);
  for (int code = 128; code < 256; ++code) {
    if (kCp437CodePoints[static_cast<std::size_t>(code)] == code_point) return code;
  }
  return -1;
}

NarrowGlyph Cp437ToNarrow(unsigned char code) {
  // The high four bits pick the row and the low four the column: 196 is row 12, column 4, a '-'.
  // The ASCII character is filled in for line codes too, beside the piece set below.
  NarrowGlyph glyph{LinePiece::kNone, kCp437Ascii[code / 16][code % 16], code == kFullBlock};
  if (code >= kFirstLine && code < kFirstLine + static_cast<int>(kCp437Lines.size())) {
    glyph.line = kCp437Lines[static_cast<std::size_t>(code - kFirstLine)];
  }
  return glyph;
}

bool IsUtf8Codeset(std::string_view codeset) {
  auto same = [](std::string_view a, std::string_view b) {
    // The lengths must match as well, so "utf8" passes and "UTF-8x" does not. The casts matter
    // because toupper is undefined for a negative char.
    return std::ranges::equal(a, b, [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) ==
             std::toupper(static_cast<unsigned char>(y));
    });
  };
  return same(codeset, "UTF-8") || same(codeset, "UTF8");
}

// Gives one byte per decoded character, '?' where CP437 has none: "é€" becomes 130 and '?'.
std::string Utf8ToCp437(std::string_view utf8) {
  std::string codes;
  while (!utf8.empty()) {
    const Utf8Char decoded = DecodeUtf8(utf8);
    if (decoded.status != Utf8Status::kComplete) {
      codes += '?';
      // An incomplete character ends the conversion with a single '?', however many of its bytes
      // are there.
      if (decoded.status == Utf8Status::kIncomplete) break;
      // Bad bytes are skipped by the length the decoder reports, which has to be above zero for
      // the loop to end.
      utf8.remove_prefix(decoded.length);
      continue;
    }
    const int code = Cp437FromCodePoint(decoded.code_point);
    codes += code < 0 ? '?' : static_cast<char>(code);
    utf8.remove_prefix(decoded.length);
  }
  return codes;
}

std::string MaskControlBytes(std::string_view text) {
  constexpr unsigned char kC1Lead = 0xC2;  // of U+0080 to U+00BF
  constexpr unsigned char kLastC1Tail = 0x9F;
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are control characters that UTF-8 writes as two bytes, so C2 9B is masked
    // while C2 A0, a no-break space, is not. In valid UTF-8 C2 only ever starts a character, so
    // the pair cannot straddle two.
    const bool c1 = byte == kC1Lead && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= kLastC1Tail;
    // Steps over the second byte, so that the pair becomes one '?' and no stray tail is left in
    // the text.
    if (c1) ++i;
    shown += c1 || IsControlByte(byte) ? '?' : text[i];
  }
  return shown;
}

std::string QuotedWord(std::string_view word) { return "'" + MaskControlBytes(word) + "'"; }

}  // namespace tally
