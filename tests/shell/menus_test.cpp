/*
 * Plays scripted keys into the bar's pull-down menus, the Create sub-menu and the table-driven
 * menu runner, then reads the in-memory screen back cell by cell. FromBar starts MainMenu and
 * expects the script to run out while the program still waits, which freezes the screen with a
 * menu open or just closed. Other tests call a menu function directly, to learn how it was left or
 * to catch it waiting. For RunMenu there is a private menu table whose action writes down what it
 * was handed. Expected positions come from the MenuShape constants or from numbers in the case
 * tables.
 */
#include "shell/menus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "design/create_menu.hpp"
#include "shell/main_menu.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::HighlightedTitle;
using testing::RunHasColours;

using testing::Keys;
using testing::Script;

// The Create sub-menu as the program opens it, with rows that return at once.
void OpenCreateMenu(Context& ctx, const MenuCall&) { CreateMenu(ctx, nullptr); }
// Has the plain function signature that the cases of DirectCallsReturnHowTheyWereLeft store, and
// passes on the MenuExit that OpenCreateMenu drops.
MenuExit CreateMenuAlone(Context& ctx) { return CreateMenu(ctx, nullptr); }

// Runs the program from the bar until the script is used up.
void FromBar(Harness& h, const Keys& keys) {
  Script(h, keys);
  // Run gives false when the keys are used up with the program still waiting, and that is the
  // state the callers inspect. A failed ASSERT leaves this helper alone; the calling test carries
  // on with its own checks.
  ASSERT_FALSE(h.Run([](Context& ctx) {
    ctx.commands.create = OpenCreateMenu;
    MainMenu(ctx);
  }));
}

// A menu as it should look on screen. top and left are the cell of the frame's upper left corner,
// with rows and columns counted from 1, and the items run downwards in order.
struct MenuShape {
  const char* name;
  int top, left;
  std::vector<std::string> items;
};

const MenuShape kWorksheets{"Worksheets", 3, 8, {"Create", "Recall"}};
const MenuShape kFiles{"Files", 3, 17, {"Load data file", "Backup data file"}};
const MenuShape kUtilitys{"Utilitys", 3, 35, {"Calendar", "1Printer", "2Printer"}};
const MenuShape kCreate{"Create", 8, 4, {"Addition", "Subtraction", "Multiplication", "Division"}};
// Walked in full for every script of KeysFromTheBar, so a menu left open by mistake is noticed as
// well as one that is missing.
const MenuShape* const kAllMenus[] = {&kWorksheets, &kFiles, &kUtilitys, &kCreate};

// Looks for the upper left corner character itself, because a cell that is merely not blank proves
// nothing: with Worksheets open, the Files corner at 3,17 holds the right corner of the Worksheets
// frame, 191, since 8 + 10 - 1 = 17.
bool IsDrawn(const Harness& h, const MenuShape& menu) {
  return h.At(menu.top, menu.left).ch == 218;
}

// Every item in place: the highlighted one light grey on red over its own
// characters only, the others with a red first letter and a black rest.
void ExpectItems(const Harness& h, const MenuShape& menu, int highlighted) {
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    const std::string& item = menu.items[static_cast<std::size_t>(i)];
    // Items start one row below and two columns right of the corner. Recall, item 1 of kWorksheets
    // at 3,8, is looked for at row 5, column 10.
    const int row = menu.top + 1 + i;
    const int col = menu.left + 2;
    const int len = static_cast<int>(item.size());
    SCOPED_TRACE(item);
    EXPECT_EQ(h.Text(row, col, len), item);
    if (i == highlighted) {
      EXPECT_TRUE(RunHasColours(h.con.screen, row, col, len, kLightGrey, kRed));
    } else {
      EXPECT_TRUE(RunHasColours(h.con.screen, row, col, 1, kRed, kCyan));
      EXPECT_TRUE(RunHasColours(h.con.screen, row, col + 1, len - 1, kBlack, kCyan));
    }
    // The cells on either side keep the menu's cyan. A highlight stretched across the whole width
    // of the menu would turn them red and fail here.
    EXPECT_EQ(h.At(row, col - 1).bg, kCyan);
    EXPECT_EQ(h.At(row, col + len).bg, kCyan);
  }
}

