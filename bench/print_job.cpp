// Cost of a whole print job in process: a 5-page worksheet job with its
// answer sheet, its problems drawn, its pages built and sent, once to a PDF
// file (also with the header and labels) and once to a raw file. Prints the median and the spread
// of many runs, and the write calls one job to a raw file takes; then the
// same raw job under each practice rule beside the plain one, as ratios.
#include "printing/print_job.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"
#include "design/worksheet_format.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_sender.hpp"
#include "printing/practice_problems.hpp"
#include "printing/problem_random.hpp"
#include "write_calls.hpp"

namespace {

using namespace tally;
using tally::bench::WriteCalls;
namespace fs = std::filesystem;

// Three numbers: the most lines a page has.
const WorksheetFormat kBenchFormat{.problem_type = ProblemType::kAddition,
                                   .nh = 6,
                                   .nv = 10,
                                   .top_digits = 2,
                                   .middle_digits = 3,
                                   .bottom_digits = 3,
                                   .dt = 2,
                                   .min_text = {"10", "100", "100"},
                                   .max_text = {"99", "999", "999"}};

// Two numbers into four, at two decimals: quotients to come out even.
const WorksheetFormat kDivisionFormat{.problem_type = ProblemType::kDivision,
                                      .nh = 3,
                                      .nv = 10,
                                      .top_digits = 2,
                                      .bottom_digits = 4,
                                      .dt = 1,
                                      .db = 2,
                                      .min_text = {"10", "1000", ""},
                                      .max_text = {"99", "9999", ""}};

// The most divisors a design has: 89,900 at three digits and two decimals.
const WorksheetFormat kWideDivisionFormat{.problem_type = ProblemType::kDivision,
                                          .nh = 3,
                                          .nv = 10,
                                          .top_digits = 3,
                                          .bottom_digits = 4,
                                          .dt = 2,
                                          .db = 3,
                                          .min_text = {"100", "1000", ""},
                                          .max_text = {"999", "9999", ""}};

// Taken from the sorted times of one Measure call, in milliseconds. With an even number of runs
// the median is the upper of the two middle values, not their mean.
struct Figures {
  double median_ms;
  double min_ms;
  double max_ms;
};

// Times the whole path from drawing the problems to sending the last page, once per run, with a
// new printer and a new job each time. The setting picks the output, and options, format and rules
// default to the plain bench job. runs must be at least 1, because the results are read from the
// sorted times by index.
Figures Measure(int runs, const fs::path& folder, const std::string& setting,
                const SheetOptions& options = {}, const WorksheetFormat& format = kBenchFormat,
                const ProblemRules& rules = {}) {
  FakeClock clock;
  // Set once per call and not per run, so each call of Measure starts its problems from the same
  // state whatever the setting or rules.
  std::uint32_t state = kProblemRandomStart;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    // Made before the clock starts, so setting up the printer is not part of the time.
    Printer printer = MakePrinter(setting, "", clock);
    const auto start = std::chrono::steady_clock::now();
    std::optional<PrintJob> job = MakePrintJob(format, 2, 5, state, clock, rules);
    // The options go onto a job already made, so they can change how it is sent but not which
    // problems were drawn.
    if (job) job->options = options;
    // -1 marks a job that could not be made. No Condition has that number, so the message below
    // tells it apart from a failed send.
    const int condition = job ? ConditionNumber(SendJob(printer, *job, true)) : -1;
    const auto end = std::chrono::steady_clock::now();
    if (condition != 0) {
      std::fprintf(stderr, "print job failed: %d\n", condition);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // Empties the folder outside the timed span, so that output does not pile up from run to run.
    // Everything in it goes, so nothing that must last may be kept there during a measure.
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  }
  // One sort serves all three figures: with 200 runs the median is times[100], the minimum
  // times[0] and the maximum times[199].
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

// The write calls of one job to a raw file, and the lines it printed.
void CountWrites(const fs::path& folder) {
  FakeClock clock;
  std::uint32_t state = kProblemRandomStart;
  const fs::path raw = folder / "count.prn";
  Printer printer = MakePrinter(raw.string(), "", clock);
  std::optional<PrintJob> job = MakePrintJob(kBenchFormat, 2, 5, state, clock);
  // Read after the printer and the job are made, so only the sending is counted.
  const long before = WriteCalls();
  if (!job || SendJob(printer, *job, true) != Condition::kNone) std::exit(1);
  // Taken before the printf below, whose own output would otherwise add to the count.
  const long writes = WriteCalls() - before;
  std::FILE* printed = std::fopen(raw.c_str(), "rb");
  long lines = 0, bytes = 0;
  // c is an int so that EOF stays distinct from a byte of 255. A file holding "ab", newline, "c",
  // newline gives 5 bytes and 2 lines; one that did not open leaves both at 0.
  for (int c; printed != nullptr && (c = std::fgetc(printed)) != EOF; ++bytes) lines += c == '\n';
  if (printed != nullptr) std::fclose(printed);
  std::printf("  to raw file: %ld write calls for %ld lines (%ld bytes)\n", writes, lines, bytes);
  fs::remove(raw);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, which keeps the sorted times from
  // being empty.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in pattern itself, so the folder path can be taken
  // from it only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  const Figures pdf = Measure(runs, folder, "pdf:" + folder.string());
  const Figures labelled =
      Measure(runs, folder, "pdf:" + folder.string(), {.header = true, .labels = true});
  const Figures raw = Measure(runs, folder, (folder / "job.prn").string());
  // The line counts here are fixed text, so a change to kBenchFormat or to the job's size has to
  // be carried over by hand.
  std::printf("5-page job with answers (330 + 110 lines), median of %d runs:\n", runs);
  std::printf("  to PDF:      %.2f ms (min %.2f, max %.2f)\n", pdf.median_ms, pdf.min_ms,
              pdf.max_ms);
  std::printf("  to PDF with header and labels: %.2f ms (min %.2f, max %.2f)\n", labelled.median_ms,
              labelled.min_ms, labelled.max_ms);
  std::printf("  to raw file: %.2f ms (min %.2f, max %.2f)\n", raw.median_ms, raw.min_ms,
              raw.max_ms);
  CountWrites(folder);

  struct RuleRow {
    const char* name;
    // A reference to one of the constants above, which outlive the table.
    const WorksheetFormat& format;
    ProblemRules rules;
  };
  // Order matters: a row without rules sets the base for the rows after it, so each format's plain
  // row must come before its rows with rules.
  const RuleRow rows[] = {
      {"addition", kBenchFormat, {}},
      {"  no-carry", kBenchFormat, {.carry = CarryRule::kNone}},
      {"  carry", kBenchFormat, {.carry = CarryRule::kSome}},
      {"  distinct", kBenchFormat, {.distinct = true}},
      {"division", kDivisionFormat, {}},
      {"  exact", kDivisionFormat, {.exact_decimals = 2}},
      {"  exact distinct", kDivisionFormat, {.exact_decimals = 2, .distinct = true}},
      {"wide division", kWideDivisionFormat, {}},
      {"  exact", kWideDivisionFormat, {.exact_decimals = 2}},
  };
  std::printf("the same to a raw file under each practice rule, median of %d runs:\n", runs);
  double plain_ms = 0;
  for (const RuleRow& row : rows) {
    // The rules are checked only when the format itself has no fault. Checking before the measure
    // gives the reason in words, where Measure could print only a number.
    if (auto fault =
            FormatFault(row.format) ? FormatFault(row.format) : RulesFault(row.format, row.rules)) {
      std::fprintf(stderr, "\n%s: %s\n", row.name, fault->c_str());
      return 1;
    }
    const Figures f =
        Measure(runs, folder, (folder / "job.prn").string(), {}, row.format, row.rules);
    // Set before the ratio is printed, so a plain row shows 1.00 against itself. If it took 2.00
    // ms and the next row 3.00 ms, that row shows 1.50.
    if (!row.rules.Any()) plain_ms = f.median_ms;
    std::printf("  %-18s %.2f ms (min %.2f, max %.2f), %.2f x plain\n", row.name, f.median_ms,
                f.min_ms, f.max_ms, f.median_ms / plain_ms);
  }
  fs::remove_all(folder);
  return 0;
}
