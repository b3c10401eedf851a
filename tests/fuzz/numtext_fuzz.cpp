// Number text forms on any input: text-to-number on any bytes, and the
// number-to-text form and a field picture on any double.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/text/numtext.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tally::TextToNumber(text);
  (void)tally::IsNumberText(text);
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  // The picture: digit positions and at most one point, from the bytes after the number.
  std::string picture;
  bool point = false;
  for (std::size_t i = sizeof value; i < size && picture.size() < 24; ++i) {
    if (data[i] % 5 == 0 && !point) {
      picture += '.';
      point = true;
    } else {
      picture += '#';
    }
  }
  try {
    (void)tally::NumberText(value);
    (void)tally::FieldPicture(picture, value);
    (void)tally::RoundHalfEven(value);
  } catch (const std::overflow_error&) {
    // Infinity and NaN are refused by design.
  }
  return 0;
}
