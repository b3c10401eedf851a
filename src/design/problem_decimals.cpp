/*
 * Asks how many decimal places the operands have and shows the outcome on a sample problem.
 * SelectProblemDecimals picks a question table by problem type, works out each limit from the
 * digit counts and stores each answer in dt or db, as the question's target says. It then has
 * ShowProblemSample draw the result and takes the closing key itself: Esc repeats the whole round,
 * Enter keeps the last answers.
 */
#include "design/problem_decimals.hpp"

#include <array>
#include <span>
#include <string>

#include "console/keyboard/keys.hpp"
#include "console/text/numtext.hpp"
#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

enum class Target { kTop, kBottom };

// One decimal question, asked at row 17 of the question window. A question
// whose text names its limit has no limit item after it.
struct DecimalQuestion {
  int col;
  std::string_view text;
  Target target;
  bool limit_item;
  bool hide_cursor;
};

constexpr std::array<DecimalQuestion, 1> kOneCountQuestions{{
    {19, "Number of decimal places: 1 thru", Target::kTop, true, true},
}};
constexpr std::array<DecimalQuestion, 2> kMultiplicationQuestions{{
    {18, "Number of decimals in top #: 1 thru", Target::kTop, true, false},
    {18, "Number of decimals in bottom #: 1 thru", Target::kBottom, true, false},
}};
constexpr std::array<DecimalQuestion, 2> kDivisionQuestions{{
    {18, "Number of decimals in divisor: 1 thru 2", Target::kTop, false, false},
    {18, "Number of decimals in dividend: 1 thru 3", Target::kBottom, false, false},
}};

// The second question of a type covers the first.
std::span<const DecimalQuestion> QuestionsFor(ProblemType problem_type) {
  switch (problem_type) {
    case ProblemType::kMultiplication:
      return kMultiplicationQuestions;
    case ProblemType::kDivision:
      return kDivisionQuestions;
    case ProblemType::kAddition:
    case ProblemType::kSubtraction:
      break;
  }
  return kOneCountQuestions;
}

}  // namespace

void SelectProblemDecimals(Console& con, const ProblemDigits& digits, int& dt, int& db) {
  Screen& s = con.screen;
  // The limit functions take a WorksheetFormat, so a temporary one carries the digit counts and
  // the type, without which they throw. A multiplication of 2 by 2 digits gets a limit of 4 for
  // both questions, one of 3 by 1 digits a limit of 3.
  WorksheetFormat limits_of;
  limits_of.problem_type = digits.problem_type;
  limits_of.top_digits = digits.top;
  limits_of.middle_digits = digits.middle;
  limits_of.bottom_digits = digits.bottom;
  const std::span<const DecimalQuestion> questions = QuestionsFor(digits.problem_type);
  for (;;) {
    ClearRegion(s, kQuestionRows);
    DrawWindow(s, kDecimalQuestionWindow, kBlue, kCyan);
    SetColour(s, kBlack, kCyan);
    for (const DecimalQuestion& q : questions) {
      const int limit =
          q.target == Target::kTop ? TopDecimalLimit(limits_of) : BottomDecimalLimit(limits_of);
      if (q.hide_cursor) {
        Locate(s, 17, q.col, false);
      } else {
        Locate(s, 17, q.col);
      }
      PrintLine(s, std::string(q.text) + (q.limit_item ? IntItem(limit) : ""));
      const int answer = KeyValue(WaitAnswerKey(con, 1, limit));
      (q.target == Target::kTop ? dt : db) = answer;
    }
    ClearRegion(s, kDecimalQuestionArea);
    DrawWindow(s, kDecimalSampleWindow, kBlue, kCyan);
    ShowContinuePrompt(s, 25, "<Esc> to reselect decimal places");
    SetColour(s, kBlue, kCyan);
    // Answers are asked from 1 up, so dt is not 0 here and the sample takes its path that only
    // draws. It returns without waiting, which leaves the poll below as the one place where Enter
    // or Esc is read.
    ShowProblemSample(con, digits, dt, db);
    if (PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter) break;
  }
  ClearRegion(s, kQuestionRows);
}

}  // namespace tally
