// The small menu behind Worksheets -> Recall: View List and Print List.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Runs until Esc or the up arrow (Closed) or the right arrow (NextTitle),
// and clears its windows on the way out.
MenuExit FormatsMenu(Context& ctx);

}  // namespace tally
