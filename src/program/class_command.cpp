// tallypad --print NAME --class FILE: a sheet of its own for every pupil.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "console/text/cp437.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_sender.hpp"
#include "printing/practice_problems.hpp"
#include "printing/print_job.hpp"
#include "printing/sheet_code.hpp"
#include "program/class_list.hpp"
#include "program/print_command.hpp"
#include "program/print_steps.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;

// Draws a pupil may take before the design counts as giving too few pages
// that differ: far more than any design with a choice of problems needs.
constexpr int kMostDrawsPerPupil = 100;
// Every page of a class has a reseed value of its own, as long as there are.
constexpr std::uint32_t kReseedValues = 1u << 16;

// A page's problems as one number. Pages alike give the same; two pages that
// differ but happen to give the same only cost a redraw.
std::uint64_t PageHash(const ProblemSet& problems, int page) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const OperandTable& table : problems.tables) {
    for (int row = 1; row <= table.nv; ++row) {
      for (int column = 1; column <= table.nh; ++column) {
        const double value = table.At(column, row, page);
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211u;
      }
    }
  }
  return hash;
}

// Every pupil's job: every page from a reseed value of its own, counting on
// from the run's fresh seeds, and a page alike another pupil's drawn again.
// What follows "cannot be printed" when the design cannot give them.
std::variant<std::vector<PrintJob>, std::string> DrawClass(const PrintPlan& plan,
                                                           const std::vector<std::string>& names,
                                                           const FreshSeeds& fresh,
                                                           const std::string& title) {
  const auto pages = static_cast<std::uint32_t>(plan.pages);
  std::uint16_t next_reseed = fresh.first_reseed;
  std::uint32_t reseeds_used = 0;
  std::unordered_set<std::uint64_t> pages_seen;
  std::vector<PrintJob> jobs;
  jobs.reserve(names.size());
  for (const std::string& pupil : names) {
    for (int draw = 1;; ++draw) {
      if (draw > kMostDrawsPerPupil || reseeds_used + pages > kReseedValues) {
        return " for a class of " + std::to_string(names.size()) +
               ": its ranges give too few different pages";
      }
      SheetSeeds seeds{static_cast<std::uint8_t>(fresh.start_state & 0xFF), {}, plan.rules};
      for (std::uint32_t page = 0; page < pages; ++page) seeds.reseeds.push_back(next_reseed++);
      reseeds_used += pages;
      std::optional<PrintJob> job = MakeSheetJob(plan.format, plan.answer_decimals, seeds);
      if (!job) return ": " + std::string(kNoProblemsFault);
      std::vector<std::uint64_t> hashes;
      for (int page = 1; page <= job->page_count; ++page) {
        hashes.push_back(PageHash(job->problems, page));
      }
      bool alike = false;
      for (std::uint64_t hash : hashes) alike = alike || pages_seen.contains(hash);
      if (alike) continue;
      pages_seen.insert(hashes.begin(), hashes.end());
      job->options = plan.options;
      job->title = title;
      job->pupil = pupil;
      jobs.push_back(std::move(*job));
      break;
    }
  }
  return jobs;
}

}  // namespace

int PrintClass(const PrintRequest& request, CommandLineSetup& setup) {
  const auto list = ReadClassList(*request.class_file);
  if (const auto* fault = std::get_if<ClassListFault>(&list)) {
    return fault->misuse ? Misfit(setup, fault->why) : Refuse(setup, fault->why);
  }
  const std::vector<std::string>& names = std::get<std::vector<std::string>>(list);
  auto planned = PlanPrint(request, setup);
  if (const int* status = std::get_if<int>(&planned)) return *status;
  PrintPlan& plan = std::get<PrintPlan>(planned);
  plan.options.header = true;  // the pupil's name stands in the header
  const std::string quoted = QuotedWord(plan.name);
  const std::string cannot = "format " + quoted + " cannot be printed";
  if (auto fault = RulesFault(plan.format, plan.rules))
    return Refuse(setup, cannot + ": " + *fault);

  const auto claimed = ClaimFreshSeeds(setup);
  if (const auto* why = std::get_if<std::string>(&claimed)) {
    return Refuse(setup, "cannot print " + quoted + ": " + *why);
  }
  auto drawn = DrawClass(plan, names, std::get<FreshSeeds>(claimed), request.title);
  if (const auto* why = std::get_if<std::string>(&drawn)) {
    return Refuse(setup, cannot + *why);
  }
  const std::vector<PrintJob>& jobs = std::get<std::vector<PrintJob>>(drawn);

  Printer printer = std::move(setup.printer);
  const SentJob sheets = SendWholeJob(setup, printer, quoted, [&](Printer& to) {
    return SendJobsAsOne(to, jobs, JobSheets::kWorksheets, WorksheetJobTitle(plan.format));
  });
  if (sheets.status != kExitDone) return sheets.status;
  std::vector<std::string> made;
  if (!sheets.made.empty()) made.push_back(sheets.made);
  int status = kExitDone;
  if (request.answer_decimals) {
    // The keys' file goes by the worksheets' name, so that the two are found together.
    if (!sheets.made.empty())
      printer.next_job_name = fs::path(sheets.made).stem().string() + "-keys";
    const SentJob keys =
        SendWholeJob(setup, printer, "the answer sheets of " + quoted, [&](Printer& to) {
          return SendJobsAsOne(to, jobs, JobSheets::kAnswers, AnswerJobTitle(plan.format));
        });
    if (keys.status == kExitFailed) {
      setup.err << "tallypad: the worksheets were printed, their answer sheets were not\n";
    }
    status = keys.status;
    if (!keys.made.empty()) made.push_back(keys.made);
  }
  for (const std::string& path : made) setup.out << path << "\n";
  setup.out << std::flush;
  if (!made.empty() && !setup.out) {
    std::error_code ignored;
    for (const std::string& path : made) fs::remove(path, ignored);  // nobody learns where
    return Refuse(setup, "cannot write to standard output");
  }
  // The codes of the sheets that were printed, so that any can be printed again.
  for (const PrintJob& job : jobs)
    setup.err << "sheet " << SheetCode(job) << "  " << job.pupil << "\n";
  return status;
}

}  // namespace tally
