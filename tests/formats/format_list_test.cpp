/*
 * Drives the saved-format list and the Formats menu with scripted keys, then checks the text and
 * colours on the screen and the bytes of the data file. The usual path is Put, then List or Menu,
 * then reads of screen cells. A run whose keys give out returns false and leaves the screen as it
 * stood, so ASSERT_FALSE goes with checks of an open window and ASSERT_TRUE with checks after
 * leaving it. NewRun replaces the program but keeps the folder, so the data file carries over
 * between the runs of one test.
 */
#include "formats/format_list.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format_file.hpp"
#include "formats/formats_fixture.hpp"
#include "formats/formats_menu.hpp"
#include "support/idle_fifo.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Keys;
using testing::Line;
using testing::RunHasColours;
using testing::TensLine;

// Pads to two digits so that the names keep one width: 7 gives "F07" and 12 gives "F12".
std::string Numbered(int i) { return (i < 10 ? "F0" : "F") + std::to_string(i); }

// Numbering starts at 1 and follows file order, so the name on a row tells which record the list
// put there.
std::string NumberedFile(int count) {
  std::string file;
  for (int i = 1; i <= count; ++i) file += TensLine(Numbered(i));
  return file;
}

// list_row counts from 1, so row 1 of a page is screen row 5. The bar is 20 cells wide from column
// 39, whatever the length of the name in it.
bool IsSelected(testing::Harness& h, int list_row) {
  return RunHasColours(h.screen(), 4 + list_row, 39, 20, kLightGrey, kRed);
}

// The open list waits for keys, so a script without a key that leaves it makes List return false.
class ListTest : public FormatsTest {
 protected:
  // Runs the list with the keys; true when it returned.
  bool List(const Keys& keys) {
    Script(keys);
    return h().Run([](Context& ctx) { FormatList(ctx); });
  }
};

// One stop in a walk through the pages: the file size, the number of page turns, and what the page
// reached must show.
struct PageCase {
  const char* name;
  int formats;
  int page_downs;
  // Eight cells with the blanks around the text, compared whole so that remains of a longer
  // counter would show.
  std::string counter;
  int first;  // number of the first name shown
  // Rows that hold a format; the test expects the rest of the ten to be blank.
  int rows;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PagingTest : public ListTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PagingTest, ShowsTenToAPageAndComesRoundAfterTheLast) {
  const PageCase& c = GetParam();
  Put(NumberedFile(c.formats));
  // The parentheses matter: they make a count of equal keys, and a count of 0 makes an empty
  // script that shows the first page.
  ASSERT_FALSE(List(Keys(static_cast<std::size_t>(c.page_downs), "PgDn")));
  EXPECT_EQ(h().Text(15, 55, 8), c.counter);
  // Checks ten rows even on a short page. With 25 formats and two page turns, rows 0 to 4 hold F21
  // to F25 and rows 5 to 9 must be blank, with nothing left from the page before.
  for (int r = 0; r < 10; ++r) {
    const std::string expected = r < c.rows ? Numbered(c.first + r) : "";
    // The 24 cells are the name padded to 22, then the initial of the type and a blank. For F01
    // that is three letters, 19 blanks and "S ", which puts the S in column 61.
    EXPECT_EQ(h().Text(5 + r, 39, 24),
              (expected + std::string(24, ' ')).substr(0, 22) + (r < c.rows ? "S " : "  "))
        << "row " << r;
  }
  // Turning the page, or coming round to the same one, leaves the bar on the first row.
  EXPECT_TRUE(IsSelected(h(), 1));
}

