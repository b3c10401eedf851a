#include "console/keyboard/keydecode.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "console/keyboard/keys.hpp"
#include "console/text/cp437.hpp"
#include "console/text/utf8.hpp"

namespace tally {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence; a run this long without its final byte is
// noise, dropped up to its final byte without being held.
constexpr std::size_t kMaxSequence = 32;
// How long after an Esc that timed out its sequence's tail may still come.
constexpr KeyTime kTailWindow{1000};

// A key found at the start of the bytes: how many bytes it took and its DOS
// characters, empty when the key is dropped. No value: the bytes end too soon.
struct Parsed {
  std::size_t length;
  std::string dos;
  bool overlong = false;  // a sequence cut off at kMaxSequence: drop on to its end
};
using ParseResult = std::optional<Parsed>;

std::string Extended(unsigned char scan) { return ExtendedKey(scan); }

struct FinalKey {
  char final_byte;
  unsigned char scan;
};

// CSI and SS3 keys named by their final byte: xterm, VT100 application mode.
constexpr std::array<FinalKey, 11> kFinalKeys{{
    {'A', kScanUp},
    {'B', kScanDown},
    {'C', kScanRight},
    {'D', kScanLeft},
    {'H', kScanHome},
    {'F', kScanEnd},
    {'P', kScanF1},
    {'Q', kScanF2},
    {'R', kScanF3},
    {'S', kScanF4},
    {'Z', kScanShiftTab},  // CSI only
}};

struct TildeKey {
  int number;
  unsigned char scan;
};

// CSI number ~ keys: VT220 editing keys, rxvt Home/End, and the function keys.
constexpr std::array<TildeKey, 19> kTildeKeys{{
    {1, kScanHome}, {2, kScanIns},  {3, kScanDel},  {4, kScanEnd},  {5, kScanPgUp},
    {6, kScanPgDn}, {7, kScanHome}, {8, kScanEnd},  {11, kScanF1},  {12, kScanF2},
    {13, kScanF3},  {14, kScanF4},  {15, kScanF5},  {17, kScanF6},  {18, kScanF7},
    {19, kScanF8},  {20, kScanF9},  {21, kScanF10}, {24, kScanF12},
}};

// The keypad in application mode (SS3 p-y and friends) types what it shows.
constexpr std::string_view kKeypadFinals = "pqrstuvwxyjklmnoX";
constexpr std::string_view kKeypadChars = "0123456789*+,-./=";

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

std::optional<unsigned char> FinalKeyScan(char final_byte) {
  for (const FinalKey& key : kFinalKeys) {
    if (key.final_byte == final_byte) return key.scan;
  }
  return std::nullopt;
}

// Parameters "n" or "n;m": the key number (0 when absent) and whether a
// modifier other than none (1) was sent. Anything else is not a key we know.
struct KeyParams {
  int number = 0;
  bool modified = false;
};

std::optional<KeyParams> ReadParams(std::string_view params) {
  KeyParams result;
  int field = 0;
  int value = 0;
  bool has_digits = false;
  auto end_field = [&]() {
    if (field == 0) result.number = has_digits ? value : 0;
    if (field == 1) result.modified = has_digits && value != 1;
    ++field;
    value = 0;
    has_digits = false;
  };
  for (char c : params) {
    if (c == ';') {
      end_field();
    } else if (c >= '0' && c <= '9') {
      if (value > 999) return std::nullopt;
      value = value * 10 + (c - '0');
      has_digits = true;
    } else {
      return std::nullopt;  // private markers such as '<' or '?' belong to reports
    }
  }
  end_field();
  if (field > 2) return std::nullopt;
  return result;
}

std::string CsiKey(std::string_view params, char final_byte) {
  std::optional<KeyParams> read = ReadParams(params);
  if (!read || read->modified) return {};
  if (final_byte == '~') {
    for (const TildeKey& key : kTildeKeys) {
      if (key.number == read->number) return Extended(key.scan);
    }
    return {};
  }
  if (read->number > 1) return {};
  std::optional<unsigned char> scan = FinalKeyScan(final_byte);
  return scan ? Extended(*scan) : std::string{};
}

std::string Ss3Key(std::string_view params, char final_byte) {
  if (!params.empty()) return {};  // ESC O 5 C and the like: a modified key
  if (final_byte == 'M') return std::string(1, kEnterChar);
  if (std::size_t at = kKeypadFinals.find(final_byte); at != std::string_view::npos) {
    return std::string(1, kKeypadChars[at]);
  }
  std::optional<unsigned char> scan = FinalKeyScan(final_byte);
  if (!scan || *scan == kScanShiftTab) return {};
  return Extended(*scan);
}

// A sequence ESC introducer parameters final, starting at bytes[0] == ESC.
// A byte that cannot belong to it ends it early: what came before is dropped
// and that byte starts the next key.
ParseResult ParseSequence(std::string_view bytes, bool csi) {
  std::size_t i = 2;
  if (csi && bytes.size() > 2 && bytes[2] == '[') {  // Linux console F1-F5: ESC [ [ A-E
    if (bytes.size() < 4) return std::nullopt;
    char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') {
      return Parsed{4, Extended(static_cast<unsigned char>(kScanF1 + (letter - 'A')))};
    }
    return Parsed{4, {}};
  }
  while (i < bytes.size() && IsParameterByte(static_cast<unsigned char>(bytes[i]))) ++i;
  if (i >= kMaxSequence) return Parsed{i, {}, true};
  if (i == bytes.size()) return std::nullopt;
  auto last = static_cast<unsigned char>(bytes[i]);
  // Keyboards send no intermediate bytes; rxvt ends its shifted keys with '$'.
  if (IsIntermediateByte(last)) return Parsed{i + 1, {}};
  if (!IsFinalByte(last)) return Parsed{i, {}};
  std::string_view params = bytes.substr(2, i - 2);
  char final_byte = bytes[i];
  return Parsed{i + 1, csi ? CsiKey(params, final_byte) : Ss3Key(params, final_byte)};
}

