// The saved formats ten to a page, read straight from the data file, and
// the way to the item menu for the one chosen.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Runs until Esc; after every return from the item menu the list is read
// again and shown from page 1. Leaves the standard hint row.
void FormatList(Context& ctx);

// The hint row of the list and its item menu, cyan on blue.
void ShowListHints(Screen& screen);

}  // namespace tally
