// tallypad: designs and prints arithmetic practice sheets in an 80 x 25 text screen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/terminal/restore.hpp"
#include "console/terminal/terminal.hpp"
#include "console/text/cp437.hpp"
#include "printing/prepare_problems.hpp"
#include "program/command_line.hpp"
#include "program/commands.hpp"
#include "program/data_folder.hpp"
#include "program/print_command.hpp"
#include "program/settings.hpp"
#include "shell/context.hpp"
#include "shell/main_menu.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  tally::PrintRequest print;
  std::string misuse;
  const bool menus = words.empty();
  const tally::CommandOption option =
      menus ? tally::CommandOption::kDesktop : tally::ParseCommandLine(words, print, misuse);
  // --help, --version and a misuse of the options read no file.
  if (!menus &&
      (option == tally::CommandOption::kHelp || option == tally::CommandOption::kVersion ||
       option == tally::CommandOption::kMisuse)) {
    return tally::CommandLineMain(words, tally::Settings{});
  }
  // The one place the environment is read. A settings file or a setting that
  // cannot be read is refused as a misused option is, before a file other
  // than the settings file or the terminal is touched.
  std::optional<tally::Settings> settings = tally::ReadSettings(
      [](const char* variable) -> const char* { return std::getenv(variable); }, std::cerr);
  if (!settings) return tally::kExitMisuse;
  // --settings tells them as they are, whether or not the data folder is there.
  if (option == tally::CommandOption::kSettings) return tally::CommandLineMain(words, *settings);
  const bool desktop = !menus && option == tally::CommandOption::kDesktop;
  if (desktop && !tally::UseDesktopDataFolder(*settings, std::cerr)) return tally::kExitFailed;
  if (!tally::EnterDataFolder(*settings, std::cerr)) return tally::kExitFailed;
  // Options need no terminal; the screen starts only without them.
  if (!menus && !desktop) return tally::CommandLineMain(words, *settings);
  if (!tally::IsTerminal()) {
    std::fputs("tallypad: standard input and output must be a terminal\n", stderr);
    return tally::kExitFailed;
  }
  // An exception that cannot be caught still gives the terminal back.
  std::set_terminate([] {
    tally::RestoreTerminal();
    std::abort();
  });
  try {
    tally::TerminalBackend terminal(tally::EscDelayOf(*settings));
    tally::SystemClock clock;
    tally::Console con(terminal, clock);
    con.printer = tally::PrinterFrom(*settings, clock);
    con.files.drives = tally::DrivesOf(*settings);
    // Ctrl+C or SIGTERM ends a wait for a print command too.
    con.printer.wake = {tally::WakeFd(), tally::PendingEndingSignal};
    tally::Context ctx(con);
    ctx.printing = std::make_shared<tally::PrintingState>();
    ctx.printing->sheet_options = tally::SheetOptionsOf(*settings);
    tally::InstallCommands(ctx);
    // Ends the console on every way out, ending signals included.
    return tally::MainMenu(ctx);
  } catch (const std::exception& e) {
    tally::RestoreTerminal();
    // A message may quote a setting, such as TERM, with bytes a terminal obeys.
    std::fprintf(stderr, "tallypad: %s\n", tally::MaskControlBytes(e.what()).c_str());
    return tally::kExitFailed;
  }
}
