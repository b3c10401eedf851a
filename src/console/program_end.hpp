// Ends the program from deep inside a screen. main() catches it and exits
// with the status once the stack has unwound.
#pragma once

namespace tally {

struct ProgramEnd {
  int status;
};

}  // namespace tally
