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
// Desktop terminals keep F10 for their own menu bar, so F12 also gives F10.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace tally {

class KeyDecoder {
 public:
  // Appends the DOS characters of every key complete in the bytes; a sequence
  // cut short waits for the next Feed or for Expire.
  void Feed(std::string_view bytes, std::deque<char>& keys);
  // A key the terminal layer decoded itself, as DOS characters. A lone ESC
  // before it was the Esc key.
  void FeedKey(std::string_view dos_key, std::deque<char>& keys);
  // True while the bytes so far may still be the start of a longer key.
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came in time: a lone ESC is the Esc key, anything else
  // unfinished is dropped.
  void Expire(std::deque<char>& keys);

 private:
  std::string pending_;
};

}  // namespace tally
