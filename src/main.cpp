// tallypad: designs and prints arithmetic practice sheets in an 80 x 25 text screen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/terminal/terminal.hpp"
#include "program/commands.hpp"
#include "shell/context.hpp"
#include "shell/main_menu.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tallypad [--help | --version]\n"
    "Designs arithmetic practice sheets with decimal numbers and prints them.\n"
    "Run it in a terminal of at least 80 x 25; it is driven by the keyboard.\n"
    "Esc at the menu bar ends it. The README describes the keys, files and settings.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::puts("tallypad 1.0");
      return 0;
    }
    std::fprintf(stderr, "tallypad: unknown argument '%s' (try --help)\n", argv[1]);
    return 2;
  }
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
    tally::Context ctx(con);
    tally::InstallCommands(ctx);
    return tally::MainMenu(ctx);
  } catch (const tally::ProgramEnd& end) {
    tally::RestoreTerminal();
    return end.status;
  } catch (const std::exception& e) {
    tally::RestoreTerminal();
    std::fprintf(stderr, "tallypad: %s\n", e.what());
    return 1;
  }
}