TEST(MenuTest, KeysFromTheBar) {
  // A menu expected on screen, with the index of its highlighted item counted from 0.
  struct Open {
    const MenuShape* menu;
    int highlighted;
  };
  // The keys are played from the bar. Menus in open must be drawn and those left out must be
  // absent; title is the bar entry that ends up highlighted.
  struct Case {
    Keys keys;
    std::vector<Open> open;
    const char* title;
  };
  // Down wraps after the last item, a letter runs its item wherever the highlight is, and Up
  // closes a menu instead of moving back. For example Enter, c, Down, s, d opens Worksheets, then
  // Create, moves to Subtraction, runs Subtraction and Division by letter, and ends with the
  // highlight still on item 1.
  const Case cases[] = {
      {{"Enter"}, {{&kWorksheets, 0}}, "Worksheets"},
      {{"Down"}, {{&kWorksheets, 0}}, "Worksheets"},
      {{"Enter", "Down"}, {{&kWorksheets, 1}}, "Worksheets"},
      {{"Enter", "Down", "Down"}, {{&kWorksheets, 0}}, "Worksheets"},
      // Recall returns at once; the highlight goes back to Create.
      {{"Enter", "r"}, {{&kWorksheets, 0}}, "Worksheets"},
      {{"Enter", "Down", "R"}, {{&kWorksheets, 1}}, "Worksheets"},
      // The lettered item shows as chosen while its action runs...
      {{"Enter", "Down", "c"}, {{&kWorksheets, 0}, {&kCreate, 0}}, "Worksheets"},
      // ...and the old highlight comes back when it returns.
      {{"Enter", "Down", "c", "Esc"}, {{&kWorksheets, 1}}, "Worksheets"},
      {{"Enter", "Enter"}, {{&kWorksheets, 0}, {&kCreate, 0}}, "Worksheets"},
      {{"Enter", "c", "Down", "Down", "Down"}, {{&kWorksheets, 0}, {&kCreate, 3}}, "Worksheets"},
      {{"Enter", "c", "Down", "Down", "Down", "Down"},
       {{&kWorksheets, 0}, {&kCreate, 0}},
       "Worksheets"},
      {{"Enter", "c", "Down", "s", "d"}, {{&kWorksheets, 0}, {&kCreate, 1}}, "Worksheets"},
      // The right arrow in the sub-menu closes only the sub-menu.
      {{"Enter", "c", "Right"}, {{&kWorksheets, 0}}, "Worksheets"},
      {{"Enter", "c", "Up"}, {{&kWorksheets, 0}}, "Worksheets"},
      {{"Enter", "Down", "l", "a", "2", "x", "Left", "F10", "PgDn"},
       {{&kWorksheets, 1}},
       "Worksheets"},
      {{"Right", "Enter"}, {{&kFiles, 0}}, "Files"},
      {{"Right", "Enter", "Down", "Down", "Down"}, {{&kFiles, 1}}, "Files"},
      {{"Right", "Enter", "b"}, {{&kFiles, 0}}, "Files"},
      {{"Right", "Enter", "Down", "l"}, {{&kFiles, 1}}, "Files"},
      {{"Right", "Right", "Enter", "Down", "Down", "Down"}, {{&kUtilitys, 0}}, "Utilitys"},
      {{"Right", "Right", "Down", "Down", "2", "c"}, {{&kUtilitys, 1}}, "Utilitys"},
      // Ways out, and where the bar stands afterwards.
      {{"Enter", "Esc"}, {}, "Worksheets"},
      {{"Enter", "Down", "Up"}, {}, "Worksheets"},
      {{"Enter", "Right"}, {}, "Files"},
      {{"Enter", "c", "Right", "Right"}, {}, "Files"},
      {{"Right", "Enter", "Right"}, {}, "Utilitys"},
      {{"Right", "Right", "Enter", "Right"}, {}, "Help"},
      {{"Right", "Right", "Enter", "Down", "Esc"}, {}, "Utilitys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // A new harness for each case keeps the screen and key script of one case out of the next.
    Harness h;
    FromBar(h, c.keys);
    EXPECT_EQ(HighlightedTitle(h), c.title);
    for (const MenuShape* menu : kAllMenus) {
      const Open* open = nullptr;
      for (const Open& o : c.open) {
        // Menus are matched by address, so the cases have to point at the shared constants; an
        // equal copy would count as not listed.
        if (o.menu == menu) open = &o;
      }
      SCOPED_TRACE(menu->name);
      EXPECT_EQ(IsDrawn(h, *menu), open != nullptr);
      if (open) ExpectItems(h, *menu, open->highlighted);
    }
  }
}

// The top edge of a pull-down carries a 193 at two columns that tie it to the bar, and 196
// elsewhere. Create hangs from no title, so its list of marks is empty and its edge must be
// unbroken.
TEST(MenuTest, ConnectorMarksSitUnderTheTitle) {
  struct Case {
    Keys keys;
    int top, left, width;
    std::vector<int> marks;
  };
  // The marks are screen columns, not offsets. Worksheets starts at column 8 with width 10, so its
  // corners are at 8 and 17 and the marks 11 and 14 lie between them.
  const Case cases[] = {
      {{"Enter"}, 3, 8, 10, {11, 14}},
      {{"Right", "Enter"}, 3, 17, 21, {26, 28}},
      {{"Right", "Right", "Enter"}, 3, 35, 12, {38, 43}},
      {{"Enter", "c"}, 8, 4, 18, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Harness h;
    FromBar(h, c.keys);
    EXPECT_EQ(h.At(c.top, c.left).ch, 218);
    EXPECT_EQ(h.At(c.top, c.left + c.width - 1).ch, 191);
    // Runs over the edge without its two corners, which were checked above with their own
    // characters.
    for (int col = c.left + 1; col < c.left + c.width - 1; ++col) {
      const bool mark = std::find(c.marks.begin(), c.marks.end(), col) != c.marks.end();
      EXPECT_EQ(h.At(c.top, col).ch, mark ? 193 : 196) << col;
      EXPECT_TRUE(RunHasColours(h.con.screen, c.top, col, 1, kBlue, kCyan)) << col;
    }
  }
}

// Whichever item ran, and whether its menu blanked row 25 for it, the
// standard hint row is back when control returns to the menu, which is still
// open with its own highlight.
TEST(MenuTest, HintRowIsBackAfterAnItem) {
  // row and col say where the highlighted text starts, which need not be the item that ran: after
  // Enter, c, m Multiplication has run, but the highlight is back on Addition at 9,6.
  struct Case {
    Keys keys;
    int row, col;
    std::string highlighted;
  };
  const Case cases[] = {
      {{"Enter", "Down", "Enter"}, 5, 10, "Recall"},
      {{"Enter", "r"}, 4, 10, "Create"},
      {{"Enter", "c", "Enter"}, 9, 6, "Addition"},
      {{"Enter", "c", "m"}, 9, 6, "Addition"},
      {{"Right", "Enter", "Enter"}, 4, 19, "Load data file"},
      {{"Right", "Enter", "b"}, 4, 19, "Load data file"},
      {{"Right", "Right", "Enter", "Enter"}, 4, 37, "Calendar"},
      {{"Right", "Right", "Enter", "2"}, 4, 37, "Calendar"},
  };
  // The expected row is drawn by ShowKeyHints on a screen of its own, so this test follows any
  // change of wording. The wording itself is pinned down in the window tests.
  Screen standard;
  ShowKeyHints(standard);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Harness h;
    FromBar(h, c.keys);
    EXPECT_EQ(h.Row(25), RowText(standard, 25));
    EXPECT_TRUE(RunHasColours(h.con.screen, 25, 1, kCols, kCyan, kBlue));
    const int length = static_cast<int>(c.highlighted.size());
    EXPECT_EQ(h.Text(c.row, c.col, length), c.highlighted);
    EXPECT_TRUE(RunHasColours(h.con.screen, c.row, c.col, length, kLightGrey, kRed));
  }
}

TEST(MenuTest, ClosingLeavesTheDesktopBare) {
  const Keys cases[] = {
      {"Enter", "Esc"},
      {"Enter", "c", "Esc", "Esc"},
      {"Enter", "Down", "c", "Down", "Right", "Up"},
      {"Right", "Enter", "Esc"},
      {"Right", "Enter", "Down", "b", "Right", "Right", "Right"},
      {"Right", "Right", "Enter", "Down", "Up"},
  };
  for (const Keys& keys : cases) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    Harness h;
    FromBar(h, keys);
    // Row 25 is left out because it holds the hint row, and the rows above 3 because no menu frame
    // reaches them.
    for (int row = 3; row <= 24; ++row) {
      EXPECT_EQ(h.Row(row), std::string(kCols, ' ')) << row;
      // A blank shows no foreground, so the background alone decides whether the desktop looks
      // bare.
      for (int col = 1; col <= kCols; ++col) EXPECT_EQ(h.At(row, col).bg, kLightGrey) << row;
    }
  }
}

