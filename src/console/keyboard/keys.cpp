/*
 * Turns a key into readable text, trying the name table before falling back to codes.
 */
#include "console/keyboard/keys.hpp"

#include <ostream>

namespace tally {

std::string KeyName(Key key) {
  if (key.IsNone()) return "no key";
  // The first match wins, so scan code 68 reads F10, never F12.
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return std::string(named.name);
  }
  if (key.IsExtended()) return "scan code " + std::to_string(key.scan);
  // Where char is signed, byte 130 would otherwise print as -126.
  const auto code = static_cast<unsigned char>(key.ch);
  if (code >= 32 && code < 127) return std::string{'\'', key.ch, '\''};
  return "character " + std::to_string(code);
}

void PrintTo(Key key, std::ostream* out) { *out << KeyName(key); }

}  // namespace tally
