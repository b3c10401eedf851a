/*
 * Both functions build one key test from the allowed characters and differ in how they wait:
 * blocking, or polling with a redraw.
 */
#include "formats/choice_keys.hpp"

namespace tally {
namespace {

constexpr KeyFilter kChoiceFilter{.upper_case = true, .drop_extended = true};

// The test keeps a view, so the characters must outlive the wait.
KeyWanted AmongAllowed(std::string_view allowed) {
  return [allowed](Key key) { return allowed.find(key.ch) != std::string_view::npos; };
}

}  // namespace

char WaitForChoice(Console& con, std::string_view allowed) {
  return WaitForKey(con, AmongAllowed(allowed), kChoiceFilter).ch;
}

char PollForChoice(Console& con, std::string_view allowed, const std::function<void()>& redraw) {
  return PollForKey(con, AmongAllowed(allowed), kChoiceFilter, redraw).ch;
}

}  // namespace tally