// The first harness stops with just Worksheets open and serves as the picture to compare with. The
// second opens Create over it, moves, and leaves by Esc, after which both should agree above row
// 8.
TEST(MenuTest, CreateMenuClearsItsAreaAndSparesTheWorksheetsMenu) {
  Harness before;
  FromBar(before, {"Enter"});
  Harness h;
  FromBar(h, {"Enter", "c", "Down", "Esc"});
  // Create's frame covers rows 8 to 13 and its shadow row 14. The 24 columns from 4 to 27 take in
  // the frame's 18 and the shadow to its right.
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(h.Text(row, 4, 24), std::string(24, ' ')) << row;
    EXPECT_TRUE(RunHasColours(h.con.screen, row, 4, 24, kBlack, kLightGrey)) << row;
  }
  // Row 7 is the last one compared because the shadow of Worksheets lies there: its frame ends on
  // row 6.
  for (int row = 1; row <= 7; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      EXPECT_EQ(h.At(row, col), before.At(row, col)) << row << "," << col;
    }
  }
}

// Called directly, the menus draw at the geometry they are given and say how they were left.
// The frames the bar opens its menus at.
constexpr Rect kWorksheetsFrame{.top = 3, .left = 8, .width = 10, .rows_below = 3};
constexpr Rect kFilesFrame{.top = 3, .left = 17, .width = 21, .rows_below = 3};
// rows_below counts the items plus the bottom edge, so three items give 4 here and the edge falls
// on row 7, while the two-item menus above have 3.
constexpr Rect kUtilitiesFrame{.top = 3, .left = 35, .width = 12, .rows_below = 4};

