/*
 * Checks the notice on row 25 that names a printed sheet's code, the file made, or both.
 * ShowMadeFile draws it, waits for one key and puts the screen back. A script with keys therefore
 * lets it return, and the restored state can be compared. A script without keys ends during the
 * wait and leaves the notice on the screen to be read.
 */
#include "shell/made_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;

// What the notice has to give back: the cells and also the current colours and cursor position,
// which decide where and how the next Print writes.
struct ScreenState {
  std::array<Cell, kRows * kCols> cells;
  int fg, bg, row, col;
  bool operator==(const ScreenState&) const = default;
};

// The values must follow the order of the members, since swapping two of the ints would still
// compile. The cells are copied, so later drawing does not alter a saved state.
ScreenState StateOf(const Screen& s) { return {s.cells, s.fg, s.bg, s.row, s.col}; }

// Row 25 in three colours, left as a screen leaves it: the colour and the
// cursor somewhere else, or just past the row's last cell.
void DrawOwnRow(Screen& s, bool cursor_after_row) {
  // 30 + 19 characters + 31 make up the 80 columns.
  ShowHintText(s, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
  SetColour(s, kLightGrey, kRed);
  Locate(s, 25, 75);
  Print(s, "F10");
  SetColour(s, kRed, kLightGrey);
  if (cursor_after_row) {
    // "end" fills columns 78 to 80, which leaves the cursor beyond the last cell, a position that
    // the restore must reproduce too.
    Locate(s, 25, 78);
    Print(s, "end");
  } else {
    Locate(s, 10, 5);
  }
}

TEST(MadeFileTest, NoticeTakesOneKeyAndLeavesTheScreenAsItWas) {
  for (bool with_file : {true, false}) {
    for (bool cursor_after_row : {false, true}) {
      SCOPED_TRACE(with_file ? "a PDF file and no code" : "a sheet code and no file");
      SCOPED_TRACE(cursor_after_row ? "cursor past row 25" : "cursor on row 10");
      Harness h;
      DrawOwnRow(h.screen(), cursor_after_row);
      const ScreenState before = StateOf(h.screen());
      if (with_file) h.con.printer.made_file = "./TALLYPAD-2026-12-20-090500.pdf";
      // One of file and code is given in both rounds, because with neither there would be no
      // notice and no key taken.
      const std::string code = with_file ? "" : "7QK2M9X";
      h.keys.Type("ab");
      ASSERT_TRUE(h.Run([&](Context& ctx) { ShowMadeFile(ctx.con, code); }));
      EXPECT_EQ(StateOf(h.screen()), before);
      EXPECT_EQ(PollKey(h.con), Key{'b'});  // only the first key went to the notice
    }
  }
}

TEST(MadeFileTest, NoticeShowsThePathCentredOrItsEnd) {
  const std::string long_path = "/srv/" + std::string(90, 'd') + "/TALLYPAD-2026-12-20-090500.pdf";
  const std::string longest_code = "0123456789ABCDEFGHJK";  // five pages
  struct Case {
    const char* name;
    std::string path;
    std::string code;
    std::string row;
  };
  // The row holds 80 cells, and an odd blank goes to the right: 13 characters get 33 and 34. A
  // path that is too long keeps its end behind "...", 3 + 77. "Sheet 7QK2M9X" and two blanks take
  // 15, leaving 65: the path of 65 fits, the one of 66 is cut to 3 + 62. The UTF-8 literals are
  // split before "e" because a hex escape would take that letter as another digit.
  const Case cases[] = {
      {"fits the row", "./TALLYPAD-2026-12-20-090500.pdf", "",
       std::string(24, ' ') + "./TALLYPAD-2026-12-20-090500.pdf" + std::string(24, ' ')},
      {"longer than the row", long_path, "", "..." + long_path.substr(long_path.size() - 77)},
      {"UTF-8 in the folder's name",
       "/home/ren\xc3\xa9"
       "e/a.pdf",
       "",
       std::string(31, ' ') +
           "/home/ren\x82"
           "e/a.pdf" +
           std::string(32, ' ')},
      {"a sheet code and no file", "", "7QK2M9X",
       std::string(33, ' ') + "Sheet 7QK2M9X" + std::string(34, ' ')},
      {"a sheet code, then the file", "./TALLYPAD-2026-12-20-090500.pdf", "7QK2M9X",
       std::string(16, ' ') + "Sheet 7QK2M9X  ./TALLYPAD-2026-12-20-090500.pdf" +
           std::string(17, ' ')},
      {"a long path gives way to the whole code", long_path, longest_code,
       "Sheet " + longest_code + "  ..." + long_path.substr(long_path.size() - 49)},
      {"a path that just fits beside the code", "/" + std::string(60, 'p') + ".pdf", "7QK2M9X",
       "Sheet 7QK2M9X  /" + std::string(60, 'p') + ".pdf"},
      {"a path one longer", "/" + std::string(61, 'p') + ".pdf", "7QK2M9X",
       "Sheet 7QK2M9X  ..." + std::string(58, 'p') + ".pdf"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.con.printer.made_file = c.path;
    EXPECT_FALSE(h.Run([&](Context& ctx) { ShowMadeFile(ctx.con, c.code); })) << c.name;
    EXPECT_EQ(h.Row(25), c.row) << c.name;
    EXPECT_TRUE(testing::RunHasColours(h.screen(), 25, 1, 80, kCyan, kBlue)) << c.name;
  }
}

TEST(MadeFileTest, NoFileMadeShowsNothingAndWaitsForNoKey) {
  Harness h;
  DrawOwnRow(h.screen(), false);
  const ScreenState before = StateOf(h.screen());
  // With no key in the script, a true result proves that ShowMadeFile returned without waiting.
  EXPECT_TRUE(h.Run([](Context& ctx) { ShowMadeFile(ctx.con); }));
  EXPECT_EQ(StateOf(h.screen()), before);
}

}  // namespace
}  // namespace tally
