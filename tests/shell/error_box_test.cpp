/*
 * Checks what the user sees and what becomes of an operation when it fails inside Guarded. A fake
 * operation fails a set number of times, the harness feeds scripted keys, and the tests then
 * compare the screen, the number of calls and the abort flag in the context. One table drives the
 * boxes that each set expects; a second drives the unanticipated box, whose Esc ends the program.
 * Further tests cover the reason shown on row 25, extended keys and the numbers given to
 * exceptions. The desktop is covered with a pattern first, so that each changed cell shows.
 */
#include "shell/error_box.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/program_end.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::RunHasColours;

// More failures than any script here has keys, so such an operation never goes through.
constexpr int kAlways = 1000;

// Fails with its condition the first `failures` times it runs, then goes through.
struct FakeOp {
  Condition number;
  int failures;
  int calls = 0;
  // The function holds a pointer to this object, so the FakeOp has to outlive it. With `failures`
  // at 2 the first two calls give the condition and the third gives kNone; `calls` then stands at
  // 3.
  std::function<Condition()> Fn() {
    return [this] { return ++calls <= failures ? number : Condition::kNone; };
  }
};

// The offsets count from the frame: row 0 is the top border and column 1 the first cell inside the
// left border. In a box at row 16, column 3, the line {1, 4} begins at row 17, column 7.
struct Line {
  int row;
  int col;
  std::string text;
};

// What Esc leaves of the box; Esc always drops the operation.
enum class EscBox { kErased, kStays };
// What any other key does.
enum class Other { kEraseRetry, kPromptRetry, kEraseSkip, kIgnored };

// One row of the table: a set and a condition, the box they must give, and what Esc and any other
// key do to it.
struct BoxCase {
  std::string name;
  ErrorBoxSet set;
  int number;  // the condition's number
  // `width` counts the columns of the frame, but `height` is the distance from the top border to
  // the bottom one. A box with top 16 and height 6 takes rows 16 to 22, seven rows, and its shadow
  // takes row 23.
  int left, top, width, height;
  std::vector<Line> lines;
  EscBox esc_box;
  ErrorAbortFlag esc_flag;
  Other other;
};

// These lists have to stand above kBoxCases, which copies them: the variables of one file are set
// up from top to bottom, so a list further down would still be empty.
const std::vector<Line> kPrinter = {{1, 4, "PRINTER NOT READY"},
                                    {2, 5, "Correct problem"},
                                    {3, 4, "and press any key"},
                                    {4, 7, "to continue"},
                                    {5, 6, "<Esc> to exit"}};
// Differs from kPrinter only in the two blanks of "to  continue", which are part of the expected
// text.
const std::vector<Line> kListPrinter = {{1, 4, "PRINTER NOT READY"},
                                        {2, 5, "Correct problem"},
                                        {3, 4, "and press any key"},
                                        {4, 7, "to  continue"},
                                        {5, 6, "<Esc> to exit"}};
const std::vector<Line> kToolPrinter = {
    {1, 4, "PRINTER NOT READY"}, {2, 6, "Press any key"}, {3, 7, "to continue"}};
const std::vector<Line> kProtectedOrFull = {{1, 3, "Disk is write protected or full"},
                                            {2, 5, "Correct problem then press"},
                                            {3, 8, "any key to continue."},
                                            {4, 12, "<Esc> to exit"}};
// Has nothing on row 1, and ExpectBox then demands that this row is blank.
const std::vector<Line> kDevice = {{2, 9, "Device unavailable"},
                                   {3, 6, "Press any key to continue"}};
// The second line has 36 characters and starts in column 2, so it needs 37 cells inside the frame.
// The usual width of 37 has only 35, which is why the cases with this text are 40 wide.
const std::vector<Line> kDesignDoor = {{1, 2, "The disk-drive door is open or no"},
                                       {2, 2, "disk is in the drive.Correct problem"},
                                       {3, 2, "then press any key to continue"},
                                       {4, 13, "<Esc> to exit"}};
const std::vector<Line> kNotFound = {{1, 11, "File not found"},
                                     {2, 5, "Correct problem then press"},
                                     {3, 8, "any key to continue."},
                                     {4, 12, "<Esc> to exit"}};
const std::vector<Line> kOntoItself = {{1, 3, "You are trying to write a file"},
                                       {2, 3, "to itself. Load or backup must"},
                                       {3, 3, "be between different drives."},
                                       {4, 12, "<Esc> to exit"}};
const std::vector<Line> kToolDoor = {{1, 2, "The disk-drive door is open or no"},
                                     {2, 2, "disk is in drive. Correct problem"},
                                     {3, 2, "then press any key to continue."},
                                     {4, 12, "<Esc> to exit"}};
// The same words as kToolDoor, with the last line one column further right.
const std::vector<Line> kFormatDoor = {{1, 2, "The disk-drive door is open or no"},
                                       {2, 2, "disk is in drive. Correct problem"},
                                       {3, 2, "then press any key to continue."},
                                       {4, 13, "<Esc> to exit"}};
