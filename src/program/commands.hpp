// The program's wiring: which subsystem's screen runs behind each menu item.
#pragma once

#include "shell/context.hpp"

namespace tally {

// Fills ctx.commands with every command that is built.
void InstallCommands(Context& ctx);

}  // namespace tally
