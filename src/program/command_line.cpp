/*
 * Reads the words of the command line, runs the one command they name and returns the exit status.
 * CommandLineMain builds the setup from the settings and passes it to RunCommandLine, which has
 * ParseCommandLine choose the command and then dispatches on it. Words after --print go through
 * ParsePrint, which fills a PrintRequest or stops at the first misuse. Parsing itself prints
 * nothing: a misuse travels back as text, and Misused writes it. For --print, the signal notes
 * must be in place before the run starts and are stopped once it has returned.
 */
#include "program/command_line.hpp"

#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "console/signal_notes.hpp"
#include "console/text/cp437.hpp"
#include "program/list_command.hpp"
#include "program/print_command.hpp"

namespace tally {
namespace {

// Written out by hand, apart from the tables and limits it describes. A new entry in kPrintFlags
// or kOptionWords, or another kMostTitle than the 40 given here, needs its change in this text
// too.
constexpr std::string_view kUsage =
    "Usage: tallypad [--desktop]\n"
    "       tallypad --help | --version | --settings\n"
    "       tallypad --list\n"
    "       tallypad --print NAME [--pages N] [--answers D] [--sheet CODE]\n"
    "                             [--header] [--labels] [--title TEXT]\n"
    "                             [--exact] [--no-carry | --carry] [--distinct]\n"
    "                             [--class FILE]\n"
    "Designs arithmetic practice sheets with decimal numbers and prints them.\n"
    "Run it without options in a terminal of at least 80 x 25; it is driven by the\n"
    "keyboard. Esc at the menu bar ends it, and so does Ctrl+C anywhere; Ctrl+Z\n"
    "suspends it. The manual page (man tallypad) describes the keys and files.\n"
    "  --desktop       the menus as the desktop menu starts them: unless a setting\n"
    "                  names the data folder, it is ~/.local/share/tallypad\n"
    "                  ($XDG_DATA_HOME/tallypad), made when missing\n"
    "  --settings      each setting, its value and where it came from\n"
    "\n"
    "Without a terminal, from the saved formats of TLYPAD3.DAT in the data folder:\n"
    "  --list          one line per format: name, type, NH x NV, the numbers' digits\n"
    "                  and decimals (dd.d), and the ranges\n"
    "  --print NAME    prints worksheets of the format NAME where TALLYPAD_PRINTER\n"
    "                  says, as the menus do; the path of a PDF file it makes is\n"
    "                  written to standard output, and \"sheet CODE\" to standard\n"
    "                  error\n"
    "  --pages N       1 to 5 pages (1 when not given)\n"
    "  --answers D     the answer sheet too, with D decimal places in the answers\n"
    "                  (1 to the format's limit); without it, no answer sheet\n"
    "  --sheet CODE    the sheet of that code again: the same problems on the same\n"
    "                  pages, and with --answers D the same answer sheet\n"
    "  --header        a line for the pupil's name and the date on every page, and\n"
    "                  above it the format's name and \"Sheet CODE\"; the answer\n"
    "                  sheet shows the name and the code too\n"
    "  --labels        every problem and its answer labelled by column letter and\n"
    "                  row number (A1, C4), in a PDF's margin: needs a PDF printer\n"
    "  --title TEXT    the header with TEXT (1 to 40 characters) in place of the\n"
    "                  format's name\n"
    "  --exact         division: every quotient comes out even at D decimals (at\n"
    "                  the format's most without --answers), the key unrounded\n"
    "  --no-carry      addition and subtraction: no column carries or borrows\n"
    "  --carry         addition and subtraction: every problem carries or borrows\n"
    "  --distinct      no problem twice on one page\n"
    "                  The sheet code keeps these four: --sheet CODE alone prints\n"
    "                  the same problems again. The sheet setting takes the words\n"
    "                  header, labels, exact, no-carry, carry and distinct, each\n"
    "                  for the types it fits\n"
    "  --class FILE    a sheet of its own for every pupil FILE names, one name a\n"
    "                  line, with the pupil's name on each page; with --answers D\n"
    "                  the answer sheets follow as a job of their own (a second\n"
    "                  PDF, its name ending in -keys); \"sheet CODE  NAME\" for\n"
    "                  each pupil goes to standard error\n"
    "\n"
    "Settings: the variable, the key in the settings file, what it sets:\n"
    "  TALLYPAD_HOME        home        the data folder (unset: the current one)\n"
    "  TALLYPAD_PRINTER     printer     printing to PATH, |CMD, pdf:DIR or pdf:|CMD\n"
    "  TALLYPAD_PAPER       paper       PDF paper: letter, a4 ... (unset: system's)\n"
    "  TALLYPAD_SHEET       sheet       options of every print, as words (above)\n"
    "  TALLYPAD_DRIVE_A..H  drive-a..h  drive folders (unset C: is the data folder)\n"
    "  ESCDELAY             escdelay    ms a lone Esc waits, 0 to 10000 (default 100)\n"
    "A variable that is set, even empty, wins; else the settings file\n"
    "~/.config/tallypad/tallypad.conf ($XDG_CONFIG_HOME/tallypad/tallypad.conf)\n"
    "gives lines of \"key = value\" and \"#\" comments. \"~/\" in a path is the home\n"
    "folder, and a relative path in the file is taken from it.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 options or\n"
    "settings misused.\n";
// TALLYPAD_VERSION must be a macro that expands to a string literal, since the three pieces are
// joined as adjacent literals.
constexpr std::string_view kVersion = "tallypad " TALLYPAD_VERSION "\n";

// A misuse of the options: one line naming the word at fault.
struct Misuse {
  // The bare reason, without program name or line end; Misused adds "tallypad: " before it and "
  // (try --help)" after it.
  std::string message;
};

// The leading "-" alone decides the wording: "--foo" is an unknown option, "foo" an unexpected
// argument.
Misuse Unexpected(std::string_view word) {
  if (word.starts_with("-")) return {"unknown option " + QuotedWord(word)};
  return {"unexpected argument " + QuotedWord(word)};
}

// A whole number, optionally negative; one too large to hold counts as the
// largest, which every limit refuses.
std::optional<long> WholeNumber(std::string_view text) {
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not belong to the number, so "12a" leaves
  // ptr before the "a" and is refused. Empty text needs its own test, because there ptr equals
  // end. This comes before the overflow test, so a huge number with letters after it is still no
  // number.
  if (ptr != end || text.empty() || text.starts_with("+")) return std::nullopt;
  if (error == std::errc::result_out_of_range) return text.starts_with("-") ? -1 : 1L << 30;
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The options of --print that stand alone, each turning on a sheet option.
struct PrintFlag {
  std::string_view word;
  // A pointer to member, so that one loop can test and set whichever flag the word stands for.
  bool SheetOptions::*option;
};

// A word entered here is recognised, set and checked for repeats by ParsePrint without further
// code. Rules between two flags, such as --no-carry with --carry, are tested there separately.
constexpr std::array<PrintFlag, 6> kPrintFlags{{
    {"--header", &SheetOptions::header},
    {"--labels", &SheetOptions::labels},
    {"--exact", &SheetOptions::exact},
    {"--no-carry", &SheetOptions::no_carry},
    {"--carry", &SheetOptions::carry},
    {"--distinct", &SheetOptions::distinct},
}};

// Compares exactly, so "--Header" is not found, although the words of the sheet setting are read
// in any case. The pointer leads into a constant table and stays valid.
const PrintFlag* FindPrintFlag(std::string_view word) {
  for (const PrintFlag& flag : kPrintFlags) {
    if (flag.word == word) return &flag;
  }
  return nullptr;
}

// --print NAME [--pages N] [--answers D] [--sheet CODE] [--title TEXT] and
// the flags, the options in any order, each once.
std::variant<PrintRequest, Misuse> ParsePrint(std::span<const std::string_view> words) {
  // An option that takes a value must be listed here and also get its own branch in the loop
  // below. There, whatever is not a flag, --pages, --sheet, --title or --class is handled as
  // --answers.
  const auto is_option = [](std::string_view word) {
    return word == "--pages" || word == "--answers" || word == "--sheet" || word == "--title" ||
           word == "--class" || FindPrintFlag(word) != nullptr;
  };
  // A name may begin with "-", but not be one of the options: then it was left out.
  const bool named = words.size() >= 2 && !is_option(words[1]) &&
                     words[1].find_first_not_of(' ') != std::string_view::npos;
  // A name of spaces alone counts as missing too, and so does a following option, as in "--print
  // --pages 2".
  if (!named) return Misuse{"--print needs the name of a saved format"};
  PrintRequest request;
  request.name = words[1];
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string_view option = words[i];
    if (!is_option(option)) return Unexpected(option);
    if (const PrintFlag* flag = FindPrintFlag(option)) {
      // The flag is its own record of having been given: the request starts with all flags off, so
      // one that is already on was set by an earlier word. The setting's options are not in this
      // request and cannot cause a false repeat.
      bool& on = request.options.*(flag->option);
      if (on) return Misuse{std::string(option) + " is given twice"};
      on = true;
      continue;
    }
    const bool pages = option == "--pages";
    const bool sheet = option == "--sheet";
    const bool title = option == "--title";
    const bool class_list = option == "--class";
    // The title has no optional around it. Empty can stand for "not given" because PageTitle never
    // returns an empty title.
    const bool given = pages        ? request.pages.has_value()
                       : sheet      ? request.sheet.has_value()
                       : title      ? !request.title.empty()
                       : class_list ? request.class_file.has_value()
                                    : request.answer_decimals.has_value();
    // Tested before the value is fetched, so "--pages 2 --pages" is reported as a repeat and not
    // as a missing number.
    if (given) return Misuse{std::string(option) + " is given twice"};
    // Moves on to the value, which the loop's own step then passes over. The next word is taken as
    // the value whatever it looks like: "--answers --exact" is refused because "--exact" is not a
    // whole number.
    if (++i >= words.size()) {
      return Misuse{std::string(option) + (sheet        ? " needs a sheet code"
                                           : title      ? " needs a text"
                                           : class_list ? " needs a file of names"
                                                        : " needs a number")};
    }
    const std::string_view value = words[i];
    // Both are kept as written, without a look at the code or the file. The conditional names the
    // member to assign to, which works only while the two have the same type.
    if (sheet || class_list) {
      (sheet ? request.sheet : request.class_file) = std::string(value);
      continue;
    }
    if (title) {
      // The request holds the title in the page's form, in CP437 with "?" for what the page cannot
      // show, and no longer the UTF-8 that was typed.
      const std::optional<std::string> shown = PageTitle(value);
      if (!shown) {
        return Misuse{"--title needs 1 to " + std::to_string(kMostTitle) +
                      " characters besides blanks"};
      }
      request.title = *shown;
      continue;
    }
    // Only the form is checked here. "0" and "-3" pass as numbers, so the range is left to the
    // code that carries out the request.
    const std::optional<long> number = WholeNumber(value);
    if (!number) {
      return Misuse{std::string(option) + ": " + QuotedWord(value) + " is not a whole number"};
    }
    (pages ? request.pages : request.answer_decimals) = *number;
  }
  // Tested after the loop, so the order of the two flags does not matter. It covers the command
  // line alone; a clash with the setting is settled by JoinSheetOptions, where the flag given here
  // wins.
  if (request.options.no_carry && request.options.carry) {
    return Misuse{"--no-carry and --carry cannot both be given"};
  }
  // A class draws new sheets; a code is one sheet drawn before.
  if (request.class_file && request.sheet) return Misuse{"--class cannot go with --sheet"};
  return request;
}

// Text that is the whole of a run's output: a write that fails is a failure.
int WriteAll(CommandLineSetup& setup, std::string_view text) {
  // The flush makes a full disk or a closed output show up now. Without it the text could still
  // sit in the buffer when the stream is tested, and the run would end with status 0.
  setup.out << text << std::flush;
  if (setup.out) return kExitDone;
  setup.err << "tallypad: cannot write to standard output\n";
  return kExitFailed;
}

int Misused(CommandLineSetup& setup, const Misuse& misuse) {
  setup.err << "tallypad: " << misuse.message << " (try --help)\n";
  return kExitMisuse;
}

// The options that stand alone.
struct OptionWord {
  std::string_view word;
  CommandOption option;
};

// None of these takes a further word; ParseCommandLine refuses any that follows. --print is absent
// because it has its own parser.
constexpr std::array<OptionWord, 5> kOptionWords{{
    {"--help", CommandOption::kHelp},
    {"--version", CommandOption::kVersion},
    {"--settings", CommandOption::kSettings},
    {"--desktop", CommandOption::kDesktop},
    {"--list", CommandOption::kList},
}};

const OptionWord* FindOptionWord(std::string_view word) {
  for (const OptionWord& option : kOptionWords) {
    if (option.word == word) return &option;
  }
  return nullptr;
}

}  // namespace

// Fills print only when it returns kPrint and misuse only when it returns kMisuse; otherwise both
// are left as they were.
CommandOption ParseCommandLine(std::span<const std::string_view> words, PrintRequest& print,
                               std::string& misuse) {
  if (words.empty()) {
    misuse = "no option given";
    return CommandOption::kMisuse;
  }
  const std::string_view first = words[0];
  // ParsePrint gets the whole span with "--print" still at index 0, so it looks for the name at
  // index 1 and for options from index 2.
  if (first == "--print") {
    auto parsed = ParsePrint(words);
    if (auto* refused = std::get_if<Misuse>(&parsed)) {
      misuse = refused->message;
      return CommandOption::kMisuse;
    }
    print = std::get<PrintRequest>(parsed);
    return CommandOption::kPrint;
  }
  const OptionWord* option = FindOptionWord(first);
  if (option == nullptr) {
    misuse = Unexpected(first).message;
    return CommandOption::kMisuse;
  }
  // Whatever follows is called an argument, even with a leading "-": "--list --pages" reports
  // "--pages" as an unexpected argument, not as an unknown option.
  if (words.size() > 1) {
    misuse = "unexpected argument " + QuotedWord(words[1]);
    return CommandOption::kMisuse;
  }
  return option->option;
}

int RunCommandLine(std::span<const std::string_view> words, CommandLineSetup& setup) {
  PrintRequest print;
  std::string misuse;
  switch (ParseCommandLine(words, print, misuse)) {
    case CommandOption::kMisuse:
      return Misused(setup, {misuse});
    case CommandOption::kPrint:
      // PrintClass reads class_file without testing it, so it may be called only when --class was
      // given.
      return print.class_file ? PrintClass(print, setup) : PrintSavedFormat(print, setup);
    case CommandOption::kHelp:
      return WriteAll(setup, kUsage);
    case CommandOption::kVersion:
      return WriteAll(setup, kVersion);
    case CommandOption::kSettings:
      return WriteAll(setup, SettingsReport(setup.settings));
    case CommandOption::kDesktop:
      // The menus need the terminal, which main alone starts.
      return Misused(setup, {"--desktop starts the menus, in a terminal"});
    case CommandOption::kList:
      break;
  }
  const int status = ListSavedFormats(setup);
  if (status != kExitDone) return status;
  // Writes no text of its own. The call is for its flush and test, which turn a failed write of
  // the list into a message and kExitFailed.
  return WriteAll(setup, "");
}

int CommandLineMain(std::span<const std::string_view> words, const Settings& settings) {
  // The clock and the files are declared before the setup that is built from them, so they are
  // destroyed after it.
  SystemClock clock;
  Files files;
  files.drives = DrivesOf(settings);
  CommandLineSetup setup{files, PrinterFrom(settings, clock), clock, std::cout, std::cerr};
  setup.sheet_options = SheetOptionsOf(settings);
  setup.settings = settings;
  // Looks at the raw first word, since the signals must be noted before RunCommandLine parses
  // anything. A --print line that turns out to be misused passes through here too.
  const bool printing = !words.empty() && words[0] == "--print";
  // Only a print job waits on something outside (a command, a device), so only
  // --print needs the notes; everything else ends at a signal as it comes.
  if (printing) {
    NoteEndingSignals();
    // Has to be set before the run, because PrintClass moves the printer out of the setup and
    // sends its jobs with that one.
    setup.printer.wake = {WakeFd(), PendingEndingSignal};
  }
  const int status = RunCommandLine(words, setup);
  // Reached however the command ended, since failures come back as a status; the notes are stopped
  // only if they were started.
  if (printing) StopNotingEndingSignals();
  return status;
}

}  // namespace tally
