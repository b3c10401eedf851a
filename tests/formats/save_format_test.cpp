#include "formats/save_format.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format_list.hpp"
#include "formats/formats_fixture.hpp"
#include "formats/sort_formats.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Harness;
using testing::Keys;
using testing::Line;
using testing::RunHasColours;
using testing::TensFormat;
using testing::TensLine;

// The design the tests save: ten problems of 10-99 less 10-99, 4 across.
const WorksheetFormat kDesign = TensFormat();
// Another design, to tell a replaced record from the one before.
const std::string kOldTens =
    Line("Tens", "Subtraction", 3, 3, 2, 0, 1, 2, 0, {"10", "99", "0", "9"});

class SaveTest : public FormatsTest {
 protected:
  // Saves kDesign with the keys; true when the save returned.
  bool Save(const Keys& keys) {
    // The keys must be queued before Run, which stops as soon as a question finds none left.
    Script(keys);
    return h().Run([](Context& ctx) { SaveFormat(ctx, kDesign); });
  }
};

TEST_F(SaveTest, TheNameFieldAndTheQuestion) {
  // No Enter follows, so the run stops inside the name field with four letters typed.
  ASSERT_FALSE(Save({"T", "e", "n", "s"}));
  EXPECT_EQ(h().Text(22, 22, 35), "  Input Name (max of 20 characters)");
  // The field is 20 wide between its brackets, which stand in columns 30 and 51.
  EXPECT_EQ(h().Text(23, 30, 22), "<Tens                >");
  EXPECT_TRUE(RunHasColours(h().screen(), 23, 31, 4, kLightGrey, kRed));
  // The letters fill columns 31 to 34. The 16 places left, 35 to 50, have the colours of the
  // unused field, and the cursor waits at 35.
  EXPECT_TRUE(RunHasColours(h().screen(), 23, 35, 16, kBlack, kBlue));
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kBlack, kBlue));
  EXPECT_EQ(h().screen().col, 35);
  EXPECT_EQ(h().screen().cursor_start, 0);

  NewRun();
  ASSERT_FALSE(Save({"T", "e", "n", "s", "Enter"}));
  EXPECT_EQ(h().Row(22), std::string(80, ' '));
  EXPECT_EQ(h().Text(23, 25, 33), "Format name will be <Tens> Y/N ? ");
}

TEST_F(SaveTest, IntoAMissingFileCreatesItWithOneLine) {
  // No Put comes first, so the save itself has to create the file.
  ASSERT_TRUE(Save({"T", "e", "n", "s", "Enter", "y", "Enter"}));
  EXPECT_EQ(Contents(), TensLine("Tens"));
  EXPECT_EQ(h().Text(22, 30, 50), std::string(50, ' '));
  EXPECT_EQ(h().Text(23, 1, 80), std::string(80, ' '));
}

// The saved member is the name alone; the test builds the whole line from it.
struct EntryCase {
  const char* name;
  Keys keys;
  std::string saved;  // empty: nothing saved
};

// gtest prints a case through this function in its messages; without it the struct would show as
// raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class NameEntryTest : public SaveTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(NameEntryTest, SavesTheNameAsTheEntryTakesIt) {
  ASSERT_TRUE(Save(GetParam().keys));
  // A missing file reads as an empty text here, so NSavesNothing cannot tell whether a file was
  // made. The test after the cases looks at that.
  EXPECT_EQ(Contents(), GetParam().saved.empty() ? "" : TensLine(GetParam().saved));
}

