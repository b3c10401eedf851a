// Keys as DOS programs see them: one character, or for an extended key the
// character 0 followed by the BIOS scan code. The scan codes are those of the
// PC keyboard's BIOS: F1-F10 run 59-68, the cursor block sits round 72-83
// (72 up, 75 left, 77 right, 80 down), and Shift+Tab is 15.
#pragma once

#include <cstddef>
#include <iosfwd>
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

// One key as a screen reads it: a character, or an extended key by its scan
// code. The empty key, neither, is what a poll gives when no key came.
struct Key {
  char ch = 0;             // 0 for an extended key
  unsigned char scan = 0;  // 0 for a character

  static constexpr Key Extended(unsigned char scan_code) { return Key{0, scan_code}; }

  constexpr bool IsNone() const { return ch == 0 && scan == 0; }
  constexpr bool IsChar() const { return ch != 0; }
  constexpr bool IsExtended() const { return ch == 0 && scan != 0; }
  constexpr bool IsDigit() const { return ch >= '0' && ch <= '9'; }
  // Letters a-z become A-Z; every other key is left alone.
  constexpr Key Upper() const {
    return ch >= 'a' && ch <= 'z' ? Key{static_cast<char>(ch - 'a' + 'A'), 0} : *this;
  }

  friend constexpr bool operator==(Key, Key) = default;
};

inline constexpr Key kKeyEnter{kEnterChar};
inline constexpr Key kKeyEsc{kEscChar};
inline constexpr Key kKeyUp = Key::Extended(kScanUp);
inline constexpr Key kKeyDown = Key::Extended(kScanDown);
inline constexpr Key kKeyLeft = Key::Extended(kScanLeft);
inline constexpr Key kKeyRight = Key::Extended(kScanRight);
inline constexpr Key kKeyPgUp = Key::Extended(kScanPgUp);
inline constexpr Key kKeyPgDn = Key::Extended(kScanPgDn);
inline constexpr Key kKeyF10 = Key::Extended(kScanF10);

// A key by name.
struct NamedKey {
  std::string_view name;
  Key key;
};

// Every key the program names: the terminal's key table, the test scripts
// and the key names shown by tests all come from here.
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", kKeyEnter},
    {"Esc", kKeyEsc},
    {"Backspace", Key{kBackspaceChar}},
    {"Tab", Key{kTabChar}},
    {"Shift+Tab", Key::Extended(kScanShiftTab)},
    {"Up", kKeyUp},
    {"Down", kKeyDown},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"PgUp", kKeyPgUp},
    {"PgDn", kKeyPgDn},
    {"Home", Key::Extended(kScanHome)},
    {"End", Key::Extended(kScanEnd)},
    {"Ins", Key::Extended(kScanIns)},
    {"Del", Key::Extended(kScanDel)},
    {"F1", Key::Extended(kScanF1)},
    {"F2", Key::Extended(kScanF2)},
    {"F3", Key::Extended(kScanF3)},
    {"F4", Key::Extended(kScanF4)},
    {"F5", Key::Extended(kScanF5)},
    {"F6", Key::Extended(kScanF6)},
    {"F7", Key::Extended(kScanF7)},
    {"F8", Key::Extended(kScanF8)},
    {"F9", Key::Extended(kScanF9)},
    {"F10", kKeyF10},
    {"F12", Key::Extended(kScanF12)},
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

// The DOS characters of a key: what the key queue holds for it.
inline std::string KeyText(Key key) {
  if (key.IsNone()) return {};
  return key.IsChar() ? std::string(1, key.ch) : ExtendedKey(key.scan);
}

// How a key reads in a message or a failed test: its name in kNamedKeys, the
// character itself, or its code.
std::string KeyName(Key key);
void PrintTo(Key key, std::ostream* out);

}  // namespace tally
