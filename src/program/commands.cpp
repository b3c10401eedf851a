#include "program/commands.hpp"

#include "design/create_worksheet.hpp"

namespace tally {
namespace {

// Saving and printing plug into the action line here once they are built.
void RunCreateWorksheet(Context& ctx, const MenuCall& call) {
  const DesignActions actions{};
  CreateWorksheet(ctx, call.item, actions);
}

}  // namespace

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.create_worksheet = RunCreateWorksheet;
}

}  // namespace tally
