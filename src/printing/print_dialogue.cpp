#include "printing/print_dialogue.hpp"

#include <algorithm>

#include "console/keyboard/keys.hpp"
#include "design/print_origin.hpp"
#include "shell/regions.hpp"
#include "shell/window.hpp"

namespace tally {

bool EnterOrEsc(Console& con) { return PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter; }

void RestorePrintArea(Screen& screen, PrintOrigin print_origin) {
  if (print_origin != PrintOrigin::kRecall) {
    // The prompt window's columns from its top to row 24; the Create
    // sequence's own clearing takes the shadow beside them.
    Rect area = kCreatePromptWindow;
    area.rows_below = kRows - 1 - area.top;
    ClearRegion(screen, area);
    return;
  }
  // Together these remove the recall view's window and the job's windows beside it.
  ClearRegion(screen, {.top = 16, .left = 3, .width = 74, .rows_below = 7});
  ClearRegion(screen, {.top = 8, .left = 4, .width = 28, .rows_below = 8});
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 8, 23);
  Print(screen, std::string(9, static_cast<char>(kFullBlock)));
  Locate(screen, 16, 39);
  Print(screen, std::string(27, static_cast<char>(kFullBlock)));
}

void RefusePrinting(Console& con, std::string_view reason) {
  std::string text = std::string(kRefusalLead) + std::string(reason) + std::string(kRefusalEnd);
  text.resize(std::min<std::size_t>(text.size(), kCols));
  const int lead = (kCols - static_cast<int>(text.size())) / 2;
  ShowHintText(con.screen, kLightGrey, kRed,
               {lead, text, kCols - lead - static_cast<int>(text.size())});
  PollForKey(con, AnyKey);
  BlankHintRow(con.screen);
}

}  // namespace tally
