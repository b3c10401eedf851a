// The state one run of the program passes to every screen.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/console.hpp"

namespace tally {

// How a menu opened from the bar was left.
enum class MenuExit { kClosed = 0, kNextTitle = 1 };

// Pull-down item texts by menu number (1-3) and item row (1-8), stored 0-based.
using MenuItems = std::array<std::array<std::string, 8>, 3>;

// Where an error box stands. Left comes first, as the box tables list it;
// DrawWindow takes the top row first.
struct ErrorBoxGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Context {
  explicit Context(Console& c) : con(c) {}
  Console& con;
  MenuItems menu_items{};
  // ErrorAbortFlag: callers set 0 before the statements they check; a box
  // that drops a statement leaves 1, a missing file among the tools 2, a
  // copy of a file onto itself 3.
  int error_abort_flag = 0;
  // The error box being shown, so that it is erased with the same rectangle.
  ErrorBoxGeometry error_box{};
  // A printer box that Esc left up until the printing ends.
  std::optional<ErrorBoxGeometry> lingering_error_box;
};

}  // namespace tally
