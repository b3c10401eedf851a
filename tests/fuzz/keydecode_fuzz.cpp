// Bytes from the terminal, in bursts at any times: the decoder must take them
// all and give only well-formed DOS keys.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "console/keyboard/keydecode.hpp"

// Input: groups of [length byte, time step byte, bytes...]; a group with the
// top bit of its length set is an expiry instead of a burst.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tally::KeyDecoder decoder;
  std::deque<char> keys;
  tally::KeyTime now{0};
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t length = data[at];
    now += tally::KeyTime(data[at + 1] * 8);
    at += 2;
    if (length & 0x80) {
      decoder.Expire(now, keys);
      continue;
    }
    const std::size_t n = length < size - at ? length : size - at;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), n), now, keys);
    at += n;
  }
  decoder.Expire(now + tally::KeyTime(20000), keys);
  // A 0 always has its scan code after it.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0') {
      if (i + 1 >= keys.size()) __builtin_trap();
      ++i;
    }
  }
  if (decoder.Pending()) __builtin_trap();
  return 0;
}
