#include "program/commands.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace tally {
namespace {

// Every menu item of the program runs a command: none is left to return at once.
TEST(CommandsTest, EveryMenuItemHasItsCommand) {
  testing::Harness h;
  InstallCommands(h.ctx);
  const struct {
    const char* name;
    MenuAction Commands::*command;
  } items[] = {
      {"Create", &Commands::create},       {"Recall", &Commands::recall},
      {"Load", &Commands::load_data_file}, {"Backup", &Commands::backup_data_file},
      {"Calendar", &Commands::calendar},   {"1Printer", &Commands::printer_1},
      {"2Printer", &Commands::printer_2},
  };
  for (const auto& item : items) EXPECT_NE(h.ctx.commands.*item.command, nullptr) << item.name;
}

}  // namespace
}  // namespace tally
