#include "design/create_worksheet.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "console/keys.hpp"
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

constexpr int kCreateOrigin = 1;

// Each type's digit step and the counts it starts from on every entry.
struct DesignType {
  std::string_view problem_type;
  int top, middle, bottom;
  void (*select_digits)(Context&, WorksheetFormat&);
};
constexpr std::array<DesignType, 4> kDesignTypes{{
    {kAddition, 1, 1, 1, SelectAdditionDigits},
    {kSubtraction, 1, 0, 1, SelectSubMulDigits},
    {kMultiplication, 1, 0, 1, SelectSubMulDigits},
    {kDivision, 2, 0, 4, SelectDivisionDigits},
}};

const DesignType& DesignTypeFor(std::string_view problem_type) {
  for (const DesignType& type : kDesignTypes) {
    if (type.problem_type == problem_type) return type;
  }
  throw std::invalid_argument("unknown problem type: " + std::string(problem_type));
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

void CreateWorksheet(Context& ctx, std::string_view problem_type, const DesignActions& actions) {
  Screen& s = ctx.con.screen;
  const DesignType& type = DesignTypeFor(problem_type);
  SelectTextMode(s);
  SetColour(s, kBlack, kLightGrey);

  WorksheetFormat format;
  format.problem_type = std::string(type.problem_type);
  do {
    format.top_digits = type.top;
    format.middle_digits = type.middle;
    format.bottom_digits = type.bottom;
    type.select_digits(ctx, format);
  } while (ShowProblemSample(ctx, DigitsOf(format), 0, 0) == SampleChoice::kReselect);

  EditNumberRanges(ctx, format);
  SelectProblemDecimals(ctx, DigitsOf(format), format.dt, format.db);
  SelectPageLayout(ctx, format);

  for (;;) {
    ShowActionLine(s);
    const Key key = PollForKey(ctx.con, {kKeyEnter, kKeyEsc, kKeyF10});
    if (key == kKeyF10) {
      SetColour(s, kBlack, kLightGrey);
      if (actions.save_format != nullptr) actions.save_format(ctx, format);
      continue;
    }
    if (key == kKeyEnter) {
      ClearRegion(s, 21, 1, 3, 80);
      const int answer_decimals = SelectAnswerDecimals(ctx, format, kCreateOrigin);
      if (actions.prepare_problems != nullptr) {
        actions.prepare_problems(ctx, format, answer_decimals, kCreateOrigin);
      }
    }
    break;
  }
  SetColour(s, kBlack, kLightGrey);
  ClearRegion(s, 4, 25, 19, 55);
  ShowKeyHints(s);
}

}  // namespace tally
