// The three help pages opened from "Help" on the bar.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Pages with the arrow keys and PgUp/PgDn until Esc, the up arrow on page 1 or
// the right arrow. The window stays for the bar to clear; row 25 holds the
// standard hints again.
MenuExit ShowHelp(Console& con);

}  // namespace tally
