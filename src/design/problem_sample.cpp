/*
 * Draws one sample problem with a letter for each digit, either as whole numbers or with decimals.
 * ShowProblemSample picks a SampleMode by whether dt is 0, gathers the counts in SampleValues and
 * passes both to the drawing function for the type. These functions hold no fixed columns for the
 * numbers; they place them from the mode's column functions. The whole-number sample then waits
 * for a key, while the decimal one returns at once.
 */
#include "design/problem_sample.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "console/keyboard/keys.hpp"
#include "design/design_screen.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Digit counts of the top, middle and bottom numbers, then the decimal places. For a division t is
// the divisor and m the dividend.
struct SampleValues {
  int t, m, b, dt, db;
  int g;  // the most digits of any row
};

// The two modes of the sample differ only in these values; every column
// below is placed from them. Divisions by 2 round down.
struct SampleMode {
  Rect window;
  // One extra column in the addition rule for the decimal point.
  int point_width;                                  // X
  int bar_offset;                                   // Y, of the division bar
  int (*reach)(const SampleValues&);                // K
  int (*addition_col)(const SampleValues&, int k);  // A: Addition, Subtraction
  int (*product_col)(const SampleValues&, int k);   // C: Multiplication
  int (*division_col)(const SampleValues&);         // D
};

// Whole numbers of every type stand right-aligned on one column.
int DigitsOnlyColumn(const SampleValues& v, int) { return 8 + (v.g + 2) / 2 + 26; }

// With g 4 the shared column is 8 + 6 / 2 + 26 = 37, so a 4-digit number fills columns 33 to 36.
const SampleMode kDigitsOnly{
    .window = kDigitSampleWindow,
    .point_width = 0,
    .bar_offset = 4,
    .reach = [](const SampleValues& v) { return v.g; },
    .addition_col = DigitsOnlyColumn,
    .product_col = DigitsOnlyColumn,
    .division_col = [](const SampleValues&) { return 31; },
};
const SampleMode kWithDecimals{
    .window = kDecimalSampleWindow,
    .point_width = 1,
    .bar_offset = 5,
    .reach =
        [](const SampleValues& v) {
          // The most digits of any number, decimals included, plus 3. The middle number is counted
          // with dt, as it has the top number's decimals. With t 2, dt 1, b 3, db 2 and no middle
          // this is 5 + 3 = 8.
          return std::max({v.dt + v.t, v.db + v.b, v.dt + v.m}) + 3;
        },
    .addition_col = [](const SampleValues& v, int k) { return k / 2 - v.dt + 34; },
    .product_col = [](const SampleValues&, int k) { return (k + 20) / 2 + 24; },
    .division_col = [](const SampleValues& v) { return 35 - (v.t + v.m + v.dt + v.db + 4) / 2; },
};

// Division: the bar's and the problem's shift by divisor and dividend digits.
struct DivisionShift {
  int t, m;
  int bar;      // a
  int problem;  // b
};
// Holds each pair of a 1 to 3 digit divisor with a dividend of at least as many digits, up to 4.
constexpr std::array<DivisionShift, 9> kDivisionShifts{{
    {1, 1, 0, 1},
    {1, 2, -1, 0},
    {1, 3, -1, 0},
    {1, 4, -1, 0},
    {2, 2, 0, 0},
    {2, 3, 0, 0},
    {2, 4, -1, -1},
    {3, 3, 0, -1},
    {3, 4, 0, -1},
}};

// A pair outside the table, such as divisor 3 with dividend 2, throws, so the digit counts must be
// settled before a division is drawn.
const DivisionShift& ShiftFor(int t, int m) {
  for (const DivisionShift& shift : kDivisionShifts) {
    if (shift.t == t && shift.m == m) return shift;
  }
  throw std::out_of_range("no division sample for these digits");
}

// A negative count gives an empty text here; Run has no such floor and needs n of 0 or more.
std::string Letters(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), 'd'); }
std::string DecimalText(int places) { return places > 0 ? "." + Letters(places) : ""; }
std::string Run(int n, char ch) { return std::string(static_cast<std::size_t>(n), ch); }

// n digits that end just before column end.
void DigitsBefore(Screen& s, int row, int end, int n) {
  Locate(s, row, end - n, false);
  Print(s, Letters(n));
}

