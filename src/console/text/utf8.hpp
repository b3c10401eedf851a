// The one UTF-8 decoder: keys typed on the terminal and the code-page table
// both go through it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tally {

enum class Utf8Status {
  kComplete,    // one whole character
  kIncomplete,  // the bytes end inside a character: wait for more
  kInvalid,     // a byte that cannot start or continue one: drop `length` bytes
};

struct Utf8Char {
  Utf8Status status;
  std::size_t length;  // bytes taken (kComplete) or to drop (kInvalid)
  char32_t code_point;
};

// The character at the start of non-empty bytes. Overlong forms (C0, C1),
// leads past U+10FFFF (F5-FF) and a continuation byte out of place are invalid.
constexpr Utf8Char DecodeUtf8(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {Utf8Status::kComplete, 1, lead};
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0) return {Utf8Status::kInvalid, 1, 0};
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Status::kIncomplete, 0, 0};
    if ((byte(i) & 0xC0) != 0x80) return {Utf8Status::kInvalid, i, 0};
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  return {Utf8Status::kComplete, length, code_point};
}

}  // namespace tally
