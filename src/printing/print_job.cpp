#include "printing/print_job.hpp"

#include "printing/problem_generation.hpp"

namespace tally {

std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state, Clock& clock) {
  std::optional<ProblemSet> problems = GenerateProblems(format, page_count, random_state, clock);
  if (!problems) return std::nullopt;
  return PrintJob{format, answer_decimals, page_count, std::move(*problems)};
}

}  // namespace tally
