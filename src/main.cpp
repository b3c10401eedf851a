// tallypad: designs and prints arithmetic practice sheets in an 80 x 25 text screen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/terminal/terminal.hpp"
#include "program/commands.hpp"
#include "shell/context.hpp"
#include "shell/main_menu.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tallypad [--help | --version]\n"
    "Designs arithmetic practice sheets with decimal numbers and prints them.\n"
    "Run it in a terminal of at least 80 x 25; it is driven by the keyboard.\n"
    "Esc at the menu bar ends it, and so does Ctrl+C anywhere; Ctrl+Z suspends it.\n"
    "The README describes the keys, files and settings.\n";

// Writes the text to stdout; 0, or 1 when it could not be written whole
// (a full disk, a closed pipe).
int WriteOut(const char* text) {
  const bool written = std::fputs(text, stdout) >= 0;
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string_view arg = argv[1];
    const bool known = arg == "--help" || arg == "--version";
    if (known && argc == 2) return WriteOut(arg == "--help" ? kUsage : "tallypad 1.0\n");
    // The first word that is wrong: an unknown option, or one too many.
    const char* wrong = known ? argv[2] : argv[1];
    std::fprintf(stderr, "tallypad: unknown argument '%s' (try --help)\n", wrong);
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
    // Ends the console on every way out, ending signals included.
    return tally::MainMenu(ctx);
  } catch (const std::exception& e) {
    tally::RestoreTerminal();
    std::fprintf(stderr, "tallypad: %s\n", e.what());
    return 1;
  }
}
