#include "program/print_command.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "console/backend.hpp"
#include "console/conditions.hpp"
#include "console/text/cp437.hpp"
#include "formats/data_lock.hpp"
#include "formats/format_file.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_sender.hpp"
#include "printing/practice_problems.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_code.hpp"
#include "program/print_steps.hpp"
#include "program/saved_records.hpp"
#include "program/seed_record.hpp"

namespace tally {

using enum Condition;
namespace {

namespace fs = std::filesystem;

// A raw file that a failed job appended to goes back to what it was, and one
// the job created goes; a device or a command is left as it is.
struct RawFileMark {
  fs::path path;
  bool marked = false;
  bool existed = false;
  std::uintmax_t size = 0;
};

RawFileMark MarkRawFile(const Printer& printer) {
  RawFileMark mark;
  if (printer.target != PrinterTarget::kRawPath) return mark;
  std::error_code error;
  const fs::file_status status = fs::status(printer.where, error);
  if (fs::is_regular_file(status)) {
    mark.size = fs::file_size(printer.where, error);
    mark.existed = true;
    mark.marked = !error;
  } else if (status.type() == fs::file_type::not_found) {
    mark.marked = true;
  }
  mark.path = printer.where;
  return mark;
}

void RestoreRawFile(const RawFileMark& mark) {
  if (!mark.marked) return;
  std::error_code ignored;
  if (mark.existed) {
    fs::resize_file(mark.path, mark.size, ignored);
  } else {
    fs::remove(mark.path, ignored);
  }
}

// Waits, a millisecond at a time up to seed_wait, for the clock to give
// another reseed value than value; the value it gives then.
std::uint16_t AwaitOtherReseed(CommandLineSetup& setup, std::uint16_t value) {
  std::uint16_t now = value;
  for (long waited = 0; now == value && waited < setup.seed_wait.count(); ++waited) {
    setup.seed_pause();
    now = ClockReseed(setup.clock);
  }
  return now;
}

// The generator keeps only a coarse part of the time (a 16th of a second in
// the evening), and a page is drawn from that and bits 0-7 of the generator's
// state alone, so quick runs often begin pages on one tick. The record of the
// pages begun on the latest tick lets a run begin its first page on a state
// no page of that tick began on, and any later page that would begin on one
// waits for the next tick. A run that has no record to go by waits for the
// tick to change first, as one that cannot leave its own does at the end.
// All of it under the data file's lock, the clock read only once the lock is
// had, so that runs at once take turns and each sees the pages of the runs
// before it; a run that cannot have the lock draws nothing, as nothing would
// keep it apart from the others (the words why instead). The problems keep
// rules, which must have passed RulesFault.
// The data file's lock, for the seeds; the words why not when it cannot be had.
std::optional<std::string> LockSeeds(CommandLineSetup& setup, FileLock& lock) {
  const Condition condition = LockFile(setup.files, kLockFileName, kLockWaitMs, lock);
  if (condition == kNone) return std::nullopt;
  const std::string lock_file(kLockFileName);
  if (condition == kFileAlreadyOpen) return lock_file + " is held by another copy of the program";
  return "cannot lock " + lock_file + ": " + FailureReason(condition, setup.files.last_failure);
}

// The record of the pages begun on the latest tick; without one, a tick no
// run just before could have begun a page on.
SeedRecord LastPages(CommandLineSetup& setup) {
  if (const std::optional<SeedRecord> last = ReadSeedRecord(setup.files)) return *last;
  SeedRecord drawn;
  drawn.reseed = AwaitOtherReseed(setup, ClockReseed(setup.clock));
  return drawn;
}

// The first start no page of the tick began on, or 0 on a tick the record is
// not of; nothing when all are taken.
std::optional<unsigned> FreeStart(CommandLineSetup& setup, const SeedRecord& drawn) {
  if (ClockReseed(setup.clock) != drawn.reseed) return 0;
  for (unsigned low = 0; low <= 0xFF; ++low) {
    if (!drawn.starts[low]) return low;
  }
  return std::nullopt;
}

// Keeps the record for the next run; one that cannot learn of this run must
// begin on another tick.
void LeavePages(CommandLineSetup& setup, const SeedRecord& drawn) {
  if (!WriteSeedRecord(setup.files, drawn)) AwaitOtherReseed(setup, drawn.reseed);
}

std::optional<std::string> DrawFreshJob(CommandLineSetup& setup, const WorksheetFormat& format,
                                        int answer_decimals, int pages, const ProblemRules& rules,
                                        std::optional<PrintJob>& job) {
  std::uint32_t random_state = kProblemRandomStart;
  if (setup.seed_wait.count() <= 0) {
    job = MakePrintJob(format, answer_decimals, pages, random_state, setup.clock, rules);
    return std::nullopt;
  }
  FileLock lock;
  if (auto why = LockSeeds(setup, lock)) return why;
  SeedRecord drawn = LastPages(setup);
  // With all starts of the tick taken, the first page waits for the next tick.
  random_state |= FreeStart(setup, drawn).value_or(0);
  job = MakePrintJob(
      format, answer_decimals, pages, random_state,
      [&](int) {
        const std::size_t low = random_state & 0xFF;
        const std::uint16_t now = ClockReseed(setup.clock);
        if (now != drawn.reseed) drawn = {now, {}};
        if (drawn.starts[low]) drawn = {AwaitOtherReseed(setup, now), {}};
        drawn.starts[low] = true;
        return drawn.reseed;
      },
      rules);
  LeavePages(setup, drawn);
  return std::nullopt;
}

// The signal that the printer's wake reports, or 0.
int EndingSignal(const Printer& printer) {
  return printer.wake.ending_signal != nullptr ? printer.wake.ending_signal() : 0;
}

// Why options given for a sheet's code ask for rules it was not drawn with,
// or nothing.
std::optional<std::string> RulesAgainstSheet(const SheetOptions& given, const ProblemRules& sheet) {
  const auto without = [](std::string_view word) {
    return "is a sheet without " + std::string(word) + ": leave --" + std::string(word) + " out";
  };
  if (given.exact && sheet.exact_decimals == 0) return without(kExactWord);
  if (given.no_carry && sheet.carry != CarryRule::kNone) return without(kNoCarryWord);
  if (given.carry && sheet.carry != CarryRule::kSome) return without(kCarryWord);
  if (given.distinct && !sheet.distinct) return without(kDistinctWord);
  return std::nullopt;
}

// The printer as its setting named it, for a refusal that the setting
// decides: " (TALLYPAD_PRINTER is '|lp')", " (printer is '|lp' in FILE:3)".
std::string PrinterSettingNote(const CommandLineSetup& setup) {
  const Printer& printer = setup.printer;
  const std::string setting =
      (printer.target == PrinterTarget::kRawCommand ? "|" : "") + printer.where;
  const std::string named = " is " + QuotedWord(setting);
  if (setup.settings[SettingKey::kPrinter].source == SettingSource::kFile) {
    return " (" + std::string(RowOf(SettingKey::kPrinter).word) + named + " in " +
           SettingOrigin(setup.settings, SettingKey::kPrinter) + ")";
  }
  return " (" + std::string(RowOf(SettingKey::kPrinter).variable) + named + ")";
}

}  // namespace

int Refuse(CommandLineSetup& setup, std::string_view why) {
  setup.err << "tallypad: " << why << "\n";
  return kExitFailed;
}

// A sheet code that does not fit is the caller's to mend, like an option.
int Misfit(CommandLineSetup& setup, std::string_view why) {
  setup.err << "tallypad: " << why << "\n";
  return kExitMisuse;
}

std::variant<FreshSeeds, std::string> ClaimFreshSeeds(CommandLineSetup& setup) {
  if (setup.seed_wait.count() <= 0)
    return FreshSeeds{kProblemRandomStart, ClockReseed(setup.clock)};
  FileLock lock;
  if (auto why = LockSeeds(setup, lock)) return *why;
  SeedRecord drawn = LastPages(setup);
  std::optional<unsigned> low = FreeStart(setup, drawn);
  const std::uint16_t tick = ClockReseed(setup.clock);
  if (!low) {
    drawn = {AwaitOtherReseed(setup, tick), {}};
    low = 0;
  } else if (tick != drawn.reseed) {
    drawn = {tick, {}};
  }
  drawn.starts[*low] = true;
  LeavePages(setup, drawn);
  return FreshSeeds{kProblemRandomStart | *low, drawn.reseed};
}

std::variant<PrintPlan, int> PlanPrint(const PrintRequest& request, CommandLineSetup& setup) {
  // A paper setting that cannot be used is the caller's to mend, like an option.
  if (const auto refusal = PaperRefusal(setup.printer)) {
    setup.err << "tallypad: " << *refusal << "\n";
    return kExitMisuse;
  }
  const SheetOptions options =
      JoinSheetOptions(setup.sheet_options, request.options, !request.title.empty());
  // Labels on a printer without a margin for them: the caller's to mend too.
  if (const auto refusal = SheetOptionsRefusal(setup.printer, options)) {
    return Misfit(setup, *refusal + PrinterSettingNote(setup));
  }
  const long pages = request.pages.value_or(1);
  if (pages < 1 || pages > kMostPages) {
    return Refuse(setup, "--pages must be 1 to " + std::to_string(kMostPages));
  }
  const std::string name = TrimBlanks(request.name);
  std::optional<WorksheetFormat> format;
  const Condition read = VisitSavedRecords(setup.files, [&](const WorksheetFormat& record) {
    if (TrimBlanks(record.name) == name) format = record;
    return !format;
  });
  if (read != kNone) {
    return Refuse(setup, "cannot read " + std::string(kFormatFileName) + ": " +
                             FailureReason(read, setup.files.last_failure));
  }
  // The name as the messages give it back.
  const std::string quoted = QuotedWord(name);
  if (!format) {
    return Refuse(setup, "no format named " + quoted + " in " + std::string(kFormatFileName));
  }
  const std::string cannot = "format " + quoted + " cannot be printed: ";
  if (auto fault = FormatFault(*format)) return Refuse(setup, cannot + *fault);
  // An option given for the job must fit it; one of the setting that does
  // not is left out.
  if (auto misfit = OptionMisfit(request.options, *format->problem_type)) {
    return Misfit(setup, *misfit);
  }
  // Without an answer sheet the decimals go unused; 1 is within every limit.
  int answer_decimals = 1;
  if (request.answer_decimals) {
    const long d = *request.answer_decimals;
    answer_decimals = d < 1 || d > 9 ? 0 : static_cast<int>(d);  // 0 is outside every limit
    if (auto fault = AnswerDecimalsFault(*format, answer_decimals)) {
      return Refuse(setup, "--answers: " + *fault);
    }
  }

  // Without an answer sheet, quotients come out even at the most decimals
  // an answer may have.
  const int exact_decimals =
      request.answer_decimals ? answer_decimals : AnswerDecimalLimit(*format);
  const ProblemRules rules = RulesOf(options, *format->problem_type, exact_decimals);
  return PrintPlan{std::move(*format), name, pages, answer_decimals, options, rules};
}

SentJob SendWholeJob(CommandLineSetup& setup, Printer& printer, std::string_view what,
                     const std::function<Condition(Printer&)>& send) {
  if (int signal = EndingSignal(printer)) return {kExitSignalled + signal, {}};
  const RawFileMark mark = MarkRawFile(printer);
  Condition condition = kNone;
  int signal = 0;
  try {
    condition = send(printer);
  } catch (const EndSignal& end) {
    signal = end.signal;
  }
  // One that came while nothing waited for it stops the run all the same.
  if (signal == 0) signal = EndingSignal(printer);
  if (signal != 0) {
    const std::string made = MadeFile(printer);
    CloseJob(printer);  // waits for a command still running
    RestoreRawFile(mark);
    std::error_code ignored;
    if (!made.empty()) fs::remove(made, ignored);
    return {kExitSignalled + signal, {}};
  }
  if (condition != kNone) {
    std::string why = FailureReason(condition, printer.last_failure);
    if (const std::string& how = CommandFailure(printer); !how.empty()) why += ": " + how;
    const std::string said = CommandMessage(printer);
    CloseJob(printer);  // closes a device or a command; a PDF's text goes with it
    RestoreRawFile(mark);
    Refuse(setup, "cannot print " + std::string(what) + ": " + why);
    // The command's own words come after ours, as it wrote them.
    if (!said.empty()) setup.err << said << "\n";
    return {kExitFailed, {}};
  }
  return {kExitDone, MadeFile(printer)};
}

int PrintSavedFormat(const PrintRequest& request, CommandLineSetup& setup) {
  auto planned = PlanPrint(request, setup);
  if (const int* status = std::get_if<int>(&planned)) return *status;
  const PrintPlan& plan = std::get<PrintPlan>(planned);
  const WorksheetFormat& format = plan.format;
  const long pages = plan.pages;
  const int answer_decimals = plan.answer_decimals;
  const ProblemRules& rules = plan.rules;
  const std::string quoted = QuotedWord(plan.name);
  const std::string cannot = "format " + quoted + " cannot be printed: ";

  std::optional<PrintJob> job;
  if (request.sheet) {
    const std::string code = "--sheet: " + QuotedWord(*request.sheet) + " ";
    const auto read = ReadSheetCode(format, *request.sheet);
    if (const auto* fault = std::get_if<SheetCodeFault>(&read)) {
      return Misfit(setup, code + (*fault == SheetCodeFault::kMalformed
                                       ? "is not a sheet code"
                                       : "is not a sheet of format " + quoted +
                                             " (mistyped, or of another design)"));
    }
    const SheetSeeds& seeds = std::get<SheetSeeds>(read);
    const long sheet_pages = static_cast<long>(seeds.reseeds.size());
    if (request.pages && *request.pages != sheet_pages) {
      return Misfit(setup, code + "is a sheet of " + std::to_string(sheet_pages) + " page" +
                               (sheet_pages == 1 ? "" : "s") + ", not " + std::to_string(pages));
    }
    // The code's rules are the sheet's: the setting's give way to them, and
    // an option given against them is a mistake.
    if (auto against = RulesAgainstSheet(request.options, seeds.rules)) {
      return Misfit(setup, code + *against);
    }
    const int even_at = seeds.rules.exact_decimals;
    if (even_at != 0 && request.answer_decimals && *request.answer_decimals != even_at) {
      return Misfit(setup, code + "has quotients even at " + std::to_string(even_at) +
                               " decimals, not " + std::to_string(*request.answer_decimals));
    }
    if (auto fault = RulesFault(format, seeds.rules)) return Refuse(setup, cannot + *fault);
    job = MakeSheetJob(format, answer_decimals, seeds);
  } else {
    // As a fresh run of the menus, every page reseeded from the clock as it
    // begins, unless a page of another run began so.
    if (auto fault = RulesFault(format, rules)) return Refuse(setup, cannot + *fault);
    if (const auto why =
            DrawFreshJob(setup, format, answer_decimals, static_cast<int>(pages), rules, job)) {
      return Refuse(setup, "cannot print " + quoted + ": " + *why);
    }
  }
  if (!job) return Refuse(setup, cannot + std::string(kNoProblemsFault));
  job->options = plan.options;
  job->title = request.title;

  Printer printer = std::move(setup.printer);
  const SentJob sent = SendWholeJob(setup, printer, quoted, [&](Printer& to) {
    return SendJob(to, *job, request.answer_decimals.has_value());
  });
  if (sent.status != kExitDone) return sent.status;
  const std::string& made = sent.made;
  if (!made.empty()) {
    setup.out << made << "\n" << std::flush;
    if (!setup.out) {
      std::error_code ignored;
      fs::remove(made, ignored);  // nobody learns where it is: the run failed
      return Refuse(setup, "cannot write to standard output");
    }
  }
  // Beside the PDF's path, not in it, so that the path alone stays on standard output.
  setup.err << "sheet " << SheetCode(*job) << "\n";
  return kExitDone;
}

}  // namespace tally
