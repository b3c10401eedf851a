/*
 * Gives the format screens' key waits one shared filter, so their callers list allowed keys in
 * upper case only.
 */
#include "formats/choice_keys.hpp"

#include <algorithm>

namespace tally {
namespace {

constexpr KeyFilter kChoiceFilter{.upper_case = true, .drop_extended = true};

}  // namespace

Key WaitForChoice(Console& con, std::initializer_list<Key> allowed) {
  return WaitForKey(
      con,
      [allowed](Key key) {
        // The captured list refers to the caller's keys without copying them, so this test must
        // not be kept after the call.
        return std::find(allowed.begin(), allowed.end(), key) != allowed.end();
      },
      kChoiceFilter);
}

Key PollForChoice(Console& con, std::initializer_list<Key> allowed,
                  const std::function<void()>& redraw) {
  return PollForKey(con, allowed, kChoiceFilter, redraw);
}

}  // namespace tally
