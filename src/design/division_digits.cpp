#include "design/division_digits.hpp"

#include <array>
#include <string>

#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The divisor as drawn, and the dividend question that follows it, which
// accepts from the divisor's digit count to 4.
struct DivisorShape {
  std::string_view picture;
  std::string_view dividend_question;
};
constexpr std::array<DivisorShape, 4> kDivisorShapes{{
    {},
    {"  d ", "How many digits in dividend 1, 2, 3, or 4: "},
    {" dd ", "How many digits in dividend 2, 3, or 4: "},
    {"ddd ", "How many digits in dividend 3 or 4: "},
}};
const std::string kDownArrow = Chr(kArrowDown);
constexpr std::string_view kDividend = "/ dddd";

}  // namespace

void SelectDivisionDigits(Console& con, WorksheetFormat& format) {
  Screen& s = con.screen;
  DrawWindow(s, kDigitSampleWindow, kBlue, kCyan);
  // The arrow over the middle letter of the divisor, the bar over the dividend.
  SetColour(s, kBlue, kCyan);
  PrintAt(s, 7, 31, kDownArrow + "  " + " _____");
  PrintAt(s, 8, 30, std::string(kDivisorShapes[3].picture) + std::string(kDividend));

  ClearRegion(s, kQuestionRows);
  AskAt(s, 22, 22, "How many digits in divisor 1, 2 or 3: ");
  format.top_digits = KeyValue(WaitAnswerKey(con, 1, 3));

  const DivisorShape& divisor = kDivisorShapes[static_cast<std::size_t>(format.top_digits)];
  SetColour(s, kBlue, kCyan);
  PrintAt(s, 7, 31, std::string(format.top_digits == 1 ? 11 : 10, ' '));
  PrintAt(s, 7, 37, kDownArrow);
  PrintAt(s, 8, 30, std::string(divisor.picture) + std::string(kDividend));
  SetColour(s, kBlack, kLightGrey);

  ClearRegion(s, kQuestionRows);
  AskAt(s, 22, 22, divisor.dividend_question);
  format.bottom_digits = KeyValue(WaitAnswerKey(con, format.top_digits, 4));
  SetColour(s, kBlack, kLightGrey);
}

}  // namespace tally
