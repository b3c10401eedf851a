// Any ESCDELAY text: the wait after an Esc is the number it gives when that
// is a whole number from 0 to 10000, and the default otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard/keydecode.hpp"

namespace {

constexpr int kDefaultMs = 100;
constexpr long kMostMs = 10000;

// The value of a text of decimal digits alone (a "-" before zeros alone is
// still 0), or -1 for any other text and for one above the most.
long PlainValue(std::string_view text) {
  const bool minus = text.starts_with('-');
  if (minus) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != text.npos) return -1;
  long value = 0;
  for (char digit : text) {
    value = value * 10 + (digit - '0');
    if (value > kMostMs) return -1;
  }
  return minus && value != 0 ? -1 : value;
}

}  // namespace

// Input: the setting up to the first NUL, as the environment holds it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (tally::EscDelayFrom(nullptr) != kDefaultMs) __builtin_trap();
  std::string setting(reinterpret_cast<const char*>(data), size);
  setting.resize(setting.find('\0') == setting.npos ? setting.size() : setting.find('\0'));
  const long plain = PlainValue(setting);
  const int delay = tally::EscDelayFrom(setting.c_str());
  if (delay != (plain < 0 ? kDefaultMs : plain)) __builtin_trap();
  return 0;
}
