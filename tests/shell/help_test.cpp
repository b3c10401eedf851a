/*
 * Plays scripted keys into the three-page help window and checks what is left on the screen.
 * HelpRun does the whole run in its constructor, so a test builds one with its keys and afterwards
 * only reads cells, the footer and the exit. An empty exit means the help was still waiting for a
 * key when the script ended. One test goes through the menu bar instead, to see how the bar acts
 * on the way the help was left. Rows and columns count from 1.
 */
#include "shell/help.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/main_menu.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::HighlightedTitle;
using testing::RunHasColours;

using Keys = std::vector<std::string>;

// 69 blanks from column 5 end at column 73, short of the frame in column 75.
const std::string kBlankLine(69, ' ');

// Help opened on a bare desktop; the exit is set only when the help returned
// before the script ran out.
struct HelpRun {
  explicit HelpRun(const Keys& keys) {
    SetColour(h.con.screen, kBlue, kLightGrey);
    ClearScreen(h.con.screen);
    // The keys are queued before Run, because ShowHelp takes them while Run is going on.
    for (const std::string& key : keys) h.keys.Press(key);
    // When the script ends inside ShowHelp, the assignment is never reached and exit stays empty.
    h.Run([this](Context& ctx) { exit = ShowHelp(ctx.con); });
  }
  // Columns 37 to 44, the eight cells of a text such as " 1 of 3 ".
  std::string Footer() const { return h.Text(22, 37, 8); }
  Harness h;
  std::optional<MenuExit> exit;
};

TEST(HelpTest, OpeningDrawsTheWindowMarksAndHintRow) {
  HelpRun run({});
  const Harness& h = run.h;
  // The two corner cells fix the window at rows 3 to 22 and columns 4 to 75, hence the width of 72
  // in the colour check.
  EXPECT_EQ(h.At(3, 4).ch, 218);
  EXPECT_EQ(h.At(22, 75).ch, 217);
  // The six cells start at column 51, so the two marks in the top edge stand at columns 52 and 55.
  EXPECT_EQ(h.Text(3, 51, 6), Chr(196) + Chr(193) + Chr(196) + Chr(196) + Chr(193) + Chr(196));
  EXPECT_TRUE(RunHasColours(h.con.screen, 3, 4, 72, kBlue, kCyan));
  EXPECT_EQ(h.Row(25), std::string(33, ' ') + "<Esc> to exit " + std::string(33, ' '));
  EXPECT_TRUE(RunHasColours(h.con.screen, 25, 1, kCols, kCyan, kBlue));
}

TEST(HelpTest, PageTextsAndColours) {
  struct Case {
    Keys keys;
    int row, col, fg;
    std::string text;
  };
  // A line in two colours takes two cases that meet without a gap: " Create" is red in columns 5
  // to 11 and its blue text goes on at column 12. The blank lines are listed too, since a page
  // must wipe what the page before it wrote there.
  const Case cases[] = {
      {{}, 4, 5, kBlack, " --------------------------< Worksheets >----------------------------"},
      {{}, 5, 5, kRed, " Create"},
      {{}, 5, 12, kBlue, "   - allows worksheets to be created, printed, and the format  "},
      {{}, 12, 5, kRed, " Load"},
      {{}, 12, 10, kBlue, "     - data file loaded from a floppy disk to the hard drive.  "},
      {{}, 14, 5, kBlack, " ---------------------------< Utilitys >-----------------------------"},
      {{}, 17, 5, kRed, " 2Printer"},
      {{}, 18, 5, kBlue, "            These files can be edited to accomodate other printers.  "},
      {{}, 21, 5, kBlue, "            12 functions and 30 decimal codes per function.          "},
      {{"Down"},
       4,
       5,
       kBlue,
       "        Each function name can be up to 15 characters long and the   "},
      {{"Down"}, 12, 5, kBlue, kBlankLine},
      {{"Down"},
       13,
       5,
       kBlack,
       " -------------------------< Stored Formats >-------------------------"},
      {{"Down"}, 14, 5, kRed, "  Hard drive:"},
      {{"Down"}, 14, 18, kBlue, "  If the program is run on a hard drive the data file   "},
      {{"Down"}, 19, 5, kRed, "  Floppy disk:"},
      {{"Down"}, 19, 19, kBlue, " If the program is run from a floppy drive the data     "},
      {{"Down"}, 21, 5, kBlue, kBlankLine},
      {{"PgDn", "PgDn"},
       4,
       5,
       kBlack,
       " ------------------------< Number Selection >------------------------"},
      {{"PgDn", "PgDn"},
       5,
       5,
       kRed,
       "  Problem decimal digits:                                            "},
      {{"PgDn", "PgDn"},
       11,
       5,
       kBlue,
       "     and dividend) decimal places can be different.                   "},
      {{"PgDn", "PgDn"},
       18,
       5,
       kBlue,
       "     Multiplicaton has a maximum of the sum of the top and bottom    "},
      {{"PgDn", "PgDn"}, 20, 5, kBlue, kBlankLine},
      // Page 3 leaves row 21 as page 2 wrote it.
      {{"PgDn", "PgDn"}, 21, 5, kBlue, kBlankLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys) + " row " + std::to_string(c.row));
    HelpRun run(c.keys);
    // The text's own length sets how many cells are compared, for the characters and for the
    // colours alike.
    const int len = static_cast<int>(c.text.size());
    EXPECT_EQ(run.h.Text(c.row, c.col, len), c.text);
    EXPECT_TRUE(RunHasColours(run.h.con.screen, c.row, c.col, len, c.fg, kCyan));
  }
}

