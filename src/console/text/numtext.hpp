// Numbers as text, the same on the screen, the printer and in files. Beside
// them in this folder: code page 437 (cp437.hpp) and the UTF-8 decoder
// (utf8.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// An integer as a print item: sign position (blank or "-"), digits, one blank.
// 5 gives " 5 ", -3 gives "-3 ".
std::string IntItem(long value);
// An integer as number-to-text: sign position and digits. 5 gives " 5".
std::string IntText(long value);
// A double as number-to-text: a blank for 0 and above or "-", no 0 before the
// point of a magnitude below 1 (" .5"), at most 16 significant digits, no
// trailing zeros or point, and no exponent. Infinity and NaN, which only a
// fault upstream can make, throw std::overflow_error (as do field pictures).
std::string NumberText(double value);
// The decimal number at the start of the text: leading blanks, an optional
// sign, digits and one point. Text that does not start with a number gives 0.
double TextToNumber(std::string_view text);
// True when the whole line (blanks around it allowed) is one number, as the
// prompted number entry accepts it.
bool IsNumberText(std::string_view text);
// Nearest integer, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
long RoundHalfEven(double value);
// A field picture of "#" digit positions and an optional "." with more "#":
// the number rounded to the decimals, right-aligned with blanks in front, a 0
// before the point when the whole part is 0 and there is a position for it.
// A number too wide is written whole with "%" in front. Other characters of
// the picture are written unchanged around the field.
std::string FieldPicture(std::string_view picture, double value);
// The same for the exact fraction numerator / denominator, rounded half away
// from zero by long division, with no binary fraction in between: 2.65 as
// 265 / 100 gives 2.7 at one place. The denominator is 1 to
// kLargestDenominator: a larger one throws std::overflow_error, one below 1
// std::domain_error.
inline constexpr std::int64_t kLargestDenominator = 100'000'000'000'000'000;
std::string FieldPicture(std::string_view picture, std::int64_t numerator,
                         std::int64_t denominator);

}  // namespace tally
