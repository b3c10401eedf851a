// Keys as DOS programs see them: one character, or for an extended key the
// character 0 followed by the BIOS scan code. The scan codes are those of the
// PC keyboard's BIOS: F1-F10 run 59-68, the cursor block sits round 72-83
// (72 up, 75 left, 77 right, 80 down), and Shift+Tab is 15.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace tally {

inline constexpr char kEnterChar = 13;
inline constexpr char kEscChar = 27;
inline constexpr char kBackspaceChar = 8;
inline constexpr char kTabChar = 9;

enum ScanCode : unsigned char {
  kScanShiftTab = 15,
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

// Desktop terminals keep F10 for their own menu bar, so F12 gives F10.
inline constexpr ScanCode kScanF12 = kScanF10;

// A key by name: a plain character (scan 0), or an extended key (ch 0).
struct NamedKey {
  std::string_view name;
  char ch;
  unsigned char scan;
};

// Every key the program names: the terminal's key table, the test scripts
// and the key texts below all come from here.
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", kEnterChar, 0},
    {"Esc", kEscChar, 0},
    {"Backspace", kBackspaceChar, 0},
    {"Tab", kTabChar, 0},
    {"Shift+Tab", 0, kScanShiftTab},
    {"Up", 0, kScanUp},
    {"Down", 0, kScanDown},
    {"Left", 0, kScanLeft},
    {"Right", 0, kScanRight},
    {"PgUp", 0, kScanPgUp},
    {"PgDn", 0, kScanPgDn},
    {"Home", 0, kScanHome},
    {"End", 0, kScanEnd},
    {"Ins", 0, kScanIns},
    {"Del", 0, kScanDel},
    {"F1", 0, kScanF1},
    {"F2", 0, kScanF2},
    {"F3", 0, kScanF3},
    {"F4", 0, kScanF4},
    {"F5", 0, kScanF5},
    {"F6", 0, kScanF6},
    {"F7", 0, kScanF7},
    {"F8", 0, kScanF8},
    {"F9", 0, kScanF9},
    {"F10", 0, kScanF10},
    {"F12", 0, kScanF12},
};

// The named key, or nullptr.
constexpr const NamedKey* FindNamedKey(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The position of a named key in kNamedKeys; naming one that is not there
// fails the build where it is used in a constant expression.
constexpr std::size_t NamedIndex(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i) {
    if (kNamedKeys[i].name == name) return i;
  }
  throw "no key of that name";
}

inline std::string ExtendedKey(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// The DOS characters of a named key.
inline std::string KeyText(const NamedKey& key) {
  return key.ch != 0 ? std::string(1, key.ch) : ExtendedKey(key.scan);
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