TEST(HelpTest, NoLineReachesTheFrame) {
  // The three scripts stop on pages 1, 2 and 3. Between the frame's columns 4 and 75 there are 70
  // cells, and a longer line would overwrite the 179 on the right.
  for (const Keys& keys : {Keys{}, Keys{"Down"}, Keys{"Down", "Down"}}) {
    HelpRun run(keys);
    for (int row = 4; row <= 21; ++row) {
      EXPECT_EQ(run.h.At(row, 4).ch, 179) << row;
      EXPECT_EQ(run.h.At(row, 75).ch, 179) << row;
    }
  }
}

TEST(HelpTest, FooterShowsThePageAndTheWaysOn) {
  struct Case {
    Keys keys;
    std::string bottom;  // row 22 from column 36 to 70
  };
  const std::string line = Chr(196);
  auto lines = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
  };
  // The 35 cells are 1 + 8 + 21 + 1 + 2 + 1 + 1. That puts Chr(24) at column 67 and Chr(25) at
  // column 68, the cell that turns blank on page 3, where no page follows.
  const Case cases[] = {
      {{}, line + " 1 of 3 " + lines(21) + " " + Chr(24) + Chr(25) + " " + line},
      {{"PgDn"}, line + " 2 of 3 " + lines(21) + " " + Chr(24) + Chr(25) + " " + line},
      // The fourth cell keeps the blank of page 2's footer.
      {{"PgDn", "Down"}, line + " 3 of 3 " + lines(21) + " " + Chr(24) + "  " + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    HelpRun run(c.keys);
    EXPECT_EQ(run.h.Text(22, 36, 35), c.bottom);
    EXPECT_TRUE(RunHasColours(run.h.con.screen, 22, 37, 8, kBlack, kCyan));
    EXPECT_TRUE(RunHasColours(run.h.con.screen, 22, 66, 4, kBlack, kCyan));
  }
}

TEST(HelpTest, KeysPerPage) {
  struct Case {
    Keys keys;
    std::optional<MenuExit> exit;  // none: still open
    const char* footer;            // the page shown while open
  };
  // Moving down stops at page 3, while moving up from page 1 closes the help: Down, Down, Up, Up,
  // Up goes 2, 3, 2, 1, closed. The closed cases carry a null footer, which is not read because
  // the footer is compared only when no exit is expected.
  const Case cases[] = {
      {{"Down"}, std::nullopt, " 2 of 3 "},
      {{"PgDn"}, std::nullopt, " 2 of 3 "},
      {{"Down", "PgDn"}, std::nullopt, " 3 of 3 "},
      {{"Down", "Down", "Down", "PgDn"}, std::nullopt, " 3 of 3 "},
      {{"Down", "Up"}, std::nullopt, " 1 of 3 "},
      {{"Down", "PgUp"}, std::nullopt, " 1 of 3 "},
      {{"Down", "Down", "Up"}, std::nullopt, " 2 of 3 "},
      {{"Down", "Down", "PgUp"}, std::nullopt, " 2 of 3 "},
      {{"Enter", "Left", "Home", "F10", "Tab"}, std::nullopt, " 1 of 3 "},
      {{"Down", "Enter", "Left", "End"}, std::nullopt, " 2 of 3 "},
      {{"Esc"}, MenuExit::kClosed, nullptr},
      {{"Up"}, MenuExit::kClosed, nullptr},
      {{"PgUp"}, MenuExit::kClosed, nullptr},
      {{"Right"}, MenuExit::kNextTitle, nullptr},
      {{"Down", "Esc"}, MenuExit::kClosed, nullptr},
      {{"Down", "Right"}, MenuExit::kNextTitle, nullptr},
      {{"Down", "Down", "Esc"}, MenuExit::kClosed, nullptr},
      {{"Down", "Down", "Right"}, MenuExit::kNextTitle, nullptr},
      {{"Down", "Down", "Up", "Up", "Up"}, MenuExit::kClosed, nullptr},
  };
  // Row 25 is compared with what ShowKeyHints draws on a fresh screen, so a change to the hint
  // text needs no change here.
  Screen standard;
  ShowKeyHints(standard);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    HelpRun run(c.keys);
    EXPECT_EQ(run.exit, c.exit);
    if (c.exit) {
      // Closed: the standard hints are back and the window waits for the bar to clear it.
      EXPECT_EQ(run.h.Row(25), RowText(standard, 25));
      EXPECT_EQ(run.h.At(3, 4).ch, 218);
    } else {
      EXPECT_EQ(run.Footer(), c.footer);
    }
  }
}

