// Keys as DOS programs see them: one character, or for an extended key the
// character 0 followed by the BIOS scan code.
#pragma once

#include <string>
#include <string_view>

namespace tally {

inline constexpr char kEnterChar = 13;
inline constexpr char kEscChar = 27;
inline constexpr char kBackspaceChar = 8;

enum ScanCode : unsigned char {
  kScanF1 = 59,
  kScanF2 = 60,
  kScanF3 = 61,
  kScanF4 = 62,
  kScanF5 = 63,
  kScanF6 = 64,
  kScanF7 = 65,
  kScanF8 = 66,
  kScanF9 = 67,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
};

inline std::string ExtendedKey(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

inline const std::string kKeyEnter{kEnterChar};
inline const std::string kKeyEsc{kEscChar};
inline const std::string kKeyUp = ExtendedKey(kScanUp);
inline const std::string kKeyDown = ExtendedKey(kScanDown);
inline const std::string kKeyLeft = ExtendedKey(kScanLeft);
inline const std::string kKeyRight = ExtendedKey(kScanRight);
inline const std::string kKeyPgUp = ExtendedKey(kScanPgUp);
inline const std::string kKeyPgDn = ExtendedKey(kScanPgDn);
inline const std::string kKeyF10 = ExtendedKey(kScanF10);

// Letters a-z become A-Z; an extended key is left alone.
inline std::string UpperKey(std::string key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
  return key;
}

}  // namespace tally
