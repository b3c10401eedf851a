#include "printing/print_job.hpp"

#include "printing/problem_generation.hpp"

namespace tally {

std::string WorksheetJobTitle(const WorksheetFormat& format) {
  std::string title = "TALLY-PAD worksheets";
  const std::size_t first = format.name.find_first_not_of(' ');
  if (first == std::string::npos) return title;
  const std::size_t last = format.name.find_last_not_of(' ');
  return title + ": " + format.name.substr(first, last + 1 - first);
}

std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state, Clock& clock) {
  std::optional<ProblemSet> problems = GenerateProblems(format, page_count, random_state, clock);
  if (!problems) return std::nullopt;
  return PrintJob{format, answer_decimals, page_count, std::move(*problems)};
}

}  // namespace tally
