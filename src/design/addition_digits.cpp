/*
 * Asks how many digits each number of an addition has, while a sample sum above the questions
 * follows the answers. The sample has the top number on row 6, the middle on 7, the bottom on 8
 * and the underline on 9, and a pointer moves down it with the questions. The top and middle
 * answers go into the format first, and the sample is then redrawn from them. The order matters,
 * as the second redraw also needs top_digits from the first question.
 */
#include "design/addition_digits.hpp"

#include <array>
#include <string>

#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// One d per digit, six wide so that the digits of every row end in one column.
constexpr std::array<std::string_view, 5> kDigitPictures{"", "     d", "    dd", "   ddd",
                                                         "  dddd"};
// The bottom row and the underline always show the widest bottom number.
constexpr std::string_view kBottomRow = "+ dddd";
constexpr std::string_view kUnderline = "  ----";
constexpr int kSampleCol = 31;
constexpr int kQuestionCol = 13;

std::string Picture(int digits) {
  return std::string(kDigitPictures[static_cast<std::size_t>(digits)]);
}

void SampleRow(Screen& s, int row, const std::string& text) {
  SetColour(s, kBlue, kCyan);
  PrintAt(s, row, kSampleCol, text);
}

int AskDigits(Console& con, std::string_view question) {
  AskAt(con.screen, 22, kQuestionCol, question);
  return KeyValue(WaitAnswerKey(con, 1, 4));
}

}  // namespace

void SelectAdditionDigits(Console& con, WorksheetFormat& format) {
  Screen& s = con.screen;
  SetColour(s, kBlack, kLightGrey);
  DrawWindow(s, kDigitSampleWindow, kBlue, kCyan);
  SampleRow(s, 6, Picture(4) + " " + kRowPointer);
  SampleRow(s, 7, Picture(4));
  SampleRow(s, 8, std::string(kBottomRow));
  SampleRow(s, 9, std::string(kUnderline));

  ClearRegion(s, kQuestionRows);
  format.top_digits = AskDigits(con, "Select number of digits for top number 1, 2, 3 or 4: ");

  // The three blanks wipe the pointer: six picture columns, one blank and two pointer characters
  // make nine.
  SampleRow(s, 6, Picture(format.top_digits) + "   ");
  SampleRow(s, 7, Picture(4) + " " + kRowPointer);
  SampleRow(s, 8, std::string(kBottomRow));
  SampleRow(s, 9, std::string(kUnderline));
  SetColour(s, kBlack, kLightGrey);
  PrintAt(s, 22, kQuestionCol, "Select number of digits for middle number 1, 2, 3 or 4");
  AskAt(s, 23, kQuestionCol, "         Enter x to omit the middle number: ");
  const Key middle = WaitAnswerKey(con, 1, 4, 'x');

  if (middle == Key{'x'}) {
    format.middle_digits = 0;
    // The top number moves down into the middle row.
    SampleRow(s, 7, Picture(format.top_digits) + "   ");
    SampleRow(s, 8, std::string(kBottomRow) + " " + kRowPointer);
    SampleRow(s, 9, std::string(kUnderline));
    // Row 6 lost its pointer after the first answer, so six blanks are enough to empty it.
    SampleRow(s, 6, std::string(6, ' '));
    SetColour(s, kBlack, kLightGrey);
    PrintAt(s, 23, kQuestionCol, std::string(54, ' '));
  } else {
    format.middle_digits = KeyValue(middle);
    SampleRow(s, 6, Picture(format.top_digits) + " ");
    SampleRow(s, 7, Picture(format.middle_digits) + "   ");
    SampleRow(s, 8, std::string(kBottomRow) + " " + kRowPointer);
    SampleRow(s, 9, std::string(kUnderline));
    SetColour(s, kBlack, kLightGrey);
    PrintAt(s, 23, kQuestionCol, std::string(52, ' '));
  }

  // Row 22 still holds the middle question; this one starts in the same column and is two
  // characters longer, so it covers it.
  format.bottom_digits = AskDigits(con, "Select number of digits for bottom number 1, 2, 3 or 4: ");
  ClearRegion(s, kQuestionRows);
  SetColour(s, kBlack, kLightGrey);
}

}  // namespace tally