// The letters a to t are twenty and fill the field, so the entry ends without Enter and the y
// after them already answers the question. In LongerAnswerIsAskedAgain, "yes" does not count as y:
// the question comes back and the second y settles it.
INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntryTest,
    ::testing::Values(
        EntryCase{
            "BlanksAroundAreTrimmed", {" ", "T", "e", "n", " ", "Enter", "y", "Enter"}, "Ten"},
        EntryCase{"BlanksAloneStartAgain", {" ", " ", "Enter", "T", "Enter", "y", "Enter"}, "T"},
        EntryCase{"BackspaceStartsAgain", {"X", "Backspace", "T", "Enter", "y", "Enter"}, "T"},
        EntryCase{"EscStartsAgain", {"X", "Esc", "T", "Enter", "y", "Enter"}, "T"},
        EntryCase{"DoubleQuoteStartsAgain", {"X", "\"", "T", "Enter", "y", "Enter"}, "T"},
        // F10 is 0 and "D": the 0 starts again, the D is typed.
        EntryCase{"ExtendedKeyStartsAgainWithItsSecondCharacter",
                  {"X", "F10", "e", "n", "Enter", "y", "Enter"},
                  "Den"},
        EntryCase{"TwentiethCharacterEndsTheEntry",
                  {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                   "l", "m", "n", "o", "p", "q", "r", "s", "t", "y", "Enter"},
                  "abcdefghijklmnopqrst"},
        EntryCase{"PunctuationAndLowerCaseKept",
                  {"s", "m", "i", "t", "h", ",", " ", "j", "o", "!", "Enter", "Y", "Enter"},
                  "smith, jo!"},
        EntryCase{
            "LongerAnswerIsAskedAgain", {"T", "Enter", "y", "e", "s", "Enter", "y", "Enter"}, "T"},
        EntryCase{"NSavesNothing", {"T", "Enter", "n", "Enter"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, NoAtTheFirstQuestionLeavesNoFileBehind) {
  ASSERT_TRUE(Save({"T", "Enter", "N", "Enter"}));
  EXPECT_FALSE(Exists("TLYPAD3.DAT"));
}

TEST_F(SaveTest, AnExistingNameIsReplacedInItsPlaceAfterTheQuestion) {
  // Tens stands between two others, so a record removed and then added at the end would give
  // another order.
  Put(TensLine("A") + kOldTens + TensLine("C"));
  // Only the first question is answered, so the run stops at the second.
  ASSERT_FALSE(Save({"T", "e", "n", "s", "Enter", "y", "Enter"}));
  EXPECT_EQ(h().Text(22, 28, 26), "Name <Tens> already exists");
  EXPECT_EQ(h().Text(23, 27, 29), "It will be overwritten Y/N ? ");

  NewRun();
  ASSERT_TRUE(Save({"T", "e", "n", "s", "Enter", "y", "Enter", "y", "Enter"}));
  // The old record has other numbers than the new line, so a match also proves that the new design
  // went in.
  EXPECT_EQ(Contents(), TensLine("A") + TensLine("Tens") + TensLine("C"));
  EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
  EXPECT_EQ(h().Row(22), std::string(80, ' '));
  EXPECT_EQ(h().Row(23), std::string(80, ' '));
}

TEST_F(SaveTest, NoToTheOverwriteLeavesTheFileByteForByte) {
  // Another spacing, which a rewrite would make standard.
  const std::string old = TensLine("A") + "\"Tens\", \"Subtraction\",3,3,2,0,1,2,0\r\n";
  Put(old);
  ASSERT_TRUE(Save({"T", "e", "n", "s", "Enter", "y", "Enter", "n", "Enter"}));
  EXPECT_EQ(Contents(), old);
  EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
}

TEST_F(SaveTest, ANameStoredWithBlanksAroundIsTheOneReplaced) {
  // Names are compared without the blanks around them. If those counted, the old line would stay
  // and the new one would follow it.
  Put(TensLine("A") + Line("  Tens ", "Subtraction", 3, 3, 2, 0, 1, 2, 0, {}));
  ASSERT_TRUE(Save({"T", "e", "n", "s", "Enter", "y", "Enter", "y", "Enter"}));
  EXPECT_EQ(Contents(), TensLine("A") + TensLine("Tens"));
}

TEST_F(SaveTest, ANameDifferingInCaseIsAnotherFormat) {
  Put(kOldTens);
  // One y is enough: an overwrite question would find no key and make this false.
  ASSERT_TRUE(Save({"t", "e", "n", "s", "Enter", "y", "Enter"}));
  EXPECT_EQ(Contents(), kOldTens + TensLine("tens"));
}

struct FaultCase {
  const char* name;
  std::string before;
  Keys keys;  // up to the answers; the Escs for the box follow
  std::string after;
};

// A failure at every file statement of the save, each left with Esc at its
// box: the data file is as it was or as the save makes it, never between.
TEST_F(SaveTest, AFailureAtAnyStatementThenEscLeavesTheFileWhole) {
  const FaultCase cases[] = {
      {"append", TensLine("A"), {"B", "Enter", "y", "Enter"}, TensLine("A") + TensLine("B")},
      {"replace",
       TensLine("A") + kOldTens + TensLine("C"),
       {"T", "e", "n", "s", "Enter", "y", "Enter", "y", "Enter"},
       TensLine("A") + TensLine("Tens") + TensLine("C")},
  };
  for (const FaultCase& c : cases) {
    for (FileOp op :
         {FileOp::kOpen, FileOp::kRead, FileOp::kWrite, FileOp::kClose, FileOp::kRename}) {
      Put(c.before);
      NewRun().con.files.faults.push_back({op, 1'000'000, Condition::kDiskFull, 1});
      ASSERT_TRUE(Save(c.keys)) << c.name;
      ASSERT_EQ(Contents(), c.after) << c.name;
      const int statements = h().con.files.faults[0].seen;
      for (int nth = 1; nth <= statements; ++nth) {
        SCOPED_TRACE(std::string(c.name) + ": fault at statement " + std::to_string(nth) +
                     " of kind " + std::to_string(static_cast<int>(op)));
        Put(c.before);
        NewRun().con.files.faults.push_back({op, nth, Condition::kDiskFull, 1'000});
        // Keys pressed at the box retry and fail again, until the Esc.
        Keys keys = c.keys;
        keys.insert(keys.end(), 5, "Esc");
        ASSERT_TRUE(Save(keys));
        const std::string after = Contents();
        EXPECT_TRUE(after == c.before || after == c.after) << after;
      }
    }
  }
}

// A save in a folder this user cannot write in names the folder and the
// system's reason on row 25 while the box waits; the key puts the row back.
TEST_F(SaveTest, AFolderThatCannotBeWrittenIsNamedWhileTheBoxWaits) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "run as root, which writes in any folder: run the tests as another user";
  }
  namespace fs = std::filesystem;
  fs::permissions(cur, fs::perms::owner_read | fs::perms::owner_exec);
  const Keys keys = {"T", "e", "n", "s", "Enter", "y", "Enter"};
  ASSERT_FALSE(Save(keys));
  EXPECT_EQ(h().Text(18, 6, 31), "Disk is write protected or full");
  std::string row_25 = " " + cur.string() + ": Permission denied";
  row_25.resize(80, ' ');
  EXPECT_EQ(h().Row(25), row_25);
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kLightGrey, kRed));
  NewRun();
  Keys then_esc = keys;
  then_esc.emplace_back("Esc");
  ASSERT_TRUE(Save(then_esc));
  fs::permissions(cur, fs::perms::owner_all);
  EXPECT_EQ(h().Row(25), std::string(80, ' '));
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kBlack, kBlue));
  EXPECT_FALSE(Exists(kDataFile));
}

