#include "program/print_command.hpp"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>
#include <thread>

#include "console/backend.hpp"
#include "formats/format_file.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_sender.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_random.hpp"
#include "program/saved_records.hpp"

namespace tally {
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

// The job from BeginJob to EndJob; 0, or the failure that stopped it. The
// printer is dropped by the caller after a failure, so a PDF that failed
// part way is never made.
int SendWholeJob(Printer& printer, const PrintJob& job, bool with_answers) {
  int condition = BeginJob(printer, WorksheetJobTitle(job.format));
  if (condition == 0) condition = SendPiecesTo(printer, WorksheetPieces(job));
  if (condition == 0 && with_answers) condition = SendPiecesTo(printer, AnswerPieces(job));
  if (condition == 0) condition = EndJob(printer);
  return condition;
}

// The generator keeps only a coarse part of the time (a 32nd of a second in
// the afternoon), and every run starts from the same state, so two runs begun
// in one such tick print the same problems. Beginning only at the next tick
// keeps runs made one after another apart.
void AwaitFreshSeed(Clock& clock, std::chrono::milliseconds longest) {
  auto seed_bits = [&] {
    std::uint32_t probe = 0;
    ReseedProblemRandom(probe, static_cast<float>(clock.SecondsSinceMidnight()));
    return probe;
  };
  const std::uint32_t at_start = seed_bits();
  const auto give_up = std::chrono::steady_clock::now() + longest;
  while (seed_bits() == at_start && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The signal that the printer's wake reports, or 0.
int EndingSignal(const Printer& printer) {
  return printer.wake.ending_signal != nullptr ? printer.wake.ending_signal() : 0;
}

int Refuse(CommandLineSetup& setup, std::string_view why) {
  setup.err << "tallypad: " << why << "\n";
  return kExitFailed;
}

}  // namespace

int PrintSavedFormat(const PrintRequest& request, CommandLineSetup& setup) {
  // A paper setting that cannot be used is the caller's to mend, like an option.
  if (const auto refusal = PaperRefusal(setup.printer)) {
    setup.err << "tallypad: " << *refusal << "\n";
    return kExitMisuse;
  }
  if (request.pages < 1 || request.pages > kMostPages) {
    return Refuse(setup, "--pages must be 1 to " + std::to_string(kMostPages));
  }
  const std::string name = TrimBlanks(request.name);
  std::optional<WorksheetFormat> format;
  const int read = VisitSavedRecords(setup.files, [&](const WorksheetFormat& record) {
    if (TrimBlanks(record.name) == name) format = record;
    return !format;
  });
  if (read != 0) {
    return Refuse(setup,
                  "cannot read " + std::string(kFormatFileName) + ": " + ConditionWords(read));
  }
  if (!format) {
    return Refuse(setup, "no format named '" + name + "' in " + std::string(kFormatFileName));
  }
  const std::string cannot = "format '" + name + "' cannot be printed: ";
  if (auto fault = FormatFault(*format)) return Refuse(setup, cannot + *fault);
  // Without an answer sheet the decimals go unused; 1 is within every limit.
  int answer_decimals = 1;
  if (request.answer_decimals) {
    const long d = *request.answer_decimals;
    answer_decimals = d < 1 || d > 9 ? 0 : static_cast<int>(d);  // 0 is outside every limit
    if (auto fault = AnswerDecimalsFault(*format, answer_decimals)) {
      return Refuse(setup, "--answers: " + *fault);
    }
  }

  // As a fresh run of the menus: the generator's starting state, reseeded
  // from the clock before every page.
  AwaitFreshSeed(setup.clock, setup.seed_wait);
  std::uint32_t random_state = kProblemRandomStart;
  std::optional<PrintJob> job = MakePrintJob(
      *format, answer_decimals, static_cast<int>(request.pages), random_state, setup.clock);
  if (!job) return Refuse(setup, cannot + std::string(kNoProblemsFault));

  Printer printer = std::move(setup.printer);
  if (int signal = EndingSignal(printer)) return kExitSignalled + signal;
  const RawFileMark mark = MarkRawFile(printer);
  int condition = 0;
  int signal = 0;
  try {
    condition = SendWholeJob(printer, *job, request.answer_decimals.has_value());
  } catch (const EndSignal& end) {
    signal = end.signal;
  }
  // One that came while nothing waited for it stops the run all the same.
  if (signal == 0) signal = EndingSignal(printer);
  if (signal != 0) {
    const std::string made = MadeFile(printer);
    printer = Printer();  // ends a command still running
    RestoreRawFile(mark);
    std::error_code ignored;
    if (!made.empty()) fs::remove(made, ignored);
    return kExitSignalled + signal;
  }
  if (condition != 0) {
    std::string why = ConditionWords(condition);
    if (const std::string& how = CommandFailure(printer); !how.empty()) why += ": " + how;
    const std::string said = CommandMessage(printer);
    printer = Printer();  // closes a device or a command; a PDF's text goes with it
    RestoreRawFile(mark);
    Refuse(setup, "cannot print '" + name + "': " + why);
    // The command's own words come after ours, as it wrote them.
    if (!said.empty()) setup.err << said << "\n";
    return kExitFailed;
  }
  const std::string made = MadeFile(printer);
  if (made.empty()) return kExitDone;
  setup.out << made << "\n" << std::flush;
  if (!setup.out) {
    std::error_code ignored;
    fs::remove(made, ignored);  // nobody learns where it is: the run failed
    return Refuse(setup, "cannot write to standard output");
  }
  return kExitDone;
}

}  // namespace tally
