/*
 * Draws the printer prompts from tables of lines whose positions are relative to the window's
 * frame, so one table serves every print origin. Each prompt draws its window first and prints
 * over it; PrintAt sets no colour, so SetColour has to come before the lines it is meant for.
 */
#include "printing/printer_prompts.hpp"

#include <string_view>

#include "shell/window.hpp"

namespace tally {
namespace {

struct PromptLine {
  int row;  // offsets from the window's top and left
  int col;
  std::string_view text;
};

constexpr PromptLine kWorksheetLines[] = {
    {1, 3, "To print worksheets"},
    {3, 3, "Set to top of form"},
    {4, 4, "<Enter> to print"},
    {5, 4, "<Esc> to exit"},
};
// Stands apart from kWorksheetLines because it is printed in another colour; it fills row 2, which
// that table leaves free.
constexpr PromptLine kTurnOnPrinter{2, 4, "*TURN ON PRINTER*"};

// clang-format off
constexpr PromptLine kAnswerLines[] = {
    {1, 4, "To print answers"},
    {2, 4, "Set to top of form"},
    {4, 4, "<Enter> to print"},
    {5, 4, "<Esc> to exit"},
    {3, 4, "                 "},
};
// clang-format on

void PrintAt(Screen& screen, const PromptWindow& w, const PromptLine& line) {
  Locate(screen, w.frame.top + line.row, w.frame.left + line.col);
  Print(screen, line.text);
}

}  // namespace

PromptWindow PrinterPromptWindow(PrintOrigin print_origin) {
  return {OriginRow(print_origin).prompt_window, kBlue, kCyan};
}

void PromptForWorksheets(Screen& screen, const PromptWindow& w) {
  DrawWindow(screen, w.frame, w.fg, w.bg);
  SetColour(screen, kBlack, w.bg);
  for (const PromptLine& line : kWorksheetLines) PrintAt(screen, w, line);
  SetColour(screen, kRed, w.bg);
  PrintAt(screen, w, kTurnOnPrinter);
}

void PromptForAnswers(Screen& screen, const PromptWindow& w) {
  DrawWindow(screen, w.frame, w.fg, w.bg);
  SetColour(screen, kBlack, kCyan);  // cyan whatever the background asked for
  // Lines go out in table order, so the blanks for row 3 are printed last.
  for (const PromptLine& line : kAnswerLines) PrintAt(screen, w, line);
}

}  // namespace tally
