#include "design/number_ranges.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard/keys.hpp"
#include "console/text/numtext.hpp"
#include "design/design_screen.hpp"
#include "design/operands.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

struct RangeRow {
  std::string label;
  int digits;
  std::string min;
  std::string max;
};

// Where the editor's cursor stands: a row, a field position (1 to d over the
// min text, d + 4 to 2d + 3 over the max text) and the character index in
// that text.
struct RangeCursor {
  std::size_t row = 0;
  int position = 1;
  int index = 1;
};

struct RangeEditor {
  std::vector<RangeRow> rows;
  RangeCursor cursor;
  // Rows that passed the last first-digit and min-not-above-max checks.
  std::size_t first_digit_passed = 0;
  std::size_t min_max_passed = 0;
};

// Where one type's numbers of equal digits must keep an order: the max of
// the high row above the min of the low row, and at the end the high row's
// min raised and the low row's max lowered to match.
struct CrossCheck {
  ProblemType problem_type;
  std::size_t high_row;
  std::size_t low_row;
  int lead;  // blanks before and after the message on the status row
  std::string_view message;
  int trail;
};
const std::array<CrossCheck, 2> kCrossChecks{{
    {ProblemType::kSubtraction, 0, 1, 15, "The bottom min must be < the top max (please reselect)",
     7},
    {ProblemType::kDivision, 1, 0, 10,
     "The dividend max must be > than the divisor min (please reselect)", 0},
}};

constexpr int kFirstRangeRow = 7;  // screen row of range row 1
constexpr int kLabelCol = 48;
constexpr int kMinCol = 64;
constexpr int kLabelWidth = 15;  // label and ":" and blanks put the min at kMinCol

const std::string kEnterFinished = std::string(55, ' ') + "<Enter> - finished";
const std::string kZeroFirst = std::string(9, ' ') +
                               "Zero cannot be used in the first position (please reselect)" +
                               std::string(9, ' ');

double Value(const std::string& text) { return TextToNumber(text); }

// Each operand's row, its range from the floor to the ceiling of its digits.
std::vector<RangeRow> StartingRows(ProblemType type, const WorksheetFormat& f) {
  std::vector<RangeRow> rows;
  for (const Operand& operand : Operands(f)) {
    rows.push_back({" " + std::string(operand.label), operand.digits,
                    RangeFloor(operand.digits, type), RangeCeiling(operand.digits)});
  }
  return rows;
}

const CrossCheck* CrossCheckFor(const WorksheetFormat& f) {
  if (f.top_digits != f.bottom_digits) return nullptr;
  for (const CrossCheck& check : kCrossChecks) {
    if (check.problem_type == f.problem_type) return &check;
  }
  return nullptr;
}

void ShowFrame(Screen& s) {
  SetColour(s, kBlue, kCyan);
  PrintAt(s, 4, 55, "(Number ranges)");
  PrintAt(s, 5, 64, "min   max");
  SetColour(s, kBlack, kLightGrey);
  // Longer than the row: its last blanks run on into row 23, which is written next.
  PrintAt(s, 22, 1,
          std::string(27, ' ') + "Use arrow <" + Chr(kArrowDown) + "> <" + Chr(kArrowRight) +
              "> keys to move " + std::string(28, ' '));
  PrintAt(s, 23, 1, std::string(27, ' ') + "Use number keys to modify");
  ShowStatusRow(s, kCyan, kBlue, kEnterFinished);
}

void DrawRows(Screen& s, const RangeEditor& editor) {
  for (std::size_t i = 0; i < editor.rows.size(); ++i) {
    const RangeRow& row = editor.rows[i];
    const int screen_row = kFirstRangeRow + static_cast<int>(i);
    SetColour(s, kBlue, kCyan);
    PrintAt(s, screen_row, kLabelCol,
            row.label + ":" +
                std::string(static_cast<std::size_t>(kLabelWidth) - row.label.size(), ' '));
    SetColour(s, kBlack, kCyan);
    PrintAt(s, screen_row, kMinCol, row.min + " - " + row.max);
  }
}

bool OnMin(const RangeEditor& editor) {
  return editor.cursor.position <= editor.rows[editor.cursor.row].digits;
}

char& CursorChar(RangeEditor& editor) {
  RangeRow& row = editor.rows[editor.cursor.row];
  std::string& text = OnMin(editor) ? row.min : row.max;
  return text[static_cast<std::size_t>(editor.cursor.index - 1)];
}

void DrawHighlight(Screen& s, RangeEditor& editor) {
  SetColour(s, kLightGrey, kRed);
  Locate(s, kFirstRangeRow + static_cast<int>(editor.cursor.row),
         editor.cursor.position + kMinCol - 1, false);
  Print(s, std::string(1, CursorChar(editor)));
}

// Right arrow: along the min text, over " - " to the max text, and from its
// end back to the first min character; never off the row.
void Advance(RangeEditor& editor) {
  RangeCursor& c = editor.cursor;
  const int digits = editor.rows[c.row].digits;
  ++c.position;
  ++c.index;
  if (c.position - 1 == digits) {
    c.position += 3;
    c.index = 1;
  }
  if (c.position - 1 == 2 * digits + 3) {
    c.position = 1;
    c.index = 1;
  }
}

