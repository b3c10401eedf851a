#include "printing/answers.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "console/text/numtext.hpp"
#include "design/operands.hpp"

namespace tally {
namespace {

constexpr int kLineWidth = 80;

// The top-number field's positions before the point: H.
int TopFieldPositions(const WorksheetFormat& f) { return (72 - (f.dt + 1) * f.nh) / f.nh; }

// Twice the wider operand's digits and 2 spare, but no more than lets NH
// answers share an 80-column line (a 4-digit top number with many answer
// decimals at NH 6 would wrap); that still leaves room for every product.
int ProductPositions(const WorksheetFormat& f, int answer_decimals) {
  const int fitting = kLineWidth / f.nh - 1 - answer_decimals;
  return std::min(2 * std::max(f.top_digits, f.bottom_digits) + 2, fitting);
}

constexpr int kQuotientPositions = 6;

// No operand has more than 4 whole digits or 4 decimal places, so each is a
// whole number of ten-thousandths below 10^9, and a product of two stays
// within 64 bits.
constexpr std::int64_t kOperandScale = 10'000;
constexpr double kOperandLimit = 100'000;

// An operand in ten-thousandths. It was read back from its short decimal
// text, so its double is the one nearest that decimal, and scaling it finds
// the decimal again.
std::int64_t OperandUnits(double operand) {
  const double units = std::round(operand * kOperandScale);
  if (!(std::fabs(operand) < kOperandLimit) ||
      units / static_cast<double>(kOperandScale) != operand) {
    throw std::overflow_error("operand is not a decimal of the job");
  }
  return static_cast<std::int64_t>(units);
}

// The positions before the point of the answer picture.
int WholePositions(const WorksheetFormat& f, int answer_decimals) {
  switch (f.problem_type.value()) {
    case ProblemType::kAddition:
    case ProblemType::kSubtraction:
      return TopFieldPositions(f);
    case ProblemType::kMultiplication:
      return ProductPositions(f, answer_decimals);
    case ProblemType::kDivision:
      break;
  }
  return kQuotientPositions;
}

}  // namespace

ExactAnswer ProblemAnswer(const WorksheetFormat& f, const ProblemSet& problems, int column, int row,
                          int page) {
  const std::int64_t first = OperandUnits(problems.tables[0].At(column, row, page));
  const std::int64_t second = OperandUnits(problems.tables[1].At(column, row, page));
  switch (f.problem_type.value()) {
    case ProblemType::kAddition:
      if (!HasMiddle(f)) return {first + second, kOperandScale};
      return {first + second + OperandUnits(problems.tables[2].At(column, row, page)),
              kOperandScale};
    case ProblemType::kSubtraction:
      return {first - second, kOperandScale};
    case ProblemType::kMultiplication:
      return {first * second, kOperandScale * kOperandScale};
    case ProblemType::kDivision:
      break;
  }
  if (first == 0) throw std::domain_error("division by zero");
  // Both in ten-thousandths: the scales cancel. The sign stays on top.
  return first < 0 ? ExactAnswer{-second, -first} : ExactAnswer{second, first};
}

std::string AnswerPicture(const WorksheetFormat& f, int answer_decimals) {
  const int whole = WholePositions(f, answer_decimals);
  return std::string(static_cast<std::size_t>(whole), '#') + "." +
         std::string(static_cast<std::size_t>(answer_decimals), '#');
}

std::string AnswerText(std::string_view picture, const ExactAnswer& answer) {
  return FieldPicture(picture, answer.numerator, answer.denominator);
}

}  // namespace tally
