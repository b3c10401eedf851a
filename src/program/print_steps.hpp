// The steps a --print run takes on its way to the printer, shared by a
// single sheet and a class's sheets: reading and checking what was asked
// for, claiming fresh seeds, and sending a whole job so that a failure or an
// ending signal leaves nothing of it behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "design/worksheet_format.hpp"
#include "printing/problem_rules.hpp"
#include "printing/sheet_options.hpp"
#include "program/command_line.hpp"
#include "program/print_command.hpp"

namespace tally {

// What a request asks to print, checked against its format and the printer.
struct PrintPlan {
  WorksheetFormat format;
  std::string name;         // as asked for, trimmed
  long pages = 1;           // as asked for, or 1
  int answer_decimals = 1;  // 1 without an answer sheet: within every limit
  SheetOptions options;     // the request's and the setup's
  ProblemRules rules;       // what the options ask of the problems of a new sheet
};

// The plan, or the exit status after one line on setup.err saying why not.
std::variant<PrintPlan, int> PlanPrint(const PrintRequest& request, CommandLineSetup& setup);

struct FreshSeeds {
  std::uint32_t start_state = 0;
  std::uint16_t first_reseed = 0;
};

// A first page's seeds that no page of another run began from, marked as
// taken in TLYPAD3.SED under the data file's lock; the words why not when
// the lock cannot be had.
std::variant<FreshSeeds, std::string> ClaimFreshSeeds(CommandLineSetup& setup);

// One line on setup.err and kExitFailed, or kExitMisuse for what the caller
// is to mend.
int Refuse(CommandLineSetup& setup, std::string_view why);
int Misfit(CommandLineSetup& setup, std::string_view why);

// How a whole job went: kExitDone and the PDF file it made (empty for none),
// or the status to end the run with.
struct SentJob {
  int status = kExitDone;
  std::string made;
};

// Runs send (BeginJob, the pieces, EndJob) on the printer. A failure drops
// the job (a raw file as it was, no PDF, a command ended), says on setup.err
// "cannot print " + what + ": " and why, followed by the command's own last
// line, and gives kExitFailed; an ending signal drops it the same way without
// a word and gives kExitSignalled + the signal.
SentJob SendWholeJob(CommandLineSetup& setup, Printer& printer, std::string_view what,
                     const std::function<Condition(Printer&)>& send);

}  // namespace tally
