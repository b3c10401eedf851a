// What the screen shows while pages print.
#pragma once

#include "console/console.hpp"
#include "design/print_origin.hpp"

namespace tally {

// "Downloading to printer Page n" inside the printer prompt window.
void ShowPageNotice(Console& con, PrintOrigin print_origin, int page);

// Row 25 while the printer is busy: "waiting for printer", blue on cyan.
void ShowWaitingForPrinter(Screen& screen);

}  // namespace tally
