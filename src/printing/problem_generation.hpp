// Random problems for every page of a job, inside the format's ranges,
// digit counts and decimal places.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "console/clock.hpp"
#include "design/worksheet_format.hpp"
#include "printing/problem_rules.hpp"
#include "printing/problem_set.hpp"

namespace tally {

// A problem whose order rule (subtraction top not below bottom, divisor not
// above dividend) still fails after this many redraws has ranges in which it
// cannot hold; a valid design needs a few at most.
inline constexpr int kMaxRedraws = 100000;

// Brings a positive value below 0.1 up between 0.1 and 1 by powers of ten,
// tested against the single-precision limits: a double 0.1 counts as below.
double LiftRaw(double raw);

// Drops the decimals of a raw value past `decimals` through its text form,
// without rounding; a value below 1 keeps digits + decimals - 1 of them.
double CutOperand(double raw, int digits, int decimals);

// Where each table's operand comes from: range row (1-3; 0 when the table
// is not set), its digits and its decimal places.
struct OperandSource {
  int range_row = 0;
  int digits = 0;
  int decimals = 0;
};
std::array<OperandSource, 3> OperandSources(const WorksheetFormat& format);

// What drawing one problem of a format reads, prepared once per job.
struct ProblemDraw {
  std::array<double, 3> min{};
  std::array<double, 3> max{};
  std::array<OperandSource, 3> sources{};
  ProblemType type = ProblemType::kAddition;
};
ProblemDraw PrepareProblemDraw(const WorksheetFormat& format);

// One problem's operands in table order, cut, drawn as a job without rules
// draws it (a table the problem does not use holds 0); nothing when the
// order rule still fails after kMaxRedraws.
std::optional<std::array<double, 3>> DrawProblem(const ProblemDraw& draw, std::uint32_t& state);

// The reseed value (ReseedValue) of each page, asked for as the page begins.
using PageReseed = std::function<std::uint16_t(int page)>;

// The reseed value of the clock's seconds since midnight, taken in single
// precision, as every page of the menus' jobs is reseeded.
std::uint16_t ClockReseed(Clock& clock);

// Every problem of pages 1..page_count, each page first reseeded with the
// value reseed gives it; with rules, problems that keep them
// (practice_problems.hpp). Nothing when a problem reaches kMaxRedraws. The
// format must have passed FormatFault, and the rules RulesFault.
std::optional<ProblemSet> GenerateProblems(const WorksheetFormat& format, int page_count,
                                           std::uint32_t& random_state, const PageReseed& reseed,
                                           const ProblemRules& rules = {});
// The same, each page reseeded from the clock (ClockReseed).
std::optional<ProblemSet> GenerateProblems(const WorksheetFormat& format, int page_count,
                                           std::uint32_t& random_state, Clock& clock);

}  // namespace tally
