// tallypad --print: worksheets of a saved format with no screen, through the
// same pages and the same printer as the menus.
#pragma once

#include <optional>
#include <string>

#include "program/command_line.hpp"

namespace tally {

inline constexpr int kMostPages = 5;

struct PrintRequest {
  std::string name;  // compared with the records' trimmed names, case counting
  long pages = 1;
  std::optional<long> answer_decimals;  // none: no answer sheet
};

// Prints the first record of that name and writes the path of the PDF file
// it made, if any, to setup.out. Every refusal or failure is one line on
// setup.err and kExitFailed (kExitMisuse for a refused paper), and leaves no
// file of the job behind; a print command that failed may add a line of its
// own, the last it wrote to its standard error. An ending signal that the
// printer's wake reports drops the job as a failure does (the command ended,
// a raw file as it was, no PDF), says nothing and gives kExitSignalled + the
// signal.
int PrintSavedFormat(const PrintRequest& request, CommandLineSetup& setup);

}  // namespace tally
