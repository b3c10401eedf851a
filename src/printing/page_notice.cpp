/*
 * Both functions only draw: the notice repaints the printer prompt window inside its frame and
 * presents it at once, while the waiting hint leaves presenting to its caller.
 */
#include "printing/page_notice.hpp"

#include "console/text/numtext.hpp"
#include "printing/printer_prompts.hpp"
#include "shell/window.hpp"

namespace tally {

void ShowPageNotice(Console& con, PrintOrigin print_origin, int page) {
  Screen& screen = con.screen;
  // The notice replaces all of the window's inside.
  const Rect window = PrinterPromptWindow(print_origin).frame;
  SetColour(screen, kBlack, kCyan);
  // Starting at top + 1 and blanking width - 2 columns keeps the frame itself standing.
  for (int row = window.top + 1; row < window.BottomRow(); ++row) {
    Locate(screen, row, window.left + 1);
    BlankRun(screen, window.width - 2);
  }
  Locate(screen, window.top + 2, window.left + 5);
  Print(screen, "Downloading to");
  Locate(screen, window.top + 3, window.left + 5);
  Print(screen, "   printer    ");
  Locate(screen, window.top + 4, window.left + 5);
  Print(screen, "   Page ");
  SetColour(screen, kBlue, kCyan);
  Print(screen, IntText(page));
  Present(con);
}

void ShowWaitingForPrinter(Screen& screen) {
  // 30 + 19 + 31 columns fill the 80-column row.
  ShowHintText(screen, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
}

}  // namespace tally
