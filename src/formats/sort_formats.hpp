// Sorting the data file for good, by name or by problem type.
#pragma once

#include "shell/context.hpp"

namespace tally {

// How a sort ended: Esc at the choice of sort, after which the item menu
// stays open, or any other way, after which the list is built again.
enum class SortEnd { kDone = 0, kChoiceLeft = 1 };

// Asks Name or Type, confirms, and rewrites TLYPAD3.DAT in the new order.
SortEnd SortFormats(Context& ctx);

}  // namespace tally
