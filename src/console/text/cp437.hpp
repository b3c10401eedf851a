// Code page 437 meets Unicode only here: the screen model keeps CP437 bytes,
// and the backend translates when it draws and when keys arrive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// The pieces of a terminal's own line drawing (curses' alternate character
// set); double and mixed CP437 lines map to the single piece of their shape.
enum class LinePiece : std::uint8_t {
  kNone,
  kVertical,
  kHorizontal,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kLeftTee,    // ├
  kRightTee,   // ┤
  kBottomTee,  // ┴
  kTopTee,     // ┬
  kCross,
};

// How a code shows on a terminal whose character set is not UTF-8.
struct NarrowGlyph {
  LinePiece line;  // kNone: drawn as the ASCII character
  char ascii;      // the nearest ASCII character, for a line piece too
  bool inverse;    // a solid block: the character in swapped colours
};

// The glyph of a code as UTF-8. Code 0 shows as a blank; 1-31 and 127 give the
// graphic glyphs a DOS display adapter shows for them, not control characters.
std::string_view Cp437ToUtf8(unsigned char code);
// The same glyph as one Unicode code point.
char32_t Cp437ToCodePoint(unsigned char code);
// The code for a character typed on the keyboard: printable ASCII as itself,
// anything else only when codes 128-255 hold it; -1 when CP437 has no such code.
// The glyphs of 0-31 and 127 are not reversed, as those codes are control keys.
int Cp437FromCodePoint(char32_t code_point);

NarrowGlyph Cp437ToNarrow(unsigned char code);
// Whether a locale's character set (nl_langinfo(CODESET)) is UTF-8, the only
// one the glyphs above are written in.
bool IsUtf8Codeset(std::string_view codeset);

// UTF-8 text from outside, such as a file's path, as codes for the screen:
// each character as its code, "?" for one that CP437 lacks, for a control
// character and for bytes that are not UTF-8.
std::string Utf8ToCp437(std::string_view utf8);

// A byte that a terminal or a printer obeys rather than shows: 0-31 and 127.
constexpr bool IsControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

// The text with every control byte (0-31 and 127) as "?", and every C1
// control in UTF-8 (U+0080 to U+009F) as one "?": a printer or a terminal
// would obey such a byte (a form feed moves the paper, a CSI starts an escape)
// instead of showing it. In CP437 text those two bytes are a "┬" before one of
// "Ç" to "ƒ", which go the same way, so that one mask serves every text.
std::string MaskControlBytes(std::string_view text);

// A word as a message gives it back: in single quotes, masked.
std::string QuotedWord(std::string_view word);

}  // namespace tally