// A file written by other means may end without a line end or with a DOS
// end-of-file mark; the saved record must still be a line of its own.
struct OpenEndCase {
  const char* name;
  std::string before;
  std::string saved;  // the file after the save of New
  std::string kept;   // what every change keeps after the records
};

void PrintTo(const OpenEndCase& c, std::ostream* os) { *os << c.name; }

const std::string kOldLine = TensLine("Old");
// Cuts off the CR and LF. It is built from kOldLine, so it must stay below it.
const std::string kOldUnended = kOldLine.substr(0, kOldLine.size() - 2);
const std::string kNewLine = TensLine("New");

class OpenEndTest : public SaveTest, public ::testing::WithParamInterface<OpenEndCase> {};

TEST_P(OpenEndTest, TheSavedFormatIsListedAndASortKeepsIt) {
  Put(GetParam().before);
  ASSERT_TRUE(Save({"N", "e", "w", "Enter", "y", "Enter"}));
  EXPECT_EQ(Contents(), GetParam().saved);

  Harness& list = NewRun();
  ASSERT_FALSE(list.Run([](Context& ctx) { FormatList(ctx); }));
  EXPECT_EQ(list.Text(5, 39, 4), "Old ");
  EXPECT_EQ(list.Text(6, 39, 4), "New ");

  Harness& sort = NewRun();
  sort.keys.Type("TY");
  ASSERT_TRUE(sort.Run([&](Context& ctx) { SortFormats(ctx); }));
  EXPECT_EQ(Contents(), kOldLine + kNewLine + GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OpenEndTest,
    ::testing::Values(
        OpenEndCase{"LastLineWithoutItsLineEnd", kOldUnended, kOldLine + kNewLine, ""},
        OpenEndCase{"EndMarkAfterTheLastLine", kOldLine + "\x1a", kOldLine + kNewLine, ""},
        OpenEndCase{"EndMarkRightAfterTheLastRecord", kOldUnended + "\x1a", kOldLine + kNewLine,
                    ""},
        // The record goes where the mark stands, and the mark and what
        // follows it stay after it.
        OpenEndCase{"BytesAfterAnEndMark", kOldLine + "\x1a\r\nstray",
                    kOldLine + kNewLine + "\x1a\r\nstray", "\x1a\r\nstray"},
        OpenEndCase{"LineEndedByALineFeedAlone", kOldUnended + "\n", kOldUnended + "\n" + kNewLine,
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tally
