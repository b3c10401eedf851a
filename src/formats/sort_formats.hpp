// Sorting the data file for good, by name or by problem type.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Asks Name or Type, confirms, and rewrites TLYPAD3.DAT in the new order.
// flag comes back 1 when the choice was left with Esc, otherwise 0.
void SortFormats(Context& ctx, int& flag);

}  // namespace tally
