/*
 * Draws a sample problem in a window, asks for the top digit count and then for the bottom one,
 * and stores both in the format. The top answer picks a row of kTopShapes, which supplies the
 * redrawn sample and the second prompt, or an empty prompt when nothing is left to ask. The
 * pointer sits beside the number being asked for.
 */
#include "design/sub_mul_digits.hpp"

#include <array>
#include <string>

#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The sample and the bottom question by the top digit count; the bottom row
// shows the widest bottom number the top allows.
struct TopShape {
  std::string_view top_row;
  std::string_view bottom_row;  // after the operator sign
  std::string_view underline;
  std::string_view bottom_question;  // empty: not asked, the bottom has 1 digit
};
// Indexed by the digit count itself, so entry 0 is a filler. Top rows and underlines are all 6
// characters and bottom rows 5, leaving one for the sign. The equal widths let a narrower sample
// overwrite the widest one completely.
constexpr std::array<TopShape, 5> kTopShapes{{
    {},
    {"     d", "    d", "     -", ""},
    {"    dd", "   dd", "    --", "Select number of digits for bottom number 1 or 2: "},
    {"   ddd", "  ddd", "   ---", "Select number of digits for bottom number 1, 2 or 3: "},
    {"  dddd", " dddd", "  ----", "Select number of digits for bottom number 1, 2, 3 or 4: "},
}};
constexpr int kSampleCol = 30;

void SampleRow(Screen& s, int row, const std::string& text) {
  SetColour(s, kBlue, kCyan);
  PrintAt(s, row, kSampleCol, text);
}

}  // namespace

void SelectSubMulDigits(Console& con, ProblemType problem_type, WorksheetFormat& format) {
  Screen& s = con.screen;
  const std::string sign(TypeRow(problem_type).sign);
  DrawWindow(s, kDigitSampleWindow, kBlue, kCyan);
  const TopShape& widest = kTopShapes[4];
  SampleRow(s, 7, std::string(widest.top_row) + " " + kRowPointer);
  SampleRow(s, 8, sign + std::string(widest.bottom_row));
  SampleRow(s, 9, std::string(widest.underline));

  ClearRegion(s, kQuestionRows);
  AskAt(s, 22, 15, "Select number of digits for top number 1, 2, 3 or 4: ");
  format.top_digits = KeyValue(WaitAnswerKey(con, 1, 4));

  const TopShape& shape = kTopShapes[static_cast<std::size_t>(format.top_digits)];
  // The trailing blanks overwrite the pointer left here by the first question.
  SampleRow(s, 7, std::string(shape.top_row) + "   ");
  SampleRow(s, 8, sign + std::string(shape.bottom_row) + " " + kRowPointer);
  SampleRow(s, 9, std::string(shape.underline));
  ClearRegion(s, kQuestionRows);
  // Set before the test, so a one-digit top still stores a bottom count.
  format.bottom_digits = 1;
  if (!shape.bottom_question.empty()) {
    AskAt(s, 22, 15, shape.bottom_question);
    // A top of 3 accepts 1 to 3, as its prompt says.
    format.bottom_digits = KeyValue(WaitAnswerKey(con, 1, format.top_digits));
  }
  SetColour(s, kBlack, kLightGrey);
}

}  // namespace tally