TEST(HelpTest, FromTheBar) {
  struct Case {
    Keys keys;  // after moving to Help and opening it
    const char* title;
  };
  // Right leaves the help for the next title, which wraps from Help, the last one, to Worksheets.
  // Esc keeps Help highlighted.
  const Case cases[] = {
      {{"Right"}, "Worksheets"},
      {{"Down", "Right"}, "Worksheets"},
      {{"PgDn", "PgDn", "Right"}, "Worksheets"},
      {{"Down", "Esc"}, "Help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Harness h;
    h.keys.Press("Right").Press("Right").Press("Right").Press("Enter");
    for (const std::string& key : c.keys) h.keys.Press(key);
    // False is expected because the bar is still waiting when the keys run out. The blank rows
    // below then show that the bar has cleared the window.
    EXPECT_FALSE(h.Run([](Context& ctx) { MainMenu(ctx); }));
    EXPECT_EQ(HighlightedTitle(h), c.title);
    for (int row = 3; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(kCols, ' ')) << row;
  }
}

// A blank shows its background only, so its foreground is not part of what is seen.
bool LooksAlike(const Cell& a, const Cell& b) {
  // Two blanks on cyan match even if one was written in red and the other in blue; two letters
  // would not.
  return a.ch == b.ch && a.bg == b.bg && (a.ch == ' ' || a.fg == b.fg);
}

TEST(HelpTest, PagingBackAndForthShowsTheSameScreens) {
  const Keys path = {"Down", "Down", "Up", "Up", "Down", "Down"};
  // One entry more than the path has keys, as entry 0 is the page before any key.
  const int page_after[] = {1, 2, 3, 2, 1, 2, 3};  // after 0..6 keys of the path
  // Four screens, so that the page numbers 1 to 3 serve as indexes; entry 0 is not used.
  std::vector<Screen> first_visit(4);
  for (std::size_t steps = 0; steps <= path.size(); ++steps) {
    // Replays the first steps keys from a newly opened help, so a failure at one step does not
    // carry into the next.
    HelpRun run(Keys(path.begin(), path.begin() + static_cast<long>(steps)));
    ASSERT_FALSE(run.exit);
    const int page = page_after[steps];
    ASSERT_EQ(run.Footer(), " " + std::to_string(page) + " of 3 ");
    const Screen& now = run.h.con.screen;
    // Steps 0 to 2 reach pages 1, 2 and 3 for the first time and are stored. Steps 3 to 6 come
    // back to them, page 2 first from below, where leftovers of page 3 would show up.
    if (steps < 3) {
      first_visit[static_cast<std::size_t>(page)] = now;
      continue;
    }
    const Screen& then = first_visit[static_cast<std::size_t>(page)];
    // The index runs along the rows: cell 80 is reported as row 2, column 1.
    for (std::size_t i = 0; i < now.cells.size(); ++i) {
      EXPECT_TRUE(LooksAlike(now.cells[i], then.cells[i]))
          << "page " << page << " after " << steps << " keys, row " << i / kCols + 1 << " col "
          << i % kCols + 1;
    }
  }
}

}  // namespace
}  // namespace tally
