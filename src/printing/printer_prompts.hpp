// The windows that ask the user to ready the printer before the worksheet
// pages and before the answer sheet. They only draw; the callers read the keys.
#pragma once

#include "console/screen.hpp"
#include "design/print_origin.hpp"
#include "shell/window.hpp"

namespace tally {

// A prompt's frame and its colours.
struct PromptWindow {
  Rect frame;
  int fg;
  int bg;
};

// The window every prompt of a job is drawn in: blue on cyan, beside the
// Create screens or beside a recalled format's view by the print origin.
PromptWindow PrinterPromptWindow(PrintOrigin print_origin);

void PromptForWorksheets(Screen& screen, const PromptWindow& window);
void PromptForAnswers(Screen& screen, const PromptWindow& window);

}  // namespace tally
