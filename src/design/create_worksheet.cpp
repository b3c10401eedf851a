/*
 * Takes one worksheet format through its questions in a fixed order, each step filling in fields
 * that later steps read. Digits and sample repeat until the sample is accepted; ranges, decimals
 * and layout follow once each. The closing loop then saves, prints or leaves through the given
 * actions.
 */
#include "design/create_worksheet.hpp"

#include <string>

#include "console/keyboard/keys.hpp"
#include "design/addition_digits.hpp"
#include "design/answer_decimals.hpp"
#include "design/design_screen.hpp"
#include "design/division_digits.hpp"
#include "design/number_ranges.hpp"
#include "design/page_layout.hpp"
#include "design/problem_decimals.hpp"
#include "design/problem_sample.hpp"
#include "design/sub_mul_digits.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

void SelectDigits(Console& con, ProblemType problem_type, WorksheetFormat& format) {
  switch (problem_type) {
    case ProblemType::kAddition:
      SelectAdditionDigits(con, format);
      return;
    case ProblemType::kSubtraction:
    case ProblemType::kMultiplication:
      SelectSubMulDigits(con, problem_type, format);
      return;
    case ProblemType::kDivision:
      SelectDivisionDigits(con, format);
      return;
  }
}

void ShowActionLine(Screen& s) {
  ShowHintText(s, kCyan, kBlue, {2, std::string("<Esc> to exit"), 12});
  SetColour(s, kLightGrey, kRed);
  Print(s, " F10 to save format ");
  SetColour(s, kCyan, kBlue);
  BlankRun(s, 10);
  Print(s, "<Enter> to continue");
  BlankRun(s, 2);
}

}  // namespace

void CreateWorksheet(Context& ctx, ProblemType problem_type, const DesignActions& actions) {
  Screen& s = ctx.con.screen;
  const ProblemTypeRow& type = TypeRow(problem_type);
  SelectTextMode(s);
  SetColour(s, kBlack, kLightGrey);

  // Lives only for this call: the actions get it by reference, and Esc drops whatever F10 has not
  // handed on.
  WorksheetFormat format;
  format.problem_type = problem_type;
  do {
    // Set afresh on each pass, so a reselect starts from the type's own digits: a middle number
    // left out with "x" (0 digits) comes back.
    format.top_digits = type.start_top_digits;
    format.middle_digits = type.start_middle_digits;
    format.bottom_digits = type.start_bottom_digits;
    SelectDigits(ctx.con, problem_type, format);
  } while (ShowProblemSample(ctx.con, DigitsOf(problem_type, format), 0, 0) ==
           SampleChoice::kReselect);

  // The digits must be final here, as the range texts are built to their lengths.
  EditNumberRanges(ctx.con, problem_type, format);
  SelectProblemDecimals(ctx.con, DigitsOf(problem_type, format), format.dt, format.db);
  SelectPageLayout(ctx.con, problem_type, format);

  for (;;) {
    ShowActionLine(s);
    const Key key = PollForKey(ctx.con, {kKeyEnter, kKeyEsc, kKeyF10});
    if (key == kKeyF10) {
      SetColour(s, kBlack, kLightGrey);
      if (actions.save_format != nullptr) actions.save_format(ctx, format);
      // Back to the action line, so a format can be saved and then still printed.
      continue;
    }
    if (key == kKeyEnter) {
      ClearRegion(s, kQuestionRows);
      const int answer_decimals = SelectAnswerDecimals(ctx.con, format, PrintOrigin::kCreate);
      if (actions.prepare_problems != nullptr) {
        actions.prepare_problems(ctx, format, answer_decimals, PrintOrigin::kCreate);
      }
    }
    break;
  }
  SetColour(s, kBlack, kLightGrey);
  // Rows 4 to 23, columns 25 to 79, which take in the sample and range windows.
  ClearRegion(s, {.top = 4, .left = 25, .width = 55, .rows_below = 19});
  ShowKeyHints(s);
}

}  // namespace tally