// Rows from the first on that pass, up to the first that fails.
template <typename Passes>
std::size_t RowsPassing(const RangeEditor& editor, Passes passes) {
  std::size_t count = 0;
  while (count < editor.rows.size() && passes(editor.rows[count])) ++count;
  return count;
}

void Edit(Screen& s, RangeEditor& editor, ProblemType problem_type, char digit) {
  CursorChar(editor) = digit;
  editor.first_digit_passed = RowsPassing(editor, [problem_type](const RangeRow& r) {
    return Value(r.min) >= RangeFloorValue(r.digits, problem_type);
  });
  if (editor.first_digit_passed < editor.rows.size()) {
    ShowStatusRow(s, kLightGrey, kRed, kZeroFirst);
    return;
  }
  editor.min_max_passed =
      RowsPassing(editor, [](const RangeRow& r) { return Value(r.max) >= Value(r.min); });
  if (editor.min_max_passed < editor.rows.size()) {
    const std::string& label = editor.rows[editor.min_max_passed].label;
    const std::string lead(static_cast<std::size_t>(80 - static_cast<int>(label.size()) - 41) / 2,
                           ' ');
    ShowStatusRow(s, kLightGrey, kRed,
                  lead + label + " has the min > the max (please reselect)" + lead);
    return;
  }
  ShowStatusRow(s, kCyan, kBlue, kEnterFinished);
  Advance(editor);
}

bool IsEditorKey(Key key) {
  return key.IsDigit() || key == kKeyDown || key == kKeyRight || key == kKeyEnter;
}

void RunEditing(Console& con, RangeEditor& editor, ProblemType problem_type,
                const CrossCheck* cross_check) {
  Screen& s = con.screen;
  ShowFrame(s);
  editor.cursor = {};
  editor.first_digit_passed = editor.min_max_passed = editor.rows.size();
  for (;;) {
    if (cross_check != nullptr && Value(editor.rows[cross_check->high_row].max) <=
                                      Value(editor.rows[cross_check->low_row].min)) {
      editor.min_max_passed = 0;
      ShowStatusRow(s, kLightGrey, kRed,
                    std::string(static_cast<std::size_t>(cross_check->lead), ' ') +
                        std::string(cross_check->message) +
                        std::string(static_cast<std::size_t>(cross_check->trail), ' '));
    }
    DrawRows(s, editor);
    DrawHighlight(s, editor);
    const Key key = PollForKey(con, IsEditorKey);
    if (key == kKeyDown) {
      editor.cursor = {(editor.cursor.row + 1) % editor.rows.size(), 1, 1};
    } else if (key == kKeyRight) {
      Advance(editor);
    } else if (key.IsDigit()) {
      Edit(s, editor, problem_type, key.ch);
    } else if (editor.first_digit_passed == editor.rows.size() &&
               editor.min_max_passed == editor.rows.size()) {
      return;  // Enter, with every row checked
    }
  }
}

}  // namespace

void EditNumberRanges(Console& con, ProblemType problem_type, WorksheetFormat& format) {
  Screen& s = con.screen;
  format.min_text = {};
  format.max_text = {};
  RangeEditor editor;
  editor.rows = StartingRows(problem_type, format);
  const CrossCheck* cross_check = CrossCheckFor(format);
  DrawWindow(s, {.top = 4, .left = 47, .width = 30, .rows_below = 6}, kBlue, kCyan);
  for (;;) {
    RunEditing(con, editor, problem_type, cross_check);
    DrawRows(s, editor);
    SetColour(s, kBlack, kLightGrey);
    PrintAt(s, 22, 26, std::string(40, ' '));
    PrintAt(s, 23, 26, std::string(40, ' '));
    ShowStatusRow(s, kCyan, kBlue,
                  std::string(10, ' ') + "<Escape> - reselect ranges" + std::string(18, ' ') +
                      "<Enter> - continue" + std::string(8, ' '));
    if (PollForKey(con, {kKeyEnter, kKeyEsc}) == kKeyEnter) break;
  }

  for (std::size_t i = 0; i < editor.rows.size(); ++i) {
    format.min_text[i] = editor.rows[i].min;
    format.max_text[i] = editor.rows[i].max;
  }
  if (cross_check != nullptr) {
    // Equal lengths here: the texts order as their numbers do.
    std::string& high_min = format.min_text[cross_check->high_row];
    const std::string& low_min = format.min_text[cross_check->low_row];
    const std::string& high_max = format.max_text[cross_check->high_row];
    std::string& low_max = format.max_text[cross_check->low_row];
    if (Value(high_min) < Value(low_min)) high_min = low_min;
    if (Value(low_max) > Value(high_max)) low_max = high_max;
  }

  ShowStatusRow(s, kCyan, kBlue, "");
  SetColour(s, kBlack, kLightGrey);
  for (int row = 4; row <= 12; ++row) PrintAt(s, row, 47, std::string(32, ' '));
  Locate(s, CursorRow(s), CursorColumn(s), true);
}

}  // namespace tally
