// The keyboard: whole keys by polling, single characters, line entry and
// prompted numbers, read through the console's key queue. Beside it in this
// folder: keys as values (keys.hpp) and the bytes a terminal sends for them
// (keydecode.hpp).
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/keyboard/keys.hpp"

namespace tally {

struct Console;

// The waiting key; the empty key when none is waiting (or a 0 came without
// its scan code). With nothing waiting it blocks until a key comes or the
// clock reaches its next minute, so a screen that loops on it costs nothing
// while idle and a clock shown on the screen stays right to the minute.
Key PollKey(Console& con);
// Blocks for one character; an extended key gives 0 now and its scan code
// next. For the screens that take characters as DOS reads them.
char WaitChar(Console& con);

// What a key wait makes of each key before it asks whether it is wanted.
struct KeyFilter {
  bool upper_case = false;     // letters a-z are taken as A-Z
  bool drop_extended = false;  // extended keys are dropped whole, unseen
};

// The keys of a single-key answer: letters in upper case, arrows and
// function keys dropped, so that no scan code passes for a letter (the up
// arrow's is an H).
inline constexpr KeyFilter kChoiceFilter{.upper_case = true, .drop_extended = true};

// Which keys a wait takes, a list of them or a test; it reads and drops every
// other one.
class KeyWanted {
 public:
  KeyWanted(std::initializer_list<Key> keys)
      : test_([listed = std::vector<Key>(keys)](Key key) {
          return std::find(listed.begin(), listed.end(), key) != listed.end();
        }) {}
  // A test converts as a list does, so a wait takes either as it is written.
  template <typename Test, typename = std::enable_if_t<std::is_invocable_r_v<bool, Test, Key>>>
  // NOLINTNEXTLINE(google-explicit-constructor)
  KeyWanted(Test test) : test_(std::move(test)) {}
  bool operator()(Key key) const { return test_(key); }

 private:
  std::function<bool(Key)> test_;
};
inline bool AnyKey(Key) { return true; }

// The two ways to wait for a wanted key; each returns it as the filter made
// it. Polling wakes at least each minute without a key: before_poll, when
// given, runs before every poll, so that what the screen keeps up to date
// while it waits (a clock, a prompt) is drawn again.
Key PollForKey(Console& con, const KeyWanted& wanted, KeyFilter filter = {},
               const std::function<void()>& before_poll = {});
// Blocking reads of one key at a time, for the questions that wait for one
// answer: it never wakes without a key.
Key WaitForKey(Console& con, const KeyWanted& wanted, KeyFilter filter = {});
// Entry at the cursor with echo and Backspace, ended by Enter (not returned).
// It takes no characters past column 80, so it never wraps or scrolls.
std::string LineInput(Console& con);
// Writes the prompt and reads a number; a line that is not one is answered
// with "Redo from start" on the next line and asked again.
double InputNumber(Console& con, std::string_view prompt);

// How long PollKey may wait at the given seconds since midnight: to just past
// the next whole minute.
int MillisecondsToNextMinute(double seconds_since_midnight);

}  // namespace tally
