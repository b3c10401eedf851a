#include "printing/answers.hpp"

#include <algorithm>

#include "console/numtext.hpp"

namespace tally {
namespace {

constexpr int kLineWidth = 80;

// The top-number field's positions before the point: H.
int TopFieldPositions(const WorksheetFormat& f, int) { return (72 - (f.dt + 1) * f.nh) / f.nh; }

// Twice the wider operand's digits and 2 spare, but no more than lets NH
// answers share an 80-column line (a 4-digit top number with many answer
// decimals at NH 6 would wrap); that still leaves room for every product.
int ProductPositions(const WorksheetFormat& f, int answer_decimals) {
  const int fitting = kLineWidth / f.nh - 1 - answer_decimals;
  return std::min(2 * std::max(f.top_digits, f.bottom_digits) + 2, fitting);
}

int QuotientPositions(const WorksheetFormat&, int) { return 6; }

// The positions before the point of the answer picture, by type.
struct AnswerPictureRule {
  std::string_view type;
  int (*whole_positions)(const WorksheetFormat&, int answer_decimals);
};
constexpr AnswerPictureRule kAnswerPictures[] = {
    {kAddition, TopFieldPositions},
    {kSubtraction, TopFieldPositions},
    {kMultiplication, ProductPositions},
    {kDivision, QuotientPositions},
};

}  // namespace

double ProblemAnswer(const WorksheetFormat& f, const ProblemSet& problems, int column, int row,
                     int page) {
  const double first = problems.tables[0].At(column, row, page);
  const double second = problems.tables[1].At(column, row, page);
  const std::string_view op = OperatorText(f.problem_type);
  if (op == "+") {
    if (f.middle_digits == 0) return first + second;
    return first + second + problems.tables[2].At(column, row, page);
  }
  if (op == "-") return first - second;
  if (op == "x") return first * second;
  return second / first;
}

std::string AnswerPicture(const WorksheetFormat& f, int answer_decimals) {
  const AnswerPictureRule* rule = nullptr;
  for (const AnswerPictureRule& r : kAnswerPictures) {
    if (r.type == f.problem_type) rule = &r;
  }
  const int whole = rule ? rule->whole_positions(f, answer_decimals) : 0;
  return std::string(static_cast<std::size_t>(whole), '#') + "." +
         std::string(static_cast<std::size_t>(answer_decimals), '#');
}

std::string AnswerText(std::string_view picture, double answer) {
  return FieldPicture(picture, TextToNumber(NumberText(answer)));
}

}  // namespace tally