std::string ControlKey(char c) {
  switch (c) {
    case '\0':
      return {};  // would read as the start of an extended key
    case '\n':
    case '\r':
      return std::string(1, kEnterChar);
    case '\x7f':
      return std::string(1, kBackspaceChar);
    default:
      return std::string(1, c);
  }
}

// One UTF-8 character: its CP437 code where there is one, else dropped.
// A byte that cannot start or continue a character is dropped alone.
ParseResult ParseUtf8(std::string_view bytes) {
  const Utf8Char decoded = DecodeUtf8(bytes);
  if (decoded.status == Utf8Status::kIncomplete) return std::nullopt;
  if (decoded.status == Utf8Status::kInvalid) return Parsed{decoded.length, {}};
  int code = Cp437FromCodePoint(decoded.code_point);
  if (code < 0) return Parsed{decoded.length, {}};
  return Parsed{decoded.length, std::string(1, static_cast<char>(code))};
}

ParseResult ParseKey(std::string_view bytes) {
  if (bytes[0] != kEsc) {
    if (static_cast<unsigned char>(bytes[0]) < 0x80) return Parsed{1, ControlKey(bytes[0])};
    return ParseUtf8(bytes);
  }
  if (bytes.size() == 1) return std::nullopt;
  if (bytes[1] == '[') return ParseSequence(bytes, true);
  if (bytes[1] == 'O') return ParseSequence(bytes, false);
  // A second ESC starts a key of its own: the first was Esc, pressed just
  // before it (Esc twice, or Esc then an arrow, typed quickly).
  if (bytes[1] == kEsc) return Parsed{1, std::string(1, kEscChar)};
  // ESC before any other key is that key with Alt.
  ParseResult held = ParseKey(bytes.substr(1));
  if (!held) return std::nullopt;
  return Parsed{1 + held->length, {}};
}

}  // namespace

std::optional<int> ParseEscDelay(std::string_view setting) {
  int value = 0;
  auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), value);
  if (setting.empty() || error != std::errc() || end != setting.data() + setting.size() ||
      value < 0 || value > kMaxEscDelayMs) {
    return std::nullopt;
  }
  return value;
}

int EscDelayFrom(const char* setting) {
  if (setting == nullptr) return kDefaultEscDelayMs;
  return ParseEscDelay(setting).value_or(kDefaultEscDelayMs);
}

void KeyDecoder::Feed(std::string_view bytes, KeyTime now, std::deque<char>& keys) {
  if (bytes.empty()) return;
  if (esc_timed_out_ && pending_.empty() && now - esc_time_ <= kTailWindow &&
      (bytes[0] == '[' || bytes[0] == 'O')) {
    // The Esc was taken alone because the rest came late: what follows is
    // its tail, not keys.
    pending_.push_back(kEsc);
    dropping_tail_ = true;
  }
  esc_timed_out_ = false;
  pending_.append(bytes);
  std::size_t start = 0;
  while (start < pending_.size()) {
    if (discarding_) {
      start += SkipDiscarded(std::string_view(pending_).substr(start));
      continue;
    }
    ParseResult parsed = ParseKey(std::string_view(pending_).substr(start));
    if (!parsed) break;
    if (!dropping_tail_) keys.insert(keys.end(), parsed->dos.begin(), parsed->dos.end());
    dropping_tail_ = false;
    discarding_ = parsed->overlong;
    start += parsed->length;
  }
  pending_.erase(0, start);
}

std::size_t KeyDecoder::SkipDiscarded(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (IsParameterByte(c) || IsIntermediateByte(c)) {
      ++i;
      continue;
    }
    discarding_ = false;
    if (IsFinalByte(c)) ++i;  // the end of the long sequence, dropped with it
    break;
  }
  return i;
}

void KeyDecoder::FeedKey(std::string_view dos_key, KeyTime now, std::deque<char>& keys) {
  // Curses decodes a key only from a sequence of its own, so a lone ESC before
  // it was the Esc key; anything else unfinished is dropped.
  Expire(now, keys);
  esc_timed_out_ = false;
  discarding_ = false;
  keys.insert(keys.end(), dos_key.begin(), dos_key.end());
}

void KeyDecoder::Expire(KeyTime now, std::deque<char>& keys) {
  dropping_tail_ = false;
  if (pending_ == std::string_view(&kEsc, 1)) {
    keys.push_back(kEscChar);
    esc_timed_out_ = true;
    esc_time_ = now;
  }
  pending_.clear();
}

}  // namespace tally
