/*
 * Two key waits in one loop: the first takes a digit from 1 to the format's limit, the second
 * returns it on Enter or, on Esc, goes round to draw the window and ask again.
 */
#include "design/answer_decimals.hpp"

#include <string>

#include "console/keyboard/keys.hpp"
#include "console/text/numtext.hpp"
#include "design/design_screen.hpp"
#include "design/print_origin.hpp"
#include "shell/window.hpp"

namespace tally {

int SelectAnswerDecimals(Console& con, const WorksheetFormat& format, PrintOrigin print_origin) {
  Screen& s = con.screen;
  const AnswerWindowPlace place = OriginRow(print_origin).answer_window;
  ShowHintText(s, kBlack, kBlue, {kCols});
  const int limit = AnswerDecimalLimit(format);
  for (;;) {
    ClearRegion(s, kQuestionRows);
    DrawWindow(s, {.top = place.top, .left = place.left, .width = 43, .rows_below = 2}, kBlue,
               kCyan);
    SetColour(s, kBlack, kCyan);
    Locate(s, place.top + 1, place.left + 2);
    // IntItem brings its own blanks, so "thru" ends without one: a limit of 3 reads "thru 3 ".
    PrintLine(s, "Number of decimals in answer: 1 thru" + IntItem(limit));
    const int answer = KeyValue(WaitAnswerKey(con, 1, limit));
    // Two columns and two rows more than the window, to take its shadow away too.
    ClearRegion(s, {.top = place.top, .left = place.left, .width = 45, .rows_below = 4});
    ShowContinuePrompt(s, 25, "<Esc> to reselect decimal places");
    if (PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter) {
      ClearRegion(s, kQuestionRows);
      return answer;
    }
  }
}

}  // namespace tally
