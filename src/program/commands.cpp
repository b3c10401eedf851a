#include "program/commands.hpp"

namespace tally {

void InstallCommands(Context& ctx) { ctx.commands = Commands{}; }

}  // namespace tally
