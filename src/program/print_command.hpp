// tallypad --print: worksheets of a saved format with no screen, through the
// same pages and the same printer as the menus.
#pragma once

#include <optional>
#include <string>

#include "printing/sheet_options.hpp"
#include "program/command_line.hpp"

namespace tally {

inline constexpr int kMostPages = 5;

struct PrintRequest {
  std::string name;                       // compared with the records' trimmed names, case counting
  std::optional<long> pages;              // none: 1, or the sheet's
  std::optional<long> answer_decimals;    // none: no answer sheet
  std::optional<std::string> sheet;       // a sheet code to print again
  SheetOptions options;                   // --header, --labels and the rules: beside the setup's
  std::string title;                      // --title as the page shows it; empty: none
  std::optional<std::string> class_file;  // --class: a sheet for every pupil it names
};

// Prints the first record of that name, writes the path of the PDF file it
// made, if any, to setup.out, and "sheet CODE" to setup.err. Every refusal or
// failure is one line on setup.err and kExitFailed (kExitMisuse for a refused
// paper or a sheet code that does not fit the format), and leaves no file of
// the job behind; a print command that failed may add a line of its own, the
// last it wrote to its standard error. An ending signal that the printer's
// wake reports drops the job as a failure does (the command ended, a raw file
// as it was, no PDF), says nothing and gives kExitSignalled + the signal.
//
// A new sheet never repeats the one the run before printed, even at once:
// page 1's reseed value comes from the clock, and while it is still the one
// TLYPAD3.SED holds, the generator starts from the next of 256 states instead
// of waiting for the clock. Only without a record to go by, or after the 256,
// does a run wait, a fraction of a second at most, for the clock to move on.
int PrintSavedFormat(const PrintRequest& request, CommandLineSetup& setup);

// --print NAME --class FILE: every pupil of the class list their own sheet,
// one after another in one job, with the header on and the pupil's name on
// each page; then, with --answers, every pupil's answer sheet in a second job
// (for a PDF folder a second file, named as the first with "-keys"). Each
// pupil's pages are drawn from seeds of their own, and a page that would be
// the same as another pupil's is drawn again, so that no two pupils have a
// page alike. "sheet CODE  NAME" goes to setup.err for every pupil, in order,
// and the path of each PDF made to setup.out. When the worksheets went and
// the answer sheets failed, the worksheets stay and the run fails.
int PrintClass(const PrintRequest& request, CommandLineSetup& setup);

}  // namespace tally
