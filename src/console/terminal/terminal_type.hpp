// Whether the terminal type named by TERM can show the screen at all.
#pragma once

namespace tally {

// Throws std::runtime_error, naming the type, when TERM is unset or empty,
// unknown, or a type that cannot place the cursor (dumb, a printing terminal):
// such a terminal would show nothing of the screen.
void CheckTerminalType(int fd);

}  // namespace tally
