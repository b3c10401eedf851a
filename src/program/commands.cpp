#include "program/commands.hpp"

#include "formats/formats_menu.hpp"

namespace tally {
namespace {

// The Worksheets menu stays open whichever way the Formats menu was left.
void Recall(Context& ctx, const MenuCall&) { FormatsMenu(ctx); }

}  // namespace

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.recall = Recall;
}

}  // namespace tally