TEST(MenuTest, DirectCallsReturnHowTheyWereLeft) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the cases may not capture anything; they can use
    // the frames because those are constants at namespace scope.
    MenuExit (*open)(Context&);
    Keys keys;
    MenuExit exit;
  };
  const Case cases[] = {
      {"worksheets",
       [](Context& c) { return PullDownMenu(c, kWorksheetsFrame, 1); },
       {"Up"},
       MenuExit::kClosed},
      {"worksheets",
       [](Context& c) { return PullDownMenu(c, kWorksheetsFrame, 1); },
       {"r", "Esc"},
       MenuExit::kClosed},
      {"worksheets",
       [](Context& c) { return PullDownMenu(c, kWorksheetsFrame, 1); },
       {"c", "Right", "Right"},
       MenuExit::kNextTitle},
      {"files",
       [](Context& c) { return PullDownMenu(c, kFilesFrame, 2); },
       {"Right"},
       MenuExit::kNextTitle},
      {"utilitys",
       [](Context& c) { return UtilitiesMenu(c, kUtilitiesFrame, "2026", " 12", " 20"); },
       {"Down", "Down", "Up"},
       MenuExit::kClosed},
      {"create", CreateMenuAlone, {"Right"}, MenuExit::kNextTitle},
      {"create", CreateMenuAlone, {"Down", "Esc"}, MenuExit::kClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.keys));
    Harness h;
    Script(h, c.keys);
    // Stays empty until the menu returns. An empty optional equals no MenuExit, so a value that
    // was never set cannot pass for an expected one.
    std::optional<MenuExit> exit;
    // Here Run has to give true: the menu must return of its own accord before the keys are used
    // up.
    ASSERT_TRUE(h.Run([&](Context& ctx) { exit = c.open(ctx); }));
    EXPECT_EQ(exit, c.exit);
  }
}

