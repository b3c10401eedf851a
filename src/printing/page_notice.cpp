#include "printing/page_notice.hpp"

#include "console/numtext.hpp"
#include "shell/window.hpp"

namespace tally {

void ShowPageNotice(Console& con, PrintOrigin print_origin, int page) {
  Screen& screen = con.screen;
  const int b = OriginRow(print_origin).prompt_left;
  SetColour(screen, kBlack, kCyan);
  for (int row = 17; row <= 21; ++row) {
    Locate(screen, row, b + 1);
    BlankRun(screen, 23);
  }
  Locate(screen, 18, b + 5);
  Print(screen, "Downloading to");
  Locate(screen, 19, b + 5);
  Print(screen, "   printer    ");
  Locate(screen, 20, b + 5);
  Print(screen, "   Page ");
  SetColour(screen, kBlue, kCyan);
  Print(screen, IntText(page));
  Present(con);
}

void ShowWaitingForPrinter(Screen& screen) {
  ShowHintText(screen, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
}

}  // namespace tally
