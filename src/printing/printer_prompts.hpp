// The windows that ask the user to ready the printer before the worksheet
// pages and before the answer sheet. They only draw; the callers read the keys.
#pragma once

#include "console/screen.hpp"
#include "design/print_origin.hpp"

namespace tally {

// Window geometry in DrawWindow order; every caller passes top 16, width 25,
// height 6, blue on cyan, and left 3 or 50 by the print origin.
struct PromptWindow {
  int top;
  int left;
  int width;
  int height;
  int fg;
  int bg;
};

PromptWindow PrinterPromptWindow(PrintOrigin print_origin);

void PromptForWorksheets(Screen& screen, const PromptWindow& window);
void PromptForAnswers(Screen& screen, const PromptWindow& window);

}  // namespace tally
