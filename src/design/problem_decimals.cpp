#include "design/problem_decimals.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/numtext.hpp"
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

struct TypeQuestions {
  std::string_view problem_type;
  std::vector<DecimalQuestion> questions;  // the second covers the first
};

const std::array<TypeQuestions, 4> kDecimalQuestions{{
    {kAddition, {{19, "Number of decimal places: 1 thru", Target::kTop, true, true}}},
    {kSubtraction, {{19, "Number of decimal places: 1 thru", Target::kTop, true, true}}},
    {kMultiplication,
     {{18, "Number of decimals in top #: 1 thru", Target::kTop, true, false},
      {18, "Number of decimals in bottom #: 1 thru", Target::kBottom, true, false}}},
    {kDivision,
     {{18, "Number of decimals in divisor: 1 thru 2", Target::kTop, false, false},
      {18, "Number of decimals in dividend: 1 thru 3", Target::kBottom, false, false}}},
}};

const TypeQuestions& QuestionsFor(std::string_view problem_type) {
  for (const TypeQuestions& type : kDecimalQuestions) {
    if (type.problem_type == problem_type) return type;
  }
  throw std::invalid_argument("unknown problem type: " + std::string(problem_type));
}

}  // namespace

void SelectProblemDecimals(Context& ctx, const ProblemDigits& digits, int& dt, int& db) {
  Screen& s = ctx.con.screen;
  WorksheetFormat limits_of;
  limits_of.problem_type = std::string(digits.problem_type);
  limits_of.top_digits = digits.top;
  limits_of.middle_digits = digits.middle;
  limits_of.bottom_digits = digits.bottom;
  const TypeQuestions& type = QuestionsFor(digits.problem_type);
  for (;;) {
    ClearRegion(s, 21, 1, 3, 80);
    DrawWindow(s, 16, 15, 45, 2, kBlue, kCyan);
    SetColour(s, kBlack, kCyan);
    for (const DecimalQuestion& q : type.questions) {
      const int limit =
          q.target == Target::kTop ? TopDecimalLimit(limits_of) : BottomDecimalLimit(limits_of);
      if (q.hide_cursor) {
        Locate(s, 17, q.col, false);
      } else {
        Locate(s, 17, q.col);
      }
      PrintLine(s, std::string(q.text) + (q.limit_item ? IntItem(limit) : ""));
      const int answer = KeyValue(WaitAnswerKey(ctx.con, 1, limit));
      (q.target == Target::kTop ? dt : db) = answer;
    }
    ClearRegion(s, 16, 15, 4, 47);
    DrawWindow(s, 4, 25, 20, 7, kBlue, kCyan);
    ShowContinuePrompt(s, 25, "<Esc> to reselect decimal places");
    SetColour(s, kBlue, kCyan);
    ShowProblemSample(ctx, digits, dt, db);
    if (PollForKey(ctx.con, {kKeyEnter, kKeyEsc}) == kKeyEnter) break;
  }
  ClearRegion(s, 21, 1, 3, 80);
}

}  // namespace tally