// The counts sit on the page limits. 25 formats make pages of 10, 10 and 5, and a third PgDn comes
// round to the first. 20 make exactly two pages with no empty third, and with 10 PgDn shows the
// same page again.
INSTANTIATE_TEST_SUITE_P(Counts, PagingTest,
                         ::testing::Values(PageCase{"TwentyFiveFirst", 25, 0, " 1 of 3 ", 1, 10},
                                           PageCase{"TwentyFiveSecond", 25, 1, " 2 of 3 ", 11, 10},
                                           PageCase{"TwentyFiveThird", 25, 2, " 3 of 3 ", 21, 5},
                                           PageCase{"TwentyFiveRound", 25, 3, " 1 of 3 ", 1, 10},
                                           PageCase{"TenFirst", 10, 0, " 1 of 1 ", 1, 10},
                                           PageCase{"TenSamePageAgain", 10, 1, " 1 of 1 ", 1, 10},
                                           PageCase{"TwentySecond", 20, 1, " 2 of 2 ", 11, 10},
                                           PageCase{"TwentyRound", 20, 2, " 1 of 2 ", 1, 10},
                                           PageCase{"One", 1, 0, " 1 of 1 ", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, TheFrameAndItsHints) {
  Put(NumberedFile(3));
  ASSERT_FALSE(List({}));
  EXPECT_EQ(h().Text(4, 39, 6), "(Name)");
  EXPECT_EQ(h().Text(4, 57, 6), "(Type)");
  EXPECT_EQ(h().Text(15, 40, 6), "<PgDn>");
  // The pieces add up to the full 80 columns: 15, 12, 5, 18, 9 and 21. Chr(25) is the down arrow
  // of code page 437.
  EXPECT_EQ(h().Row(25), "   Arrow key <" + Chr(25) + "> to move   " + std::string(5, ' ') +
                             " <Enter> to select" + std::string(9, ' ') + "    <Esc> to exit    ");
}

TEST_F(ListTest, TheDownArrowCyclesThroughTheRowsOfTheLastPage) {
  Put(NumberedFile(25));
  // The last page holds F21 to F25, so four downs from row 1 reach row 5, the last one filled.
  ASSERT_FALSE(List({"PgDn", "PgDn", "Down", "Down", "Down", "Down"}));
  EXPECT_TRUE(IsSelected(h(), 5));
  EXPECT_FALSE(IsSelected(h(), 1));
  NewRun();
  // The fifth down must wrap to row 1 instead of stepping onto the empty sixth row, which is
  // screen row 10.
  ASSERT_FALSE(List({"PgDn", "PgDn", "Down", "Down", "Down", "Down", "Down"}));
  EXPECT_TRUE(IsSelected(h(), 1));
  EXPECT_EQ(h().Text(10, 39, 20), std::string(20, ' '));
}

// Twenty letters from column 39 end in column 58, the last cell of the bar, so column 59 must not
// have its colours.
TEST_F(ListTest, ANameOfTwentyFillsTheBarExactly) {
  Put(TensLine("ABCDEFGHIJKLMNOPQRST") + TensLine("B"));
  ASSERT_FALSE(List({}));
  EXPECT_EQ(h().Text(5, 39, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_TRUE(IsSelected(h(), 1));
  EXPECT_FALSE(RunHasColours(h().screen(), 5, 59, 1, kLightGrey, kRed));
}

TEST_F(ListTest, AnEmptyOrMissingFileHasNoFormatsAndOnlyEscLeaves) {
  // Both files must give the same screen. Two blank lines stand for the empty file, since blank
  // lines do not count as records.
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    if (missing) {
      std::remove(Here("TLYPAD3.DAT").c_str());
    } else {
      Put("\r\n\r\n");
    }
    NewRun();
    // None of these keys may leave the list or open the item menu when there is nothing to select.
    ASSERT_FALSE(List({"Enter", "Down", "PgDn", "x"}));
    EXPECT_EQ(h().Text(5, 39, 16), "No saved formats");
    EXPECT_EQ(h().Row(25), std::string(33, ' ') + "<Esc> to exit " + std::string(33, ' '));
    // Showing the list creates the data file when it was missing.
    EXPECT_TRUE(Exists("TLYPAD3.DAT"));

    NewRun();
    ASSERT_TRUE(List({"Esc"}));
    EXPECT_EQ(h().Text(5, 37, 30), std::string(30, ' '));
    EXPECT_EQ(h().Text(19, 37, 30), std::string(30, ' '));
    // An fd of -1 means that the channel is closed, so the list must not return with the data file
    // still open.
    EXPECT_EQ(h().con.files.channels[0].fd, -1);
  }
}

// A data file that is not a file: the device box, not a wait for a writer
// that never comes, and any key leaves the list with the FIFO as it was.
TEST_F(ListTest, AFifoForADataFileShowsTheDeviceBoxAndLeaves) {
  testing::IdleFifo fifo(Here("TLYPAD3.DAT"));
  ASSERT_FALSE(List({}));
  EXPECT_EQ(h().Text(19, 12, 18), "Device unavailable");
  EXPECT_EQ(h().Text(20, 9, 25), "Press any key to continue");
  EXPECT_TRUE(RunHasColours(h().screen(), 19, 12, 18, kLightGrey, kRed));

  NewRun();
  ASSERT_TRUE(List({"x"}));
  EXPECT_EQ(h().Text(5, 37, 29), std::string(29, ' '));
  // The menu hints say "Arrow keys" and the list's own say "Arrow key <", so this text shows that
  // the menu hints are back.
  EXPECT_NE(h().Row(25).find("Arrow keys"), std::string::npos);
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
  // Asks for the file type without opening the FIFO, and shows that it was not replaced by a
  // regular file.
  EXPECT_EQ(std::filesystem::status(Here("TLYPAD3.DAT")).type(), std::filesystem::file_type::fifo);
}

// The entries in the order the down arrow visits them, with their places.
struct EntryPlace {
  const char* text;
  int row, col;
};
// The order matters: the index of an entry is the number of downs that reach it. Rows jump from 8
// to 11 because the divider stands on row 10.
constexpr EntryPlace kEntries[] = {
    {"View", 6, 69}, {"Rename", 7, 69}, {"Delete", 8, 69}, {"Sort", 11, 70}};

TEST_F(ListTest, TheItemMenuDownArrowSkipsTheDivider) {
  Put(NumberedFile(3));
  // Four downs are one more than the last entry needs, so they must come back to View: 4 % 4 is 0.
  for (int downs = 0; downs <= 4; ++downs) {
    SCOPED_TRACE(std::to_string(downs) + " down");
    NewRun();
    Keys keys{"Enter"};
    keys.insert(keys.end(), static_cast<std::size_t>(downs), "Down");
    ASSERT_FALSE(List(keys));
    EXPECT_EQ(h().Text(5, 69, 6), "Format");
    // The divider is ten cells of code page 437 line characters: a left tee, two dashes, "List",
    // two dashes and a right tee.
    EXPECT_EQ(h().Text(10, 67, 10),
              Chr(195) + Chr(196) + Chr(196) + "List" + Chr(196) + Chr(196) + Chr(180));
    // While the item menu is open, plain line covers columns 40 to 62, where the list shows its
    // <PgDn> hint and page counter.
    EXPECT_EQ(h().Text(15, 40, 23), std::string(23, static_cast<char>(196)));
    for (int i = 0; i < 4; ++i) {
      const EntryPlace& e = kEntries[i];
      const int length = static_cast<int>(std::string(e.text).size());
      EXPECT_EQ(h().Text(e.row, e.col, length), e.text);
      // Compares the highlight with the expected state for all four entries, so a second bar left
      // behind fails as well as a missing one.
      EXPECT_EQ(RunHasColours(h().screen(), e.row, e.col, length, kLightGrey, kRed), i == downs % 4)
          << e.text;
    }
  }
}

TEST_F(ListTest, SortReturnsAtOnceAndTheItemMenuStays) {
  Put(NumberedFile(3));
  // Three downs reach Sort. The keys end at its Enter, so the menu must still be drawn with Sort
  // highlighted and the file unchanged.
  ASSERT_FALSE(List({"Enter", "Down", "Down", "Down", "Enter"}));
  EXPECT_EQ(h().Text(5, 69, 6), "Format");
  EXPECT_TRUE(RunHasColours(h().screen(), 11, 70, 4, kLightGrey, kRed));
  EXPECT_EQ(Contents(), NumberedFile(3));
}

// Only Esc at the choice of sort keeps the item menu; every other end of the
// sort goes back to the list, which is built again.
TEST_F(ListTest, TheItemMenuStaysOnlyAfterEscAtTheChoiceOfSort) {
  struct Case {
    const char* name;
    Keys after_sort;
    bool menu_stays;
  };
  const Case cases[] = {
      {"Esc at the choice", {"Esc"}, true},
      {"N at the question", {"N", "N"}, false},
      {"a sort by type done", {"T", "Y"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case because a finished sort may rewrite the file.
    Put(NumberedFile(3));
    NewRun();
    Keys keys{"Enter", "Down", "Down", "Down", "Enter"};
    keys.insert(keys.end(), c.after_sort.begin(), c.after_sort.end());
    ASSERT_FALSE(List(keys));
    EXPECT_EQ(h().Text(5, 69, 6), c.menu_stays ? "Format" : std::string(6, ' '));
    EXPECT_EQ(RunHasColours(h().screen(), 11, 70, 4, kLightGrey, kRed), c.menu_stays);
    EXPECT_EQ(h().Text(5, 39, 3), "F01");
  }
}

TEST_F(ListTest, LeavingTheItemMenuRebuildsTheListOnPageOne) {
  Put(NumberedFile(25));
  // Selects F12, the second row of page two, and leaves its item menu. The list then starts over,
  // so both the page and the row are lost.
  ASSERT_FALSE(List({"PgDn", "Down", "Enter", "Esc"}));
  EXPECT_EQ(h().Text(15, 55, 8), " 1 of 3 ");
  EXPECT_EQ(h().Text(5, 39, 3), "F01");
  EXPECT_TRUE(IsSelected(h(), 1));
  EXPECT_EQ(h().Text(5, 67, 12), std::string(12, ' '));
}

TEST_F(ListTest, EscClearsTheListAndGivesBackTheStandardHints) {
  Put(NumberedFile(3));
  ASSERT_TRUE(List({"Esc"}));
  // Covers columns 37 to 65, the frame included, not just the names.
  for (int row = 4; row <= 17; ++row) EXPECT_EQ(h().Text(row, 37, 29), std::string(29, ' '));
  EXPECT_NE(h().Row(25).find("Arrow keys"), std::string::npos);
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
}

// Lines that no save writes: each is shown by what can be read of it, within
// its row, and a rewrite keeps every one that reads as a record.
const std::string kLongLine = "\"" + std::string(10'000, 'L') + "\",\"Addition\",3";
// Ten lines, of which two are blank and give no row. The rest have missing fields, an overlong
// name, control bytes, letters for numbers, or no name, with a good record at either end to show
// that reading goes on past them.
const std::string kMalformedFile =
    TensLine("Good") + "garbage\r\n" + "\"Short\",\"Addition\",3\r\n" + kLongLine + "\r\n" +
    "\x01\x02\xfe\r\n\r\n   \r\n" + "\"Bad\",\"Division\",x,y,z,-5,99999,-3,7\r\n" +
    Line("", "Addition", 4, 5, 1, 1, 1, 1, 0, {"0", "9", "0", "9", "0", "9"}) + TensLine("After");
// The eight rows expected, in file order: a name is cut to 20 characters, a line without quotes is
// shown as a name, and an empty name becomes "UnNamed".
const std::vector<std::string> kMalformedShown = {
    "Good", "garbage", "Short", std::string(20, 'L'), "\x01\x02\xfe", "Bad", "UnNamed", "After"};

TEST_F(ListTest, MalformedLinesAreListedWithinTheirRows) {
  Put(kMalformedFile);
  ASSERT_FALSE(List({}));
  EXPECT_EQ(h().Text(15, 55, 8), " 1 of 1 ");
  for (std::size_t r = 0; r < kMalformedShown.size(); ++r) {
    const int row = 5 + static_cast<int>(r);
    EXPECT_EQ(h().Text(row, 39, static_cast<int>(kMalformedShown[r].size())), kMalformedShown[r]);
    // Character 179 is the vertical frame line, which must survive in column 63 beside even the
    // 10,000-letter name.
    EXPECT_EQ(h().At(row, 63).ch, 179) << "row " << row;
  }
}

TEST_F(ListTest, MalformedLinesAreViewedWithinTheWindow) {
  Put(kMalformedFile);
  for (std::size_t r = 0; r < kMalformedShown.size(); ++r) {
    SCOPED_TRACE(kMalformedShown[r]);
    NewRun();
    // r downs reach record r; the first Enter opens its item menu and the second takes View, the
    // entry highlighted at the start.
    Keys keys(r, "Down");
    keys.insert(keys.end(), {"Enter", "Enter"});
    ASSERT_FALSE(List(keys));
    EXPECT_EQ(h().At(8, 5).ch, 218);
    // The vertical line in column 29 must be unbroken, so no field of the record may be drawn over
    // it.
    for (int row = 9; row <= 18; ++row) EXPECT_EQ(h().At(row, 29).ch, 179) << "row " << row;
  }
}

TEST_F(ListTest, DeletingBesideMalformedLinesKeepsEveryOtherRecord) {
  Put(kMalformedFile);
  // Deletes "Good": Enter opens the item menu, two downs reach Delete, and the rest answers its
  // two questions.
  ASSERT_FALSE(List({"Enter", "Down", "Down", "Enter", "y", "y", "Enter"}));
  std::vector<WorksheetFormat> before;
  std::vector<WorksheetFormat> after;
  // Parses both files and compares records instead of bytes, since a rewrite may spell a malformed
  // line differently. Blank lines are skipped, and stepping by end + 2 passes the CR LF.
  const auto records = [](const std::string& text, std::vector<WorksheetFormat>& out) {
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(ParseFormatRecord(line));
    }
  };
  records(kMalformedFile, before);
  records(Contents(), after);
  // The deleted record is the first, so what remains must match in content and in order.
  before.erase(before.begin());
  EXPECT_EQ(after, before);
  EXPECT_EQ(h().Text(5, 39, 7), "garbage");
}

TEST_F(ListTest, ARecordWithoutANameIsViewedAndDeletedByItsPlace) {
  const std::string addition = Line("", "Addition", 4, 5, 1, 0, 1, 1, 0, {"0", "9", "0", "9"});
  // A name of one blank also shows as "UnNamed". The two records then look alike by name and
  // differ in type, which shows whether the right one was taken.
  const std::string division = Line(" ", "Division", 4, 5, 1, 0, 2, 1, 1, {"1", "9", "10", "99"});
  Put(TensLine("A") + addition + division);
  ASSERT_FALSE(List({}));
  EXPECT_EQ(h().Text(6, 39, 7), "UnNamed");
  EXPECT_EQ(h().Text(7, 39, 7), "UnNamed");

  NewRun();
  ASSERT_FALSE(List({"Down", "Down", "Enter", "Enter"}));
  EXPECT_EQ(h().Text(9, 14, 8), "Division");
  NewRun();
  ASSERT_FALSE(List({"Down", "Enter", "Enter"}));
  EXPECT_EQ(h().Text(9, 14, 8), "Addition");

  NewRun();
  // Deletes the third record. Taking the first "UnNamed" instead would remove the addition and
  // fail the comparison.
  ASSERT_FALSE(List({"Down", "Down", "Enter", "Down", "Down", "Enter", "y", "y", "Enter"}));
  EXPECT_EQ(Contents(), TensLine("A") + addition);
}

class FormatsMenuTest : public FormatsTest {
 protected:
  // exit is assigned only if FormatsMenu returns; when the keys give out it keeps the caller's
  // value.
  bool Menu(const Keys& keys, MenuExit& exit) {
    Script(keys);
    return h().Run([&](Context& ctx) { exit = FormatsMenu(ctx); });
  }
  bool Highlighted(int row, int length) {
    return RunHasColours(h().screen(), row, 23, length, kLightGrey, kRed);
  }
};

TEST_F(FormatsMenuTest, ItemsAndLetters) {
  Put(NumberedFile(3));
  MenuExit exit{};
  ASSERT_FALSE(Menu({}, exit));
  EXPECT_EQ(h().Text(4, 24, 7), "Formats");
  EXPECT_EQ(h().Text(5, 23, 9), "View List");
  EXPECT_EQ(h().Text(6, 23, 10), "Print List");
  EXPECT_TRUE(Highlighted(5, 9));
  // The first letter of the item without the bar has a colour of its own, marking the key that
  // runs it.
  EXPECT_TRUE(RunHasColours(h().screen(), 6, 23, 1, kRed, kCyan));

  // A lower-case v runs View List from the other highlight, which it keeps.
  NewRun();
  ASSERT_FALSE(Menu({"Down", "v"}, exit));
  EXPECT_EQ(h().Text(15, 55, 8), " 1 of 1 ");
  EXPECT_TRUE(Highlighted(5, 9));
  NewRun();
  ASSERT_FALSE(Menu({"Down", "v", "Esc"}, exit));
  EXPECT_TRUE(Highlighted(6, 10));
  EXPECT_FALSE(Highlighted(5, 9));

  // P runs Print List; answered N it prints nothing, and View List stays highlighted.
  NewRun();
  ASSERT_FALSE(Menu({"p", "n"}, exit));
  EXPECT_TRUE(Highlighted(5, 9));
  EXPECT_NE(h().Row(25).find("Arrow keys"), std::string::npos);

  NewRun();
  // With two items, the second down wraps back to View List.
  ASSERT_FALSE(Menu({"Down", "Down"}, exit));
  EXPECT_TRUE(Highlighted(5, 9));
}

TEST_F(FormatsMenuTest, ClosesWithItsExitAndClearsItsWindows) {
  struct Case {
    const char* name;
    const char* key;
    MenuExit exit;
  };
  for (const Case& c : {Case{"Esc", "Esc", MenuExit::kClosed}, Case{"Up", "Up", MenuExit::kClosed},
                        Case{"Right", "Right", MenuExit::kNextTitle}}) {
    SCOPED_TRACE(c.name);
    NewRun();
    // Starts with the value that is not expected, so a menu that returned without setting the
    // right exit would fail.
    MenuExit exit = MenuExit::kClosed == c.exit ? MenuExit::kNextTitle : MenuExit::kClosed;
    ASSERT_TRUE(Menu({c.key}, exit));
    EXPECT_EQ(exit, c.exit);
    for (int row = 4; row <= 8; ++row) EXPECT_EQ(h().Text(row, 21, 16), std::string(16, ' '));
  }
}

}  // namespace
}  // namespace tally
