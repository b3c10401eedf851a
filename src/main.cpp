// tallypad: designs and prints arithmetic practice sheets in an 80 x 25 text screen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/terminal/restore.hpp"
#include "console/terminal/terminal.hpp"
#include "console/text/cp437.hpp"
#include "printing/prepare_problems.hpp"
#include "program/command_line.hpp"
#include "program/commands.hpp"
#include "program/data_folder.hpp"
#include "program/sheet_setting.hpp"
#include "shell/context.hpp"
#include "shell/main_menu.hpp"

int main(int argc, char** argv) {
  // Only --help and --version open no file; all else works in the data folder.
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool text_only = argc == 2 && (first == "--help" || first == "--version");
  // A sheet setting that cannot be read is refused as a misused option is,
  // before a file or the terminal is touched.
  const std::optional<tally::SheetOptions> sheet_options =
      text_only ? tally::SheetOptions{} : tally::ReadSheetSetting(std::cerr);
  if (!sheet_options) return tally::kExitMisuse;
  if (!text_only && !tally::EnterDataFolder(std::cerr)) return 1;
  // Options need no terminal; the screen starts only without them.
  if (argc > 1) return tally::CommandLineMain(argc, argv);
  if (!tally::IsTerminal()) {
    std::fputs("tallypad: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // An exception that cannot be caught still gives the terminal back.
  std::set_terminate([] {
    tally::RestoreTerminal();
    std::abort();
  });
  try {
    tally::TerminalBackend terminal;
    tally::SystemClock clock;
    tally::Console con(terminal, clock);
    con.printer = tally::PrinterFromEnvironment(clock);
    // Ctrl+C or SIGTERM ends a wait for a print command too.
    con.printer.wake = {tally::WakeFd(), tally::PendingEndingSignal};
    tally::Context ctx(con);
    ctx.printing = std::make_shared<tally::PrintingState>();
    ctx.printing->sheet_options = *sheet_options;
    tally::InstallCommands(ctx);
    // Ends the console on every way out, ending signals included.
    return tally::MainMenu(ctx);
  } catch (const std::exception& e) {
    tally::RestoreTerminal();
    // A message may quote a setting, such as TERM, with bytes a terminal obeys.
    std::fprintf(stderr, "tallypad: %s\n", tally::MaskControlBytes(e.what()).c_str());
    return 1;
  }
}
