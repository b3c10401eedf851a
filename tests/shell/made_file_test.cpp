#include "shell/made_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;

struct ScreenState {
  std::array<Cell, kRows * kCols> cells;
  int fg, bg, row, col;
  bool operator==(const ScreenState&) const = default;
};

ScreenState StateOf(const Screen& s) { return {s.cells, s.fg, s.bg, s.row, s.col}; }

// Row 25 in three colours, left as a screen leaves it: the colour and the
// cursor somewhere else, or just past the row's last cell.
void DrawOwnRow(Screen& s, bool cursor_after_row) {
  ShowHintText(s, kBlue, kCyan, {30, std::string("waiting for printer"), 31});
  SetColour(s, kLightGrey, kRed);
  Locate(s, 25, 75);
  Print(s, "F10");
  SetColour(s, kRed, kLightGrey);
  if (cursor_after_row) {
    Locate(s, 25, 78);
    Print(s, "end");
  } else {
    Locate(s, 10, 5);
  }
}

TEST(MadeFileTest, NoticeTakesOneKeyAndLeavesTheScreenAsItWas) {
  for (bool cursor_after_row : {false, true}) {
    SCOPED_TRACE(cursor_after_row ? "cursor past row 25" : "cursor on row 10");
    Harness h;
    DrawOwnRow(h.screen(), cursor_after_row);
    const ScreenState before = StateOf(h.screen());
    h.con.printer.made_file = "./TALLYPAD-2026-12-20-090500.pdf";
    h.keys.Type("ab");
    ASSERT_TRUE(h.Run([](Context& ctx) { ShowMadeFile(ctx.con); }));
    EXPECT_EQ(StateOf(h.screen()), before);
    EXPECT_EQ(PollKey(h.con), Key{'b'});  // only the first key went to the notice
  }
}

TEST(MadeFileTest, NoticeShowsThePathCentredOrItsEnd) {
  const std::string long_path = "/srv/" + std::string(90, 'd') + "/TALLYPAD-2026-12-20-090500.pdf";
  struct Case {
    const char* name;
    std::string path;
    std::string row;
  };
  const Case cases[] = {
      {"fits the row", "./TALLYPAD-2026-12-20-090500.pdf",
       std::string(24, ' ') + "./TALLYPAD-2026-12-20-090500.pdf" + std::string(24, ' ')},
      {"longer than the row", long_path, "..." + long_path.substr(long_path.size() - 77)},
      {"UTF-8 in the folder's name",
       "/home/ren\xc3\xa9"
       "e/a.pdf",
       std::string(31, ' ') +
           "/home/ren\x82"
           "e/a.pdf" +
           std::string(32, ' ')},
  };
  for (const Case& c : cases) {
    Harness h;
    h.con.printer.made_file = c.path;
    EXPECT_FALSE(h.Run([](Context& ctx) { ShowMadeFile(ctx.con); })) << c.name;
    EXPECT_EQ(h.Row(25), c.row) << c.name;
    EXPECT_TRUE(testing::RunHasColours(h.screen(), 25, 1, 80, kCyan, kBlue)) << c.name;
  }
}

TEST(MadeFileTest, NoFileMadeShowsNothingAndWaitsForNoKey) {
  Harness h;
  DrawOwnRow(h.screen(), false);
  const ScreenState before = StateOf(h.screen());
  EXPECT_TRUE(h.Run([](Context& ctx) { ShowMadeFile(ctx.con); }));
  EXPECT_EQ(StateOf(h.screen()), before);
}

}  // namespace
}  // namespace tally
