/*
 * Draws a job's problems and keeps the seeds that drew them beside the result. The clock overload
 * forwards to the one taking a reseed callback, which notes each page's value as GenerateProblems
 * asks for it. MakeSheetJob plays such a record back through the same path, so both kinds of job
 * are drawn by one piece of code.
 */
#include "printing/print_job.hpp"

#include "console/text/blanks.hpp"

namespace tally {

namespace {

std::string JobTitle(const std::string& title, const WorksheetFormat& format) {
  const std::string name = TrimBlanks(format.name);
  return name.empty() ? title : title + ": " + name;
}

}  // namespace

std::string WorksheetJobTitle(const WorksheetFormat& format) {
  return JobTitle("TALLY-PAD worksheets", format);
}

std::string AnswerJobTitle(const WorksheetFormat& format) {
  return JobTitle("TALLY-PAD answer sheets", format);
}

std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state, Clock& clock,
                                     const ProblemRules& rules) {
  return MakePrintJob(
      format, answer_decimals, page_count, random_state, [&](int) { return ClockReseed(clock); },
      rules);
}

std::optional<PrintJob> MakePrintJob(const WorksheetFormat& format, int answer_decimals,
                                     int page_count, std::uint32_t& random_state,
                                     const PageReseed& reseed, const ProblemRules& rules) {
  // The low byte is copied before GenerateProblems advances random_state; afterwards it would be
  // whatever the last draw left.
  SheetSeeds seeds{static_cast<std::uint8_t>(random_state & 0xFF), {}, rules};
  std::optional<ProblemSet> problems = GenerateProblems(
      format, page_count, random_state,
      [&](int page) {
        seeds.reseeds.push_back(reseed(page));
        return seeds.reseeds.back();
      },
      rules);
  if (!problems) return std::nullopt;
  return PrintJob{format, answer_decimals, page_count, std::move(*problems), std::move(seeds), {},
                  {}};
}

std::optional<PrintJob> MakeSheetJob(const WorksheetFormat& format, int answer_decimals,
                                     const SheetSeeds& seeds) {
  std::uint32_t state = seeds.start;
  // The number of reseeds sets the page count. Pages count from 1, so page 3 reads reseeds[2].
  return MakePrintJob(
      format, answer_decimals, static_cast<int>(seeds.reseeds.size()), state,
      [&](int page) { return seeds.reseeds[static_cast<std::size_t>(page - 1)]; }, seeds.rules);
}

}  // namespace tally