// Uses a place the bar never opens a menu at, to show that frame and marks move together. The
// bottom right corner is at 10 + 3 = 13 and 30 + 21 - 1 = 50, and the marks at 39 and 41 are 9 and
// 11 columns from the left edge, just as 26 and 28 are from column 17.
TEST(MenuTest, PullDownMenuDrawsAtTheGivenGeometry) {
  Harness h;
  h.keys.Press("Down");
  ASSERT_FALSE(h.Run([](Context& ctx) {
    PullDownMenu(ctx, {.top = 10, .left = 30, .width = 21, .rows_below = 3}, 2);
  }));
  EXPECT_EQ(h.At(10, 30).ch, 218);
  EXPECT_EQ(h.At(13, 50).ch, 217);
  EXPECT_EQ(h.At(10, 39).ch, 193);
  EXPECT_EQ(h.At(10, 41).ch, 193);
  ExpectItems(h, {"moved files", 10, 30, {"Load data file", "Backup data file"}}, 1);
}

// A menu of a subsystem's own, to show the runner follows every field of its
// table. The item leaves on row 20 what it was told and on row 21 how row 25
// stood when it started.
void TellTale(Context& ctx, const MenuCall& call) {
  Screen& s = ctx.con.screen;
  // Six characters are enough to hold the word that MarkHintRow writes.
  const std::string hints = RowText(s, 25).substr(0, 6);
  Locate(s, 20, 1);
  Print(s, std::string(call.item) + "|" + std::string(call.year_text) + "|" +
               std::string(call.month_text) + "|" + std::string(call.day_text));
  Locate(s, 21, 1);
  Print(s, hints);
}

// The text's 6 columns and 74 blanks fill the 80 of the row. Red on blue sets it apart from the
// standard hints, which are cyan on blue.
void MarkHintRow(Screen& s) { ShowHintText(s, kRed, kBlue, {std::string("marked"), 74}); }

constexpr MenuRow kOwnRows[] = {
    {"2Printer", TellTale}, {"Calendar", nullptr, &Commands::calendar},  // never supplied here
};
// The first area is the frame with its shadow, two columns wider and one row deeper. The second
// lies well away from the menu, so it is cleared only if the runner goes through the whole list.
constexpr Rect kOwnAreas[] = {{.top = 6, .left = 30, .width = 22, .rows_below = 4},
                              {.top = 15, .left = 2, .width = 10, .rows_below = 1}};
// The title's column is a screen column like those of the frame: Own takes up 33 to 35 on the top
// edge.
constexpr MenuTable kOwnMenu{.frame = {.top = 6, .left = 30, .width = 20, .rows_below = 3},
                             .rows = kOwnRows,
                             .title = {"Own", 33},
                             .before_item = MarkHintRow,
                             .clear_on_close = kOwnAreas};

// When returned is false the menu was still waiting for a key, and exit is empty.
struct OwnMenuRun {
  bool returned = false;
  std::optional<MenuExit> exit;
};

OwnMenuRun RunOwnMenu(Harness& h, const Keys& keys) {
  Script(h, keys);
  OwnMenuRun run;
  run.returned = h.Run([&](Context& ctx) {
    // Something in the second area, which only the runner can clear.
    SetColour(ctx.con.screen, kBlue, kRed);
    // Fills exactly the second of kOwnAreas, rows 15 and 16 from column 2 to 11, in colours that
    // cleared cells do not have.
    for (int row = 15; row <= 16; ++row) {
      Locate(ctx.con.screen, row, 2);
      Print(ctx.con.screen, "xxxxxxxxxx");
    }
    // The item is passed empty on purpose: the runner has to put in the text of the row that it
    // runs, which TellTale then prints as 2Printer.
    run.exit = RunMenu(ctx, kOwnMenu, {{}, "2026", " 12", " 20"});
  });
  return run;
}

