#include "formats/view_format.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/text/numtext.hpp"
#include "design/answer_decimals.hpp"
#include "design/operands.hpp"
#include "design/print_origin.hpp"
#include "printing/format_fault.hpp"
#include "printing/prepare_problems.hpp"
#include "printing/print_dialogue.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr ErrorBoxSet kSet = ErrorBoxSet::kFormatSet;
constexpr int kTop = 8;
constexpr int kLeft = 5;
constexpr int kWidth = 25;
constexpr int kLastInside = kLeft + kWidth - 2;  // the record is trusted: nothing crosses the frame

constexpr int kFirstRangeRow = 16;  // a Division's labels stand above its ranges

// Worksheets from the saved format, as at the end of a design but from the
// recall screens. A format edited by hand may hold values no design has: it
// is refused before the answer question, whose limit could otherwise be 0.
void PrintFromView(Context& ctx, const WorksheetFormat& format) {
  ShowHintText(ctx.con.screen, kBlack, kBlue, {80});
  if (const auto fault = FormatFault(format)) {
    RefusePrinting(ctx.con, *fault);
    // As a job left at its prompt: the view goes, the recall windows stay whole.
    RestorePrintArea(ctx.con.screen, PrintOrigin::kRecall);
    return;
  }
  const int answer_decimals = SelectAnswerDecimals(ctx.con, format, PrintOrigin::kRecall);
  PrepareProblems(ctx, format, answer_decimals, PrintOrigin::kRecall);
}

void PutInside(Screen& s, int row, int col, std::string_view text) {
  col = std::max(col, kLeft + 1);
  if (col > kLastInside) return;
  Locate(s, row, col);
  Print(s, text.substr(0, static_cast<std::size_t>(kLastInside - col + 1)));
}

std::string Suffix(int decimals) {
  return "." + std::string(static_cast<std::size_t>(std::clamp(decimals, 0, kWidth)), '0');
}

// The first record that is the chosen one; false when a statement was
// dropped in a box or no record is.
bool ReadChosen(Context& ctx, const FormatChoice& choice, WorksheetFormat& chosen) {
  if (!GuardedStep(ctx, kSet, [&] {
        return OpenFile(ctx.con.files, kMainChannel, kFormatFileName, FileMode::kInput);
      })) {
    return false;
  }
  WorksheetFormat record;
  for (long place = 0;; ++place) {
    const RecordRead read = ReadNextFormat(ctx, kSet, kMainChannel, record);
    if (read != RecordRead::kRecord) return false;
    if (IsChosenRecord(choice, place, record)) break;
  }
  chosen = record;
  return GuardedStep(ctx, kSet, [&] { return CloseFile(ctx.con.files, kMainChannel); });
}

void DrawFormat(Screen& s, const WorksheetFormat& f) {
  DrawWindow(s, {.top = kTop, .left = kLeft, .width = kWidth, .rows_below = 11}, kBlue, kCyan);
  ShowHintText(s, kCyan, kBlue, {25, 25, 13, std::string("<Esc> to exit"), 4});
  SetColour(s, kLightGrey, kRed);
  Locate(s, kRows, 26);
  Print(s, " F10 to print worksheets ");
  SetColour(s, kBlack, kCyan);
  PutInside(s, 14, 14, "Ranges");
  const std::string_view type = RecordTypeWord(f).substr(0, kLastInside - kLeft);
  const auto half = static_cast<double>(type.size() / 2);
  PutInside(s, 9, static_cast<int>(RoundHalfEven(kLeft + kWidth / 2.0 - half)), type);
  PutInside(s, 11, 7, "Problems horiz.: " + IntItem(f.nh));
  PutInside(s, 12, 7, "Problems vert. : " + IntItem(f.nv));

  if (!f.problem_type) return;  // no layout for a type we do not know
  const bool labelled = f.problem_type == ProblemType::kDivision;
  int screen_row = labelled ? kFirstRangeRow - 1 : kFirstRangeRow;
  for (const Operand& operand : Operands(f)) {
    if (labelled) {
      // Room for two labelled ranges only; no valid Division has a middle number.
      if (operand.role == OperandRole::kMiddle) continue;
      SetColour(s, kBlue, kCyan);
      PutInside(s, screen_row++, 7, operand.label);
    }
    const std::string suffix = Suffix(operand.decimals);
    SetColour(s, kBlack, kCyan);
    PutInside(s, screen_row++, 6,
              " " + f.min_text[operand.range_row] + suffix + " - " + f.max_text[operand.range_row] +
                  suffix);
  }
}

void CloseView(Screen& s) {
  ClearRegion(s, {.top = 8, .left = 5, .width = 27, .rows_below = 14});
  // The shadows of the Worksheets and Formats menus ran under the window.
  SetColour(s, kBlack, kLightGrey);
  Locate(s, 7, 10);
  Print(s, std::string(10, static_cast<char>(kFullBlock)));
  Locate(s, 8, 23);
  Print(s, std::string(13, static_cast<char>(kFullBlock)));
}

}  // namespace

void ViewFormat(Context& ctx, const FormatChoice& choice) {
  WorksheetFormat format;
  if (ReadChosen(ctx, choice, format)) {
    DrawFormat(ctx.con.screen, format);
    if (PollForKey(ctx.con, {kKeyEsc, kKeyF10}) == kKeyF10) {
      // The screen is left as the printing leaves it; the item menu redraws itself.
      PrintFromView(ctx, format);
    } else {
      CloseView(ctx.con.screen);
    }
  }
  Guarded(ctx, kSet, [&] { return CloseAll(ctx.con.files); });
}

}  // namespace tally
