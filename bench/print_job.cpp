// Cost of a whole print job in process: a 5-page worksheet job with its
// answer sheet, its problems drawn, its pages built and sent, once to a PDF
// file (also with the header and labels) and once to a raw file. Prints the median and the spread
// of many runs, and the write calls one job to a raw file takes.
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
#include "printing/job_sender.hpp"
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

struct Figures {
  double median_ms;
  double min_ms;
  double max_ms;
};

Figures Measure(int runs, const fs::path& folder, const std::string& setting,
                SheetOptions options = {}) {
  FakeClock clock;
  std::uint32_t state = kProblemRandomStart;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Printer printer = MakePrinter(setting, "", clock);
    const auto start = std::chrono::steady_clock::now();
    std::optional<PrintJob> job = MakePrintJob(kBenchFormat, 2, 5, state, clock);
    if (job) job->options = options;
    const int condition = job ? SendJob(printer, *job, true) : -1;
    const auto end = std::chrono::steady_clock::now();
    if (condition != 0) {
      std::fprintf(stderr, "print job failed: %d\n", condition);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  }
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
  const long before = WriteCalls();
  if (!job || SendJob(printer, *job, true) != 0) std::exit(1);
  const long writes = WriteCalls() - before;
  std::FILE* printed = std::fopen(raw.c_str(), "rb");
  long lines = 0, bytes = 0;
  for (int c; printed != nullptr && (c = std::fgetc(printed)) != EOF; ++bytes) lines += c == '\n';
  if (printed != nullptr) std::fclose(printed);
  std::printf("  to raw file: %ld write calls for %ld lines (%ld bytes)\n", writes, lines, bytes);
  fs::remove(raw);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  const Figures pdf = Measure(runs, folder, "pdf:" + folder.string());
  const Figures labelled =
      Measure(runs, folder, "pdf:" + folder.string(), {.header = true, .labels = true});
  const Figures raw = Measure(runs, folder, (folder / "job.prn").string());
  std::printf("5-page job with answers (330 + 110 lines), median of %d runs:\n", runs);
  std::printf("  to PDF:      %.2f ms (min %.2f, max %.2f)\n", pdf.median_ms, pdf.min_ms,
              pdf.max_ms);
  std::printf("  to PDF with header and labels: %.2f ms (min %.2f, max %.2f)\n", labelled.median_ms,
              labelled.min_ms, labelled.max_ms);
  std::printf("  to raw file: %.2f ms (min %.2f, max %.2f)\n", raw.median_ms, raw.min_ms,
              raw.max_ms);
  CountWrites(folder);
  fs::remove_all(folder);
  return 0;
}