void DrawAdditionRows(Screen& s, const ProblemDigits& d, const SampleValues& v,
                      const SampleMode& mode, int k) {
  // Column a is where the decimal point goes, so whole parts end just before it and the points
  // line up. With t 2, b 2 and dt 1, k is 6 and a is 36: digits in 34 and 35, the point in 36, a
  // decimal in 37, and a rule of 4 from 34.
  const int a = mode.addition_col(v, k);
  const std::string decimals = DecimalText(v.dt);
  auto number_row = [&](int row, int digits) {
    DigitsBefore(s, row, a, digits);
    Print(s, decimals);
  };
  if (v.m > 0) {
    number_row(6, v.t);
    number_row(7, v.m);
  } else {
    // Without a middle number the top one moves down a row, to stand directly above the bottom
    // number.
    number_row(7, v.t);
  }
  PrintAt(s, 8, a - v.g - 2, d.sign);
  number_row(8, v.b);
  PrintAt(s, 9, a - v.g, Run(v.g + v.dt + mode.point_width, '-'));
}

void DrawMultiplicationRows(Screen& s, const ProblemDigits& d, const SampleValues& v,
                            const SampleMode& mode, int k) {
  // Unlike addition, each number is shifted left by its own decimals, so the right ends line up
  // rather than the points. With k 8, c is 38: for dt 1 and db 2 both numbers end in column 38.
  const int c = mode.product_col(v, k);
  DigitsBefore(s, 7, c - v.dt, v.t);
  Print(s, DecimalText(v.dt));
  PrintAt(s, 8, v.dt > 0 ? c - k + 1 : c - v.g - 2, d.sign);
  DigitsBefore(s, 8, c - v.db, v.b);
  Print(s, DecimalText(v.db));
  if (v.dt > 0) {
    // k - 2 is the widest number's digits plus its point. With k 8 and c 38 the rule fills columns
    // 33 to 38.
    PrintAt(s, 9, c - (k - 2) + 1, Run(k - 2, '-'));
  } else {
    PrintAt(s, 9, c - v.g, Run(v.g, '-'));
  }
}

void DrawDivisionRows(Screen& s, const SampleValues& v, const SampleMode& mode) {
  const int col = mode.division_col(v);
  const DivisionShift& shift = ShiftFor(v.t, v.m);
  // One underscore more than the dividend's digits, to cover the blank after the slash. For
  // divisor 2 and dividend 4 without decimals the bar fills columns 34 to 38 and the dividend 35
  // to 38.
  std::string bar = Run(v.m + 1, '_');
  // Decimals lengthen the bar by their count and one for the point.
  if (v.db > 0) bar += Run(v.db + 1, '_');
  PrintAt(s, 7, v.dt + col + mode.bar_offset + shift.bar, bar);
  PrintAt(s, 8, col + shift.problem,
          Letters(v.t) + DecimalText(v.dt) + " / " + Letters(v.m) + DecimalText(v.db));
}

}  // namespace

ProblemDigits DigitsOf(ProblemType type, const WorksheetFormat& f) {
  const bool division = type == ProblemType::kDivision;
  // The dividend is copied to the middle because the division rows and ShiftFor read it there.
  return {type, TypeRow(type).sign, f.top_digits, division ? f.bottom_digits : f.middle_digits,
          f.bottom_digits};
}

std::optional<SampleChoice> ShowProblemSample(Console& con, const ProblemDigits& digits, int dt,
                                              int db) {
  Screen& s = con.screen;
  const bool digits_only = dt == 0;
  const SampleMode& mode = digits_only ? kDigitsOnly : kWithDecimals;
  // The last value compares whole digits only; decimals come in through the mode's functions.
  const SampleValues values{digits.top,
                            digits.middle,
                            digits.bottom,
                            dt,
                            db,
                            std::max({digits.top, digits.middle, digits.bottom})};
  if (digits_only) {
    ClearRegion(s, kQuestionRows);
    DrawWindow(s, mode.window, kBlue, kCyan);
    SetColour(s, kBlack, kLightGrey);
    PrintAt(s, 22, 31, "<Enter> to continue");
    PrintAt(s, 23, 29, "<Esc> to reselect problem");
  } else {
    ClearRegion(s, kDecimalQuestionArea);
    DrawWindow(s, mode.window, kBlue, kCyan);
  }

  SetColour(s, kBlue, kCyan);
  const int k = mode.reach(values);
  if (digits.problem_type == ProblemType::kDivision) {
    DrawDivisionRows(s, values, mode);
  } else if (digits.problem_type == ProblemType::kMultiplication) {
    DrawMultiplicationRows(s, digits, values, mode, k);
  } else {
    DrawAdditionRows(s, digits, values, mode, k);
  }
  if (!digits_only) return std::nullopt;

  const Key key = PollForKey(con, {kKeyEnter, kKeyEsc});
  ClearRegion(s, kQuestionRows);
  return key == kKeyEsc ? SampleChoice::kReselect : SampleChoice::kContinue;
}

}  // namespace tally