TEST(MenuTest, RunMenuDrawsAndRunsItsTable) {
  struct Case {
    const char* name;
    Keys keys;
    std::string told;        // row 20 from column 1
    std::string hints_seen;  // row 21 from column 1
    std::string hint_row;    // row 25 from column 1
    int highlighted;
  };
  Screen standard;
  ShowKeyHints(standard);
  const std::string standard_start = RowText(standard, 25).substr(0, 12);
  // RunMenu draws no hint row by itself, so without an item having run row 25 is still blank. The
  // standard row differs from this within its first 12 columns.
  const std::string untouched(12, ' ');
  const Case cases[] = {
      {"nothing run", {}, "", "", untouched, 0},
      {"enter", {"Enter"}, "2Printer|2026| 12| 20", "marked", "marked", 0},
      {"letter", {"Down", "2"}, "2Printer|2026| 12| 20", "marked", "marked", 1},
      // An unsupplied command puts the standard hint row back over the mark.
      {"unsupplied", {"Down", "Enter"}, "", "", standard_start, 1},
      {"lower case", {"c"}, "", "", standard_start, 0},
      {"foreign letter", {"1", "x", "Left"}, "", "", untouched, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const OwnMenuRun run = RunOwnMenu(h, c.keys);
    ASSERT_FALSE(run.returned);
    EXPECT_EQ(h.Text(6, 33, 3), "Own");
    EXPECT_TRUE(RunHasColours(h.con.screen, 6, 33, 3, kBlue, kCyan));
    EXPECT_EQ(h.At(6, 32).ch, 196);
    EXPECT_EQ(h.At(6, 36).ch, 196);
    ExpectItems(h, {"own", 6, 30, {"2Printer", "Calendar"}}, c.highlighted);
    // One cell more than the text is read, so that anything printed beyond it shows up. With an
    // empty text this checks that column 1 is blank, meaning TellTale did not run.
    EXPECT_EQ(h.Text(20, 1, static_cast<int>(c.told.size()) + 1), c.told + " ");
    EXPECT_EQ(h.Text(21, 1, static_cast<int>(c.hints_seen.size()) + 1), c.hints_seen + " ");
    EXPECT_EQ(h.Text(25, 1, static_cast<int>(c.hint_row.size())), c.hint_row);
  }
}

TEST(MenuTest, RunMenuClearsEveryAreaOnTheWayOut) {
  struct Case {
    const char* name;
    Keys keys;
    MenuExit exit;
  };
  const Case cases[] = {
      {"esc", {"Esc"}, MenuExit::kClosed},
      {"up after an item", {"Enter", "Up"}, MenuExit::kClosed},
      {"right", {"Down", "Right"}, MenuExit::kNextTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const OwnMenuRun run = RunOwnMenu(h, c.keys);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.exit, c.exit);
    for (const Rect& area : kOwnAreas) {
      // The bound is inclusive because rows_below does not count the top row: top 6 with 4 below
      // means rows 6 to 10.
      for (int row = area.top; row <= area.top + area.rows_below; ++row) {
        EXPECT_EQ(h.Text(row, area.left, area.width), std::string(area.width, ' ')) << row;
        EXPECT_TRUE(RunHasColours(h.con.screen, row, area.left, area.width, kBlack, kLightGrey))
            << row;
      }
    }
  }
}

// The check the constant menus assert: every row has a letter a key can be,
// and no two rows share one.
TEST(MenuTest, RowsLetteredRefusesWhatNoKeyCouldRun) {
  struct Case {
    const char* name;
    // A vector, since the case without rows could not be written as an array of length zero.
    std::vector<MenuRow> rows;
    bool lettered;
  };
  const Case cases[] = {
      {"capitals and digits", {{"Create"}, {"1Printer"}, {"2Printer"}}, true},
      {"a shared letter", {{"Calendar"}, {"Create"}}, false},
      {"lower case, which no upper-cased key matches", {{"create"}}, false},
      {"a blank first", {{" Divisor"}}, false},
      {"an empty text", {{""}}, false},
      {"no rows", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsLettered(c.rows), c.lettered) << c.name;
}

}  // namespace
}  // namespace tally
