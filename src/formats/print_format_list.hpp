// The printed table of every saved format, in file order.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Asks whether to print, then prints the heading and one row per format of
// TLYPAD3.DAT, each followed by an empty line.
void PrintFormatList(Context& ctx);

}  // namespace tally
