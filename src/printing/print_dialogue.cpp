#include "printing/print_dialogue.hpp"

#include <algorithm>

#include "console/keys.hpp"
#include "design/print_origin.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr int kFullBlock = 219;

}  // namespace

bool EnterOrEsc(Console& con) { return PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter; }

void RestorePrintArea(Screen& screen, PrintOrigin print_origin) {
  if (print_origin != PrintOrigin::kRecall) {
    ClearRegion(screen, 16, 3, 8, 25);
    return;
  }
  ClearRegion(screen, 16, 3, 7, 74);
  ClearRegion(screen, 8, 4, 8, 28);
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
