// What a terminal sends for a key, turned into the DOS key characters the
// program reads: one character, or 0 and the BIOS scan code.
//
// Terminals send function and cursor keys as escape sequences: CSI (ESC [
// parameters final) in xterm, VT220, rxvt and the Linux console, SS3 (ESC O
// letter) for cursor keys in application mode and for the keypad, ESC [ [ A-E
// for F1-F5 on the Linux console, and ESC before a letter for Alt. A sequence this
// table does not know, and any key held with Shift, Ctrl or Alt, is dropped
// whole. It never counts as Esc, because Esc at the menu bar ends the program.
// An ESC followed by another ESC or by a key curses decoded is Esc typed just
// before that key.
// An Esc taken alone because the rest of its sequence came too late is
// followed, within a second, by that rest ("[" or "O", parameters, a final
// byte): it is dropped, not read as keys. A sequence longer than any key is
// dropped up to its final byte, however long it runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tally {

// When bytes arrived, on any steady clock; tests pass made-up times.
using KeyTime = std::chrono::milliseconds;

inline constexpr int kDefaultEscDelayMs = 100;
inline constexpr int kMaxEscDelayMs = 10000;

// An Esc delay in milliseconds written as a whole number from 0 to
// kMaxEscDelayMs, or nothing for any other text.
std::optional<int> ParseEscDelay(std::string_view setting);

// How long to wait for the rest of a sequence after an Esc, from an ESCDELAY
// setting: ParseEscDelay's number, else (unset, empty, not a number, out of
// range) the default of 100, long enough for an arrow key over ssh or on a
// loaded machine.
int EscDelayFrom(const char* setting);

class KeyDecoder {
 public:
  // Appends the DOS characters of every key complete in the bytes; a sequence
  // cut short waits for the next Feed or for Expire.
  void Feed(std::string_view bytes, KeyTime now, std::deque<char>& keys);
  // A key the terminal layer decoded itself, as DOS characters. A lone ESC
  // before it was the Esc key.
  void FeedKey(std::string_view dos_key, KeyTime now, std::deque<char>& keys);
  // True while the bytes so far may still be the start of a longer key.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time: a lone ESC is the Esc key, anything else
  // unfinished is dropped.
  void Expire(KeyTime now, std::deque<char>& keys);

 private:
  // Bytes of an overlong sequence up to and with its final byte; clears
  // discarding_ at that byte or at one that cannot belong to a sequence.
  std::size_t SkipDiscarded(std::string_view bytes);

  std::string pending_;
  bool discarding_ = false;
  bool esc_timed_out_ = false;  // the last thing decoded was an Esc that timed out
  bool dropping_tail_ = false;  // the pending bytes are such an Esc's tail
  KeyTime esc_time_{};
};

}  // namespace tally
