/*
 * Turns a format's ranges into finished operands, page by page. PrepareProblemDraw reads the
 * format once; DrawProblem then takes raw values from the caller's random state, redraws while
 * their order is wrong and cuts them to length as text. Results hang on the sequence of draws, so
 * adding, dropping or reordering one changes the sheets replayed from their seeds.
 */
#include "printing/problem_generation.hpp"

#include <string>
#include <utility>

#include "console/text/numtext.hpp"
#include "design/operands.hpp"
#include "printing/practice_problems.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

// Tested in this order; each test that holds multiplies the value.
constexpr std::pair<float, double> kLifts[] = {
    {0.000001f, 1000000}, {0.00001f, 100000}, {0.0001f, 10000},
    {0.001f, 1000},       {0.01f, 100},       {0.1f, 10},
};

double DrawRow(const ProblemDraw& ranges, std::size_t k, std::uint32_t& state) {
  const double r = ProblemRandom(state);
  return LiftRaw(ranges.min[k] + r * (ranges.max[k] - ranges.min[k]));
}

// True while range row 1 must be drawn again.
bool BreaksOrder(ProblemType type, const std::array<double, 3>& raw) {
  // Equal values pass here and in the division test, and raw values are compared, before any
  // cutting.
  if (type == ProblemType::kSubtraction) return raw[0] < raw[1];
  if (type == ProblemType::kDivision) return raw[0] > raw[1];
  return false;
}

}  // namespace

double LiftRaw(double raw) {
  // The limits rise, so the largest factor is tried first: 0.005 meets 0.01 and becomes 0.5, which
  // no later limit catches. In reverse order it would stop at 0.05.
  for (const auto& [limit, factor] : kLifts) {
    if (raw < static_cast<double>(limit)) raw *= factor;
  }
  return raw;
}

double CutOperand(double raw, int digits, int decimals) {
  const std::string text = NumberText(raw);
  // Counts characters, not digits: with 2 digits and 1 decimal, a value of at least 1 keeps the
  // first 5 and a smaller one the first 4. substr takes a shorter text whole.
  const int keep = digits + decimals + (raw < 1 ? 1 : 2);
  return TextToNumber(text.substr(0, static_cast<std::size_t>(keep)));
}

std::array<OperandSource, 3> OperandSources(const WorksheetFormat& f) {
  std::array<OperandSource, 3> sources{};
  const FormatOperands operands = Operands(f);
  for (std::size_t t = 0; t < operands.size(); ++t) {
    const Operand& operand = operands[t];
    // Operand rows count from 0; adding 1 leaves 0 free to mark a table without an operand.
    sources.at(t) = {static_cast<int>(operand.range_row) + 1, operand.digits, operand.decimals};
  }
  return sources;
}

// A row no operand uses is drawn from all the same, as 0 to 0: every problem
// takes three draws.
ProblemDraw PrepareProblemDraw(const WorksheetFormat& format) {
  ProblemDraw draw;
  for (const Operand& operand : Operands(format)) {
    draw.min.at(operand.range_row) = operand.min;
    draw.max.at(operand.range_row) = operand.max;
  }
  draw.sources = OperandSources(format);
  draw.type = format.problem_type.value();
  return draw;
}

std::optional<std::array<double, 3>> DrawProblem(const ProblemDraw& draw, std::uint32_t& state) {
  std::array<double, 3> raw{};
  // Range row 3 is drawn first and row 1 last. Only row 1 is drawn again below, each redraw taking
  // one more step of the state.
  for (std::size_t k = 3; k-- > 0;) raw[k] = DrawRow(draw, k, state);
  for (int redraws = 0; BreaksOrder(draw.type, raw); ++redraws) {
    if (redraws == kMaxRedraws) return std::nullopt;
    raw[0] = DrawRow(draw, 0, state);
  }
  std::array<double, 3> operands{};
  for (std::size_t t = 0; t < 3; ++t) {
    const OperandSource& source = draw.sources[t];
    if (source.range_row == 0) continue;
    operands[t] = CutOperand(raw[static_cast<std::size_t>(source.range_row - 1)], source.digits,
                             source.decimals);
  }
  return operands;
}

std::uint16_t ClockReseed(Clock& clock) {
  return ReseedValue(static_cast<float>(clock.SecondsSinceMidnight()));
}

std::optional<ProblemSet> GenerateProblems(const WorksheetFormat& format, int page_count,
                                           std::uint32_t& random_state, Clock& clock) {
  return GenerateProblems(format, page_count, random_state,
                          [&](int) { return ClockReseed(clock); });
}

std::optional<ProblemSet> GenerateProblems(const WorksheetFormat& format, int page_count,
                                           std::uint32_t& random_state, const PageReseed& reseed,
                                           const ProblemRules& rules) {
  if (rules.Any()) return DrawPracticeProblems(format, page_count, random_state, reseed, rules);
  ProblemSet set = MakeProblemSet(format.nh, format.nv, page_count);
  const ProblemDraw draw = PrepareProblemDraw(format);
  for (int page = 1; page <= page_count; ++page) {
    ReseedProblemRandomWith(random_state, reseed(page));
    for (int row = 1; row <= format.nv; ++row) {
      for (int column = 1; column <= format.nh; ++column) {
        const std::optional<std::array<double, 3>> operands = DrawProblem(draw, random_state);
        // One failed problem discards the whole set, while random_state stays where the draws left
        // it.
        if (!operands) return std::nullopt;
        for (std::size_t t = 0; t < 3; ++t) set.tables[t].At(column, row, page) = (*operands)[t];
      }
    }
  }
  return set;
}

}  // namespace tally
