// The state one run of the program passes to every screen.
#pragma once

#include <array>
#include <string>

#include "console/console.hpp"

namespace tally {

// How a menu opened from the bar was left.
enum class MenuExit { kClosed = 0, kNextTitle = 1 };

// Pull-down item texts by menu number (1-3) and item row (1-8), stored 0-based.
using MenuItems = std::array<std::array<std::string, 8>, 3>;

struct Context {
  explicit Context(Console& c) : con(c) {}
  Console& con;
  MenuItems menu_items{};
};

}  // namespace tally
