/*
 * Asks how many problems stand across and down, stores both counts in the format and draws them as
 * a miniature grid. SelectPageLayout repeats the whole round until Enter accepts the grid.
 * AskCount hands back only counts within its limits, and the spacing and row tables are indexed by
 * those counts, so the limits and the table sizes must change together.
 */
#include "design/page_layout.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/keyboard/keys.hpp"
#include "console/text/numtext.hpp"
#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Across the miniature page, by nh 3 to 10: blanks before the first sign and
// between signs.
struct AcrossSpacing {
  // Lead, signs and gaps together take at most 25 columns (nh 9: 0 + 9 + 8 * 2), which fits the
  // window when drawn from column 50.
  int lead;
  int gap;
};
// The nh of the first spacing entry: nh 5 reads entry 2, which is lead 2 and gap 4.
constexpr int kFirstAcross = 3;
constexpr std::array<AcrossSpacing, 8> kAcrossSpacing{
    {{5, 6}, {3, 5}, {2, 4}, {2, 3}, {3, 2}, {1, 2}, {0, 2}, {3, 1}}};

// Down the miniature page, by nv 3 to 10: the screen rows with signs.
const std::array<std::vector<int>, 8> kDownRows{{
    {8, 12, 16},
    {8, 11, 14, 17},
    {8, 10, 12, 14, 16},
    {7, 9, 11, 13, 15, 17},
    {6, 8, 10, 12, 14, 16, 18},
    {8, 9, 10, 11, 12, 13, 14, 15},
    {8, 9, 10, 11, 12, 13, 14, 15, 16},
    {7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
}};

constexpr int kQuestionRow = 23;
constexpr int kQuestionCol = 17;
constexpr int kArrowCol = 62;

// A whole number from low to high; any other answer is asked again at the
// same place, with the refused answer wiped.
int AskCount(Console& con, std::string_view text, int low, int high) {
  Screen& s = con.screen;
  for (;;) {
    SetColour(s, kBlack, kLightGrey);
    Locate(s, kQuestionRow, kQuestionCol);
    // The text passed in ends with an open bracket, which is closed here.
    Print(s, std::string(text) + IntItem(low) + "to" + IntItem(high) + ")");
    const double answer = InputNumber(con, " ");
    // The size is checked before rounding, so the conversion to a whole number cannot overflow.
    // The limits apply to the rounded value: 10.4 counts as 10.
    if (std::isfinite(answer) && std::fabs(answer) < 32768.0) {
      const long count = RoundHalfEven(answer);
      if (count >= low && count <= high) return static_cast<int>(count);
    }
    ClearRegion(s, kQuestionRows);
  }
}

}  // namespace

void DrawLayoutPreview(Screen& screen, int nh, std::string_view sign, int lead, int gap,
                       std::span<const int> rows) {
  // Lead and gap must not be negative, as they become unsigned lengths. With nh 3, lead 5 and gap
  // 6 the signs stand in columns 55, 62 and 69.
  std::string line(static_cast<std::size_t>(lead), ' ');
  for (int i = 0; i < nh; ++i) {
    if (i > 0) line += std::string(static_cast<std::size_t>(gap), ' ');
    line += sign;
  }
  SetColour(screen, kBlue, kCyan);
  for (int row : rows) PrintAt(screen, row, 50, line);
}

void SelectPageLayout(Console& con, ProblemType problem_type, WorksheetFormat& format) {
  Screen& s = con.screen;
  const int across_limit = AcrossLimit(format);
  for (;;) {
    ClearRegion(s, kQuestionRows);
    DrawWindow(s, {.top = 4, .left = 48, .width = 29, .rows_below = 15}, kBlue, kCyan);
    PrintAt(s, 5, 50, "--                  ----");
    SetColour(s, kBlack, kCyan);
    PrintAt(s, 10, 51,
            Chr(kArrowLeft) + std::string(21, static_cast<char>(kMiddleDot)) + Chr(kArrowRight));
    format.nh = AskCount(con, "Input number of problems across page (", kMinAcross, across_limit);

    ClearRegion(s, kQuestionRows);
    SetColour(s, kBlack, kCyan);
    // Wipes the across arrow: 21 dots and two heads make 23 columns.
    PrintAt(s, 10, 51, std::string(23, ' '));
    PrintAt(s, 7, kArrowCol, Chr(kArrowUp));
    for (int row = 8; row <= 16; ++row) PrintAt(s, row, kArrowCol, Chr(kMiddleDot));
    PrintAt(s, 17, kArrowCol, Chr(kArrowDown));
    format.nv = AskCount(con, "Input number of problems down page (", kMinDown, kMaxDown);

    ClearRegion(s, kQuestionRows);
    SetColour(s, kBlue, kCyan);
    // The down arrow has to go before the grid is drawn, because signs can stand in its column:
    // with nh 3 the middle one is in column 62.
    for (int row = 7; row <= 17; ++row) PrintAt(s, row, kArrowCol, " ");
    const AcrossSpacing& spacing =
        kAcrossSpacing.at(static_cast<std::size_t>(format.nh - kFirstAcross));
    DrawLayoutPreview(s, format.nh, TypeRow(problem_type).preview_sign, spacing.lead, spacing.gap,
                      kDownRows.at(static_cast<std::size_t>(format.nv - kMinDown)));
    PrintAt(s, 19, 60, "(" + IntItem(format.nh * format.nv) + ")");

    ClearRegion(s, kQuestionRows);
    ShowContinuePrompt(s, 30, "<Esc> to change layout");
    // Esc goes round again; the counts already stored stay in the format until the new answers
    // replace them.
    if (PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter) break;
  }
  ClearRegion(s, kQuestionRows);
}

}  // namespace tally