const std::vector<Line> kFull = {{1, 12, "Disk is full"},
                                 {2, 5, "Correct problem then press"},
                                 {3, 8, "any key to continue."},
                                 {4, 11, "<Esc> to exit"}};
// Here "any key to continue" has no full stop and starts one column further right than in kFull.
const std::vector<Line> kProtected = {{1, 7, "Disk is write protected"},
                                      {2, 5, "Correct problem then press"},
                                      {3, 9, "any key to continue"},
                                      {4, 11, "<Esc> to exit"}};

using enum ErrorBoxSet;
using enum ErrorAbortFlag;
using enum EscBox;
using enum Other;

// clang-format off
const std::vector<BoxCase> kBoxCases = {
    // name          set              n   left top  w   h  lines             Esc    flag             other key
    {"Design25",     kDesignSet,      25,  3, 16, 25, 6, kPrinter,         kStays,  kDropped,        kPromptRetry},
    {"Design27",     kDesignSet,      27,  3, 16, 25, 6, kPrinter,         kStays,  kDropped,        kPromptRetry},
    {"Design61",     kDesignSet,      61,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"Design70",     kDesignSet,      70,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"Design68",     kDesignSet,      68,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Design71",     kDesignSet,      71,  3, 17, 40, 5, kDesignDoor,      kErased, kDropped,        kEraseRetry},
    {"Design53",     kDesignSet,      53,  3, 17, 37, 5, kNotFound,        kErased, kDropped,        kEraseRetry},
    {"Design64",     kDesignSet,      64,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"ListPrint25",  kListPrintSet,   25, 25, 15, 25, 6, kListPrinter,     kErased, kDropped,        kEraseRetry},
    {"ListPrint27",  kListPrintSet,   27, 25, 15, 25, 6, kListPrinter,     kErased, kDropped,        kEraseRetry},
    {"ListPrint61",  kListPrintSet,   61,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"ListPrint70",  kListPrintSet,   70,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"ListPrint68",  kListPrintSet,   68,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"ListPrint71",  kListPrintSet,   71,  3, 17, 40, 5, kDesignDoor,      kErased, kDropped,        kEraseRetry},
    {"ListPrint53",  kListPrintSet,   53,  3, 17, 37, 5, kNotFound,        kErased, kDropped,        kEraseRetry},
    {"ListPrint64",  kListPrintSet,   64,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Recall25",     kRecallPrintSet, 25, 50, 16, 25, 6, kPrinter,         kStays,  kDropped,        kPromptRetry},
    {"Recall27",     kRecallPrintSet, 27, 50, 16, 25, 6, kPrinter,         kStays,  kDropped,        kPromptRetry},
    {"Recall53",     kRecallPrintSet, 53,  3, 17, 37, 5, kNotFound,        kErased, kDropped,        kEraseRetry},
    {"Recall68",     kRecallPrintSet, 68,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Recall64",     kRecallPrintSet, 64,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Tool25",       kToolSet,        25, 20, 15, 25, 4, kToolPrinter,     kErased, kDropped,        kEraseSkip},
    {"Tool27",       kToolSet,        27, 20, 15, 25, 4, kToolPrinter,     kErased, kDropped,        kEraseSkip},
    {"Tool55",       kToolSet,        55,  4, 17, 37, 5, kOntoItself,      kErased, kCopyOntoItself, kIgnored},
    {"Tool71",       kToolSet,        71,  4, 17, 37, 5, kToolDoor,        kErased, kDropped,        kEraseRetry},
    {"Tool61",       kToolSet,        61,  3, 17, 37, 5, kFull,            kErased, kDropped,        kEraseRetry},
    {"Tool70",       kToolSet,        70,  3, 17, 37, 5, kProtected,       kErased, kDropped,        kEraseRetry},
    {"Tool68",       kToolSet,        68,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Tool64",       kToolSet,        64,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Format71",     kFormatSet,      71,  3, 17, 40, 5, kFormatDoor,      kErased, kDropped,        kEraseRetry},
    {"Format61",     kFormatSet,      61,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"Format70",     kFormatSet,      70,  3, 17, 37, 5, kProtectedOrFull, kErased, kDropped,        kEraseRetry},
    {"Format53",     kFormatSet,      53,  3, 17, 37, 5, kNotFound,        kErased, kDropped,        kEraseRetry},
    {"Format68",     kFormatSet,      68,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
    {"Format64",     kFormatSet,      64,  3, 17, 37, 5, kDevice,          kErased, kDropped,        kEraseSkip},
};
// clang-format on

// The desktop under every box is covered with blue-on-cyan 'x', so that both
// an erase and anything left standing show.
void CoverDesktop(Screen& screen) {
  SetColour(screen, kBlue, kCyan);
  // Row 25 is left alone, since the boxes and their shadows stay above it; the tests that look at
  // row 25 fill it themselves.
  for (int row = 1; row <= 24; ++row) {
    Locate(screen, row, 1);
    Print(screen, std::string(80, 'x'));
  }
}

// Looks at the colours too, so an 'x' that was printed again in other colours does not count as
// untouched.
bool IsCover(const Cell& cell) { return cell.ch == 'x' && cell.fg == kBlue && cell.bg == kCyan; }

// Rows top..top+height+2 and columns left..left+width+1 are blank black on
// light grey, and the cells around them are untouched.
void ExpectErased(const Harness& h, int left, int top, int width, int height) {
  // The cleared area goes one row below the shadow. For a box at column 3, row 16, 25 wide and 6
  // high, it is rows 16 to 24 and columns 3 to 29.
  const int bottom = top + height + 2;
  const int right = left + width + 1;
  for (int row = top; row <= bottom; ++row) {
    EXPECT_EQ(h.Text(row, left, width + 2), std::string(width + 2, ' ')) << "row " << row;
    EXPECT_TRUE(RunHasColours(h.con.screen, row, left, width + 2, kBlack, kLightGrey))
        << "row " << row;
    // The neighbours are looked at only where the screen has them, as a box may touch the edge.
    if (left > 1) {
      EXPECT_TRUE(IsCover(h.At(row, left - 1))) << "row " << row;
    }
    if (right < 80) {
      EXPECT_TRUE(IsCover(h.At(row, right + 1))) << "row " << row;
    }
  }
  if (top > 1) {
    EXPECT_TRUE(IsCover(h.At(top - 1, left)));
  }
  // Row 25 carries no cover, so an area that ends on row 24 has no row below it to check.
  if (bottom < 24) {
    EXPECT_TRUE(IsCover(h.At(bottom + 1, left)));
  }
}

// The frame light grey on red, the interior exactly the lines at their
// offsets, and the black shadow right of and below the frame.
void ExpectBox(const Harness& h, int left, int top, int width, int height,
               const std::vector<Line>& lines) {
  const Screen& screen = h.con.screen;
  // The two corners take one column each, so the border between them is two shorter than the
  // frame.
  const std::string border(width - 2, char(196));
  EXPECT_EQ(h.Text(top, left, width), Chr(218) + border + Chr(191));
  EXPECT_EQ(h.Text(top + height, left, width), Chr(192) + border + Chr(217));
  EXPECT_TRUE(RunHasColours(screen, top, left, width, kLightGrey, kRed));
  EXPECT_TRUE(RunHasColours(screen, top + height, left, width, kLightGrey, kRed));
  // Every inside row is compared in full, so a stray character fails the test, on the rows without
  // text as well.
  for (int row = 1; row < height; ++row) {
    std::string inside(width - 2, ' ');
    for (const Line& line : lines) {
      // Column 1 is index 0 of the inside. A text must end within the frame: a longer one would
      // stretch the expected row past the border and the comparison would fail.
      if (line.row == row) inside.replace(line.col - 1, line.text.size(), line.text);
    }
    EXPECT_EQ(h.Text(top + row, left, width), Chr(179) + inside + Chr(179)) << "offset " << row;
    EXPECT_TRUE(RunHasColours(screen, top + row, left, width, kLightGrey, kRed))
        << "offset " << row;
  }
  // The shadow beside the box is two columns wide. It starts one row below the top border and ends
  // one row below the bottom border.
  for (int row = top + 1; row <= top + height + 1; ++row) {
    EXPECT_EQ(h.Text(row, left + width, 2), std::string(2, char(219))) << "row " << row;
    EXPECT_TRUE(RunHasColours(screen, row, left + width, 2, kBlack, kLightGrey)) << "row " << row;
  }
  // The shadow below is moved two columns to the right and ends at column left + width + 1, flush
  // with the one beside the box.
  EXPECT_EQ(h.Text(top + height + 1, left + 2, width), std::string(width, char(219)));
  // The two cells that the moved shadow leaves free, beside the top border and below the left
  // corner, must still show the desktop.
  EXPECT_TRUE(IsCover(h.At(top, left + width)));
  EXPECT_TRUE(IsCover(h.At(top + height + 1, left + 1)));
}

// The printer prompt window drawn again, empty, blue on cyan on rows 16-22,
// with nothing of the red box left in its rectangle and shadow.
void ExpectPromptWindow(const Harness& h, int left) {
  const Screen& screen = h.con.screen;
  const std::string border(23, char(196));
  // The size is fixed at 25 columns and rows 16 to 22, the same rectangle as the printer box it
  // replaces; only the left column differs between the callers.
  EXPECT_EQ(h.Text(16, left, 25), Chr(218) + border + Chr(191));
  EXPECT_EQ(h.Text(22, left, 25), Chr(192) + border + Chr(217));
  EXPECT_TRUE(RunHasColours(screen, 16, left, 25, kBlue, kCyan));
  EXPECT_TRUE(RunHasColours(screen, 22, left, 25, kBlue, kCyan));
  for (int row = 17; row <= 21; ++row) {
    EXPECT_EQ(h.Text(row, left, 25), Chr(179) + std::string(23, ' ') + Chr(179)) << "row " << row;
    // The border is blue on cyan but the cells inside it are light grey on cyan, so they are
    // checked apart.
    EXPECT_TRUE(RunHasColours(screen, row, left + 1, 23, kLightGrey, kCyan)) << "row " << row;
  }
  // The old red box with its shadow reached one row and two columns further than the window, so
  // the search covers row 23 and columns up to left + 26.
  for (int row = 16; row <= 23; ++row) {
    for (int col = left; col <= left + 26; ++col) {
      EXPECT_NE(h.At(row, col).bg, kRed) << row << "," << col;
    }
  }
}

class ErrorBoxCaseTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override { CoverDesktop(h.screen()); }
  // True means that Guarded came back. False means that the scripted keys ran out while a box was
  // waiting, so the screen can be looked at with the box still up.
  bool RunGuarded(FakeOp& op) {
    return h.Run([&](Context& ctx) { Guarded(ctx, GetParam().set, op.Fn()); });
  }
  Harness h;
};

TEST_P(ErrorBoxCaseTest, BoxWaitsWithItsGeometryAndLines) {
  const BoxCase& c = GetParam();
  FakeOp op{static_cast<Condition>(c.number), kAlways};
  EXPECT_FALSE(RunGuarded(op));
  ExpectBox(h, c.left, c.top, c.width, c.height, c.lines);
  // The operation runs once before the box and not again until a key is pressed.
  EXPECT_EQ(op.calls, 1);
  // The flag belongs to the answer, not to the failure, so it is still kNone while the box waits.
  EXPECT_EQ(h.ctx.error_abort_flag, kNone);
}

TEST_P(ErrorBoxCaseTest, EscDropsTheOperation) {
  const BoxCase& c = GetParam();
  FakeOp op{static_cast<Condition>(c.number), kAlways};
  h.keys.Press("Esc");
  ASSERT_TRUE(RunGuarded(op));
  // Esc never runs the operation again; it drops it after the one failure.
  EXPECT_EQ(op.calls, 1);
  // The caller learns from this flag that the operation did not happen: kDropped as a rule, and
  // kCopyOntoItself for a copy onto itself.
  EXPECT_EQ(h.ctx.error_abort_flag, c.esc_flag);
  if (c.esc_box == kErased) {
    ExpectErased(h, c.left, c.top, c.width, c.height);
    // Nothing is left up for the printing to erase later.
    CoverDesktop(h.screen());
    EraseLingeringBox(h.ctx);
    // An erase would put black on light grey somewhere, so checking the colours of all 24 rows is
    // enough to show that nothing happened.
    for (int row = 1; row <= 24; ++row) {
      EXPECT_TRUE(RunHasColours(h.screen(), row, 1, 80, kBlue, kCyan)) << "row " << row;
    }
  } else {
    // The box is still complete after Guarded has returned. It goes only when EraseLingeringBox is
    // called, and then from the same area as any other box.
    ExpectBox(h, c.left, c.top, c.width, c.height, c.lines);
    EraseLingeringBox(h.ctx);
    ExpectErased(h, c.left, c.top, c.width, c.height);
    // Once erased it is gone: a second call erases nothing.
    CoverDesktop(h.screen());
    EraseLingeringBox(h.ctx);
    EXPECT_TRUE(IsCover(h.At(c.top, c.left)));
  }
}

TEST_P(ErrorBoxCaseTest, OtherKeyActsPerRule) {
  const BoxCase& c = GetParam();
  switch (c.other) {
    case kEraseRetry: {
      // With two failures, "x" answers the first box and "7" the second, and the third call goes
      // through. This shows that each retry that fails puts the box up again, and that a digit is
      // as good as a letter.
      FakeOp op{static_cast<Condition>(c.number), 2};
      h.keys.Type("x7");
      ASSERT_TRUE(RunGuarded(op));
      EXPECT_EQ(op.calls, 3);
      EXPECT_EQ(h.ctx.error_abort_flag, kNone);
      ExpectErased(h, c.left, c.top, c.width, c.height);
      break;
    }
    case kPromptRetry: {
      FakeOp op{static_cast<Condition>(c.number), 1};
      h.keys.Type("x");
      ASSERT_TRUE(RunGuarded(op));
      EXPECT_EQ(op.calls, 2);
      EXPECT_EQ(h.ctx.error_abort_flag, kNone);
      // The window is drawn over the red box, so nothing is left to erase later, and the context
      // must no longer hold a box.
      ExpectPromptWindow(h, c.left);
      EXPECT_FALSE(h.ctx.lingering_error_box.has_value());
      break;
    }
    // Any key gives the operation up here, just as Esc does: it is not tried again, and the flag
    // tells the caller.
    case kEraseSkip: {
      FakeOp op{static_cast<Condition>(c.number), kAlways};
      h.keys.Type("x");
      ASSERT_TRUE(RunGuarded(op));
      EXPECT_EQ(op.calls, 1);
      EXPECT_EQ(h.ctx.error_abort_flag, kDropped);
      ExpectErased(h, c.left, c.top, c.width, c.height);
      break;
    }
    case kIgnored: {
      FakeOp op{static_cast<Condition>(c.number), kAlways};
      h.keys.Type("x").Press("Enter").Type(" ");
      // Letters, Enter and the blank are all read and passed over, so the box still waits when the
      // script is used up.
      EXPECT_FALSE(RunGuarded(op));
      EXPECT_EQ(op.calls, 1);
      EXPECT_EQ(h.ctx.error_abort_flag, kNone);
      ExpectBox(h, c.left, c.top, c.width, c.height, c.lines);
      h.keys.Type("q").Press("Esc");
      ASSERT_TRUE(RunGuarded(op));
      // The second run calls the operation afresh, which makes two calls in all. The ignored keys
      // caused no retry.
      EXPECT_EQ(op.calls, 2);
      EXPECT_EQ(h.ctx.error_abort_flag, c.esc_flag);
      ExpectErased(h, c.left, c.top, c.width, c.height);
      break;
    }
  }
}

// The name in the table becomes part of the test's name, so each has to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ErrorBoxes, ErrorBoxCaseTest, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return info.param.name; });

class ErrorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { CoverDesktop(h.screen()); }
  Harness h;
};

TEST_F(ErrorBoxTest, SuccessShowsNothingReadsNoKeyAndKeepsTheFlag) {
  const Screen before = h.screen();
  h.ctx.error_abort_flag = kDropped;  // an earlier skip that no caller has cleared yet
  // With no failures the first call already succeeds, so the condition named here is never
  // returned.
  FakeOp op{Condition::kDiskFull, 0};
  h.keys.Type("x");
  ASSERT_TRUE(h.Run([&](Context& ctx) { Guarded(ctx, ErrorBoxSet::kFormatSet, op.Fn()); }));
  EXPECT_EQ(op.calls, 1);
  EXPECT_EQ(h.ctx.error_abort_flag, kDropped);
  // Compares every cell, so a box that was drawn and then imperfectly erased would show.
  EXPECT_TRUE(h.screen().cells == before.cells);
  // The "x" is still waiting: a success must not swallow a key that was meant for the program.
  EXPECT_FALSE(h.keys.script_done());
}

TEST_F(ErrorBoxTest, MissingFileAmongTheToolsSkipsAtOnceWithoutABox) {
  const Screen before = h.screen();
  // File not found has a box in other sets, but among the tools it is an ordinary answer, told to
  // the caller by a flag of its own.
  FakeOp op{Condition::kFileNotFound, kAlways};
  h.keys.Type("x");
  ASSERT_TRUE(h.Run([&](Context& ctx) { Guarded(ctx, ErrorBoxSet::kToolSet, op.Fn()); }));
  EXPECT_EQ(op.calls, 1);
  EXPECT_EQ(h.ctx.error_abort_flag, kToolFileMissing);
  EXPECT_TRUE(h.screen().cells == before.cells);
  EXPECT_FALSE(h.keys.script_done());
}

// A real printer that is out of paper (/dev/full as the device) reaches the
// box through Guarded; Esc drops the piece and the box stays, as while printing.
TEST_F(ErrorBoxTest, FullPrinterDeviceShowsPrinterNotReady) {
  // On Linux every write to /dev/full fails because no space is left, which gives a true device
  // error without a printer.
  h.con.printer = MakePrinter("/dev/full", "", h.clock);
  h.keys.Press("Esc");
  // Starts as true, so the false below can only have come from GuardedStep.
  bool sent = true;
  ASSERT_TRUE(h.Run([&](Context& ctx) {
    sent = GuardedStep(ctx, ErrorBoxSet::kDesignSet,
                       [&] { return PrinterWrite(ctx.con.printer, "1.25"); });
  }));
  EXPECT_FALSE(sent);
  EXPECT_EQ(h.ctx.error_abort_flag, kDropped);
  ExpectBox(h, 3, 16, 25, 6, kPrinter);
  EXPECT_TRUE(h.ctx.lingering_error_box.has_value());
}

// Row 25 says why the operation failed while its box waits for the key: the
// path and the system's reason, or what a failed print command said last;
// the key puts the row back as it stood.
TEST_F(ErrorBoxTest, WhyItFailedStandsOnRow25WhileTheBoxWaits) {
  testing::TempDir dir;
  const std::string missing = (dir.path() / "none").string();
  const std::string folder = (dir.path() / "TLYPAD3.DAT").string();
  std::filesystem::create_directory(folder);
  // Returns a job bound to one printer setting. The inner function keeps its own copy of the
  // setting, because the parameter is gone by the time the job runs.
  const auto printing = [](const std::string& setting) {
    return [setting](Console& con) {
      con.printer = MakePrinter(setting, "", con.clock);
      // A device can refuse the write itself, while a command may take the bytes and fail only
      // when the job ends, so both steps have to be asked.
      if (const Condition failed = PrinterWrite(con.printer, "JOB"); failed != Condition::kNone)
        return failed;
      return EndJob(con.printer);
    };
  };
  struct Case {
    const char* name;
    ErrorBoxSet set;
    std::function<Condition(Console&)> op;
    std::string row_25;  // while the box waits, after its blank; empty: the row as it stood
  };
  // The commands read the whole job with cat first, so that they fail by their exit code and not
  // by a pipe closed too early. In the letters case \303\251 is an e with an acute accent, which
  // the code page has as 130, and \342\202\254 is the euro sign, which shows as "?". The long case
  // prints 89 zeros and a 7, of which row 25 holds 79 characters after its blank.
  const Case cases[] = {
      {"a command that says why", kDesignSet,
       printing("|cat >/dev/null; echo 'lp: The printer or class does not exist' >&2; exit 1"),
       "lp: The printer or class does not exist"},
      {"list printing to a command", kListPrintSet,
       printing("|cat >/dev/null; echo 'lp: Bad printer' >&2; exit 4"), "lp: Bad printer"},
      {"printer control to a command", kToolSet,
       printing("|cat >/dev/null; echo 'no queue' >&2; exit 1"), "no queue"},
      {"letters the code page has and has not", kRecallPrintSet,
       printing("|cat >/dev/null; printf '\\303\\251t\\303\\251 \\342\\202\\254\\n' >&2; exit 1"),
       std::string(1, char(130)) + "t" + char(130) + " ?"},
      {"a line longer than the row", kDesignSet,
       printing("|cat >/dev/null; printf '%090d\\n' 7 >&2; exit 1"), std::string(79, '0')},
      {"a command that said nothing", kDesignSet, printing("|cat >/dev/null; exit 1"), ""},
      {"a full device", kDesignSet, printing("/dev/full"), "/dev/full: No space left on device"},
      {"a PDF folder that is not there", kDesignSet, printing("pdf:" + missing),
       "pdf:" + missing + ": No such file or directory"},
      {"a raw path whose folder is not there", kRecallPrintSet, printing(missing + "/job.prn"),
       missing + "/job.prn: No such file or directory"},
      {"a drive whose folder is not there", kToolSet,
       [&](Console& con) {
         // Every variable asked for gives the missing folder, so drive A leads there whichever
         // name is looked up.
         con.files.drives.lookup = [&](const char*) { return missing.c_str(); };
         return OpenFile(con.files, 1, "A:TLYPAD3.DAT", FileMode::kInput);
       },
       missing + ": No such file or directory"},
      {"a folder where the data file belongs", kFormatSet,
       [&](Console& con) {
         con.files.drives.current_dir = dir.string();
         return OpenFile(con.files, 1, "TLYPAD3.DAT", FileMode::kAppend);
       },
       folder + ": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first pass stops with the box up, and the second presses Esc to see that row 25 is put
    // back.
    for (bool key_pressed : {false, true}) {
      SCOPED_TRACE(key_pressed ? "after the key" : "while the box waits");
      // A new harness for each pass, so that no box, noted failure or row is carried over from the
      // one before.
      Harness run;
      CoverDesktop(run.screen());
      // Puts something on row 25 to be put back; with an empty row a failed restore could go
      // unseen.
      ShowHintText(run.screen(), kBlue, kCyan, {30, std::string("waiting for printer"), 31});
      const Screen before = run.screen();
      if (key_pressed) run.keys.Press("Esc");
      int runs = 0;
      const bool returned = run.Run([&](Context& ctx) {
        // Only the first run does the real work. A retry would succeed at once instead of starting
        // the command a second time.
        Guarded(ctx, c.set, [&] { return ++runs == 1 ? c.op(ctx.con) : Condition::kNone; });
      });
      EXPECT_EQ(returned, key_pressed);
      // Either the box is gone or there was no reason to tell. In both cases each cell has to
      // match the copy taken before, colours included.
      if (key_pressed || c.row_25.empty()) {
        for (int col = 1; col <= 80; ++col) {
          EXPECT_EQ(run.At(25, col), CellAt(before, 25, col)) << "column " << col;
        }
      } else {
        std::string row = " " + c.row_25;
        // Fills the row to 80 cells, so that what stood there before must be fully covered.
        row.resize(80, ' ');
        EXPECT_EQ(run.Row(25), row);
        EXPECT_TRUE(RunHasColours(run.screen(), 25, 1, 80, kLightGrey, kRed));
      }
      EXPECT_EQ(run.Row(1).substr(0, 10), std::string(10, 'x'));
    }
  }
}

// A failure that the set does not expect says why on row 25 too, while the
// unanticipated box waits for its Esc.
TEST_F(ErrorBoxTest, AnUnanticipatedFailureSaysWhyToo) {
  testing::TempDir dir;
  const std::string folder = (dir.path() / "TLYPAD3.DAT").string();
  // A folder bearing the data file's name makes the open fail with a system reason, and this set
  // has no box for the condition.
  std::filesystem::create_directory(folder);
  h.con.files.drives.current_dir = dir.string();
  EXPECT_FALSE(h.Run([&](Context& ctx) {
    Guarded(ctx, kRecallPrintSet,
            [&] { return OpenFile(ctx.con.files, 1, "TLYPAD3.DAT", FileMode::kAppend); });
  }));
  // The box starts at row 17, column 3, and its text is offset by 1 and 7, which gives row 18,
  // column 10. The text with its last blank is 27 characters long.
  EXPECT_EQ(h.Text(18, 10, 27), "An unanticipated error: 70 ");
  std::string row_25 = " " + folder + ": Is a directory";
  row_25.resize(80, ' ');
  EXPECT_EQ(h.Row(25), row_25);
}

// What the files and the printer noted of an earlier failure is not told of
// a later one that gave no system reason.
TEST_F(ErrorBoxTest, AnEarlierFailureIsNotToldOfTheNextOne) {
  testing::TempDir dir;
  const std::string missing = (dir.path() / "none").string();
  h.con.files.drives.lookup = [&](const char*) { return missing.c_str(); };
  // Leaves a noted reason with the files, as the next failure does with the printer. Both are
  // asserted because without them there would be nothing old to tell, and the loop would prove
  // nothing.
  ASSERT_EQ(OpenFile(h.con.files, 1, "A:TLYPAD3.DAT", FileMode::kInput), Condition::kDiskNotReady);
  h.con.printer = MakePrinter("pdf:" + missing, "", h.clock);
  ASSERT_EQ(BeginJob(h.con.printer), Condition::kDeviceUnavailable);
  const Screen before = h.screen();
  // One condition for a disk, one for a device and one for the printer. The second even equals
  // what the printer gave before, and the old reason must still not be shown.
  for (const Condition number :
       {Condition::kDiskFull, Condition::kDeviceUnavailable, Condition::kPrinterFault}) {
    SCOPED_TRACE(ConditionNumber(number));
    EXPECT_FALSE(h.Run([&](Context& ctx) { Guarded(ctx, kDesignSet, [&] { return number; }); }));
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(h.At(25, col), CellAt(before, 25, col)) << "column " << col;
    }
  }
}

// An extended key arrives as 0 and its scan code: the 0 is the key the box
// takes, and the scan code stays for the next read of the program.
TEST_F(ErrorBoxTest, ExtendedKeyCountsAsOtherKeyThroughItsZero) {
  // `left_waiting` is what the program would read next once Guarded is done; `then_esc` is for the
  // box that lets nothing else through.
  struct Case {
    ErrorBoxSet set;
    Condition number;
    const char* key;
    bool then_esc;
    int failures;
    int calls;
    ErrorAbortFlag flag;
    std::deque<char> left_waiting;
  };
  // In the first row the disk is full once, the 0 of F10 brings the second call, and the scan code
  // of F10 is left in the queue.
  const std::vector<Case> cases = {
      {kDesignSet, Condition::kDiskFull, "F10", false, 1, 2, kNone, {char(kScanF10)}},
      {kRecallPrintSet, Condition::kPrinterFault, "Up", false, 1, 2, kNone, {char(kScanUp)}},
      {kToolSet,
       Condition::kDeviceUnavailable,
       "PgDn",
       false,
       kAlways,
       1,
       kDropped,
       {char(kScanPgDn)}},
      // The box that takes only Esc reads and ignores both characters.
      {kToolSet, Condition::kFileAlreadyOpen, "F10", true, kAlways, 1, kCopyOntoItself, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(ConditionNumber(c.number)) + " " + c.key);
    // A harness for each case keeps a scan code left by one case out of the next.
    Harness run;
    FakeOp op{c.number, c.failures};
    run.keys.Press(c.key);
    if (c.then_esc) run.keys.Press("Esc");
    ASSERT_TRUE(run.Run([&](Context& ctx) { Guarded(ctx, c.set, op.Fn()); }));
    EXPECT_EQ(op.calls, c.calls);
    EXPECT_EQ(run.ctx.error_abort_flag, c.flag);
    EXPECT_EQ(run.con.keys, c.left_waiting);
  }
}

// A condition that its set has no box for, so it ends in the common unanticipated box.
struct FatalCase {
  std::string name;
  ErrorBoxSet set;
  int number;  // the condition's number
  std::string first_line;
};

// Whether a number is expected depends on the set: 55 has its own box among the tools but is
// unanticipated in the design and list sets, and 70 is unanticipated only for recall printing
// among the sets that list it above.
const std::vector<FatalCase> kFatalCases = {
    {"Design55", ErrorBoxSet::kDesignSet, 55, "An unanticipated error: 55 "},
    {"ListPrint55", ErrorBoxSet::kListPrintSet, 55, "An unanticipated error: 55 "},
    {"Recall61", ErrorBoxSet::kRecallPrintSet, 61, "An unanticipated error: 61 "},
    {"Recall70", ErrorBoxSet::kRecallPrintSet, 70, "An unanticipated error: 70 "},
    {"Recall71", ErrorBoxSet::kRecallPrintSet, 71, "An unanticipated error: 71 "},
    {"Tool54", ErrorBoxSet::kToolSet, 54, "An unanticipated error: 54 "},
    {"Format25", ErrorBoxSet::kFormatSet, 25, "An unanticipated error: 25 "},
    {"Shell53", ErrorBoxSet::kShellSet, 53, "An unanticipated error: 53 "},
    {"Shell7", ErrorBoxSet::kShellSet, 7, "An unanticipated error: 7 "},
};

class ErrorFatalTest : public ::testing::TestWithParam<FatalCase> {
 protected:
  void SetUp() override { CoverDesktop(h.screen()); }
  Harness h;
};

TEST_P(ErrorFatalTest, UnanticipatedBoxTakesOnlyEsc) {
  const FatalCase& c = GetParam();
  FakeOp op{static_cast<Condition>(c.number), kAlways};
  // "Up" arrives as two characters, a 0 and its scan code, and the box has to pass over both.
  h.keys.Type("x").Press("Enter").Press("Up");
  EXPECT_FALSE(h.Run([&](Context& ctx) { Guarded(ctx, c.set, op.Fn()); }));
  ExpectBox(h, 3, 17, 37, 5,
            {{1, 7, c.first_line}, {2, 12, "has occurred"}, {4, 12, "<Esc> to exit"}});
  // Unlike the boxes that retry, this one leaves the operation alone whatever key is pressed.
  EXPECT_EQ(op.calls, 1);
}

TEST_P(ErrorFatalTest, EscClearsTheScreenAndEndsTheProgram) {
  const FatalCase& c = GetParam();
  FakeOp op{static_cast<Condition>(c.number), kAlways};
  // The "x" is ignored, Esc ends the program, and the "y" must then stay unread.
  h.keys.Type("x").Press("Esc").Type("y");
  // Stays at -1 if no ProgramEnd is thrown, so a run that merely returns fails the check below.
  int status = -1;
  try {
    h.Run([&](Context& ctx) { Guarded(ctx, c.set, op.Fn()); });
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(op.calls, 1);
  // Row 25 is included: the cover, the box and any reason must all be gone, leaving light grey on
  // black.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(h.Row(row), std::string(80, ' ')) << "row " << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 1, 80, kLightGrey, kBlack)) << "row " << row;
  }
  EXPECT_FALSE(h.keys.script_done());  // nothing read past the Esc
}

INSTANTIATE_TEST_SUITE_P(ErrorBoxes, ErrorFatalTest, ::testing::ValuesIn(kFatalCases),
                         [](const auto& info) { return info.param.name; });

// Each kind of exception is given the number of an error, and whatever has no number of its own
// gets 51.
TEST(ErrorNumberFor, MapsEscapedExceptions) {
  std::exception_ptr from_at;
  try {
    // Index 3 is one past the end of three elements, so the exception comes from the library
    // itself and not from a call made up here.
    std::vector<int> v(3);
    (void)v.at(3);
  } catch (...) {
    from_at = std::current_exception();
  }
  struct Case {
    const char* name;
    std::exception_ptr error;
    int number;
  };
  // Several types derive from others listed here: bad_array_new_length from bad_alloc,
  // overflow_error from runtime_error, out_of_range and domain_error from logic_error. The derived
  // kinds must be told apart before their bases, or 6, 9 and 11 would turn into 51. The last two
  // rows hold an int, which no handler for std::exception catches, and an empty pointer, which may
  // not be rethrown.
  const std::vector<Case> cases = {
      {"bad_alloc", std::make_exception_ptr(std::bad_alloc()), 7},
      {"bad_array_new_length", std::make_exception_ptr(std::bad_array_new_length()), 7},
      {"vector::at", from_at, 9},
      {"out_of_range", std::make_exception_ptr(std::out_of_range("i")), 9},
      {"overflow_error", std::make_exception_ptr(std::overflow_error("o")), 6},
      {"domain_error", std::make_exception_ptr(std::domain_error("d")), 11},
      {"underflow_error", std::make_exception_ptr(std::underflow_error("u")), 51},
      {"runtime_error", std::make_exception_ptr(std::runtime_error("r")), 51},
      {"logic_error", std::make_exception_ptr(std::logic_error("l")), 51},
      {"not an exception", std::make_exception_ptr(42), 51},
      {"none", std::exception_ptr(), 51},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFor(c.error), c.number) << c.name;
}

}  // namespace
}  // namespace tally
