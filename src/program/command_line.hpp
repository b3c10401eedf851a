// The options that work without a terminal: --help, --version, --settings,
// --list and --print; and --desktop, which names a start of the menus. Everything here writes to
// the streams it is given and returns the exit status, so that a test can run it without a process.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "console/clock.hpp"
#include "console/files/files.hpp"
#include "console/printer/printer.hpp"
#include "printing/sheet_options.hpp"
#include "program/settings.hpp"

namespace tally {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitMisuse = 2;
// Ended by a signal: this plus its number, as a shell reports one.
inline constexpr int kExitSignalled = 128;

// What a run of the options works with: the real ones from main, a test's own.
struct CommandLineSetup {
  Files& files;     // TLYPAD3.DAT is found through files.drives
  Printer printer;  // a --print job goes here, once
  Clock& clock;     // reseeds the problem generator for every page
  std::ostream& out;
  std::ostream& err;
  // The sheet setting's options, which --header and --labels add to.
  SheetOptions sheet_options{};
  // The run's settings, as --settings tells them and messages name them.
  Settings settings{};
  // The longest wait, where a --print must wait for the clock to give page 1
  // a reseed value that a run just before could not have had (see
  // print_command.cpp); 0 for a clock that moves only when told, which
  // neither waits nor keeps runs apart.
  std::chrono::milliseconds seed_wait{100};
  // One millisecond of that wait; a test's clock moves here instead.
  std::function<void()> seed_pause = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
};

struct PrintRequest;  // program/print_command.hpp

enum class CommandOption { kHelp, kVersion, kSettings, kDesktop, kList, kPrint, kMisuse };

// What the words ask for, read but not carried out: for kPrint the request
// is filled in, for kMisuse the one line naming the word at fault.
CommandOption ParseCommandLine(std::span<const std::string_view> words, PrintRequest& print,
                               std::string& misuse);

// words are the arguments after the program's name, at least one.
int RunCommandLine(std::span<const std::string_view> words, CommandLineSetup& setup);

// RunCommandLine with the system clock, the printer, drives and sheet options
// of settings, the current directory and the standard streams. For --print
// the ending signals are noted, so that one ends a wait for the printer at
// once and the job is dropped rather than the program killed.
int CommandLineMain(std::span<const std::string_view> words, const Settings& settings);

}  // namespace tally
