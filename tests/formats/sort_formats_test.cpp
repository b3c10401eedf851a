#include "formats/sort_formats.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/formats_fixture.hpp"
#include "support/scratch_files.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Rec;
using testing::RunHasColours;
using testing::ScratchFiles;

class SortTest : public FormatsTest {
 protected:
  // Runs the sort with the keys typed; true when it returned.
  bool Sort(const std::string& keys) {
    h().keys.Type(keys);
    // The assignment happens only if SortFormats returns; a run that stops for want of keys leaves
    // the earlier value.
    return h().Run([&](Context& c) { sort_end = SortFormats(c); });
  }
  std::string Data() const { return Contents(Here("TLYPAD3.DAT")); }
  std::optional<SortEnd> sort_end;  // as the last sort that returned left it
};

// An order of {1, 0, 2} on apple, Banana, cherry means that Banana comes out first, then apple,
// then cherry.
struct SortCase {
  std::string name;
  std::string sort_key;  // N or T
  std::vector<std::string> lines;
  std::vector<int> order;  // the input lines, as the sorted file holds them
};

// Names go by character code: a blank is 32, digits start at 48, capitals at 65 and small letters
// at 97. Records that compare equal keep their file order, and the differing numbers in
// DoubledNamesKeptInFileOrder make a swap visible. In the sort by type, "addition" in small
// letters and an empty type belong to no group, so they go to the end.
const std::vector<SortCase> kSortCases = {
    {"CapitalsBeforeSmallLetters",
     "N",
     {Rec("apple", "Addition"), Rec("Banana", "Addition"), Rec("cherry", "Addition")},
     {1, 0, 2}},
    {"PrefixFirst", "N", {Rec("Tens 2", "Addition"), Rec("Tens", "Addition")}, {1, 0}},
    {"BlankAndDigitsBeforeLetters",
     "N",
     {Rec("a", "Addition"), Rec("7s", "Addition"), Rec(" x", "Addition"), Rec("Z", "Addition")},
     {2, 1, 3, 0}},
    // Codes above 127 come after every letter, not before.
    {"HighCodesLast",
     "N",
     {Rec("\xE1lpha", "Addition"), Rec("zebra", "Addition"), Rec("Zoo", "Addition")},
     {2, 1, 0}},
    {"DoubledNamesKeptInFileOrder",
     "N",
     {Rec("b", "Addition", 3), Rec("a", "Division", 4), Rec("c", "Addition", 5),
      Rec("a", "Subtraction", 6), Rec("a", "Addition", 7)},
     {1, 3, 4, 0, 2}},
    {"TypesInGroupsADMS",
     "T",
     {Rec("s1", "Subtraction"), Rec("a1", "Addition"), Rec("d1", "Division"),
      Rec("a2", "Addition")},
     {1, 3, 2, 0}},
    {"OtherTypesLastInFileOrder",
     "T",
     {Rec("s", "Subtraction"), Rec("f", "Fractions"), Rec("a1", "Addition"),
      Rec("lower", "addition"), Rec("m", "Multiplication"), Rec("empty", ""), Rec("d", "Division"),
      Rec("a2", "Addition")},
     {2, 7, 6, 4, 0, 1, 3, 5}},
};

class SortCaseTest : public SortTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortCaseTest, RewritesEveryRecordInOrder) {
  const SortCase& c = GetParam();
  std::string input;
  for (const std::string& line : c.lines) input += line;
  Put(Here("TLYPAD3.DAT"), input);

  ASSERT_TRUE(Sort(c.sort_key + "Y"));

  std::string expected;
  for (int index : c.order) expected += c.lines[index];
  EXPECT_EQ(Data(), expected);
  EXPECT_EQ(sort_end, SortEnd::kDone);
  EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
}

// gtest accepts only letters, digits and underscores in these names, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(Sorts, SortCaseTest, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return info.param.name; });

// Lines written by other means: LF ends, blanks around fields, empty lines.
const std::string kLooseLines =
    "\"b\" , \"Subtraction\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n"
    "\n"
    "\"a\",\"Addition\", 3,3,1,0,1,1,0,\"0\",\"9\",\"0\",\"9\",\"\",\"\"\n";

TEST_F(SortTest, RecordsWrittenByOtherMeansComeOutInTheStandardForm) {
  Put(Here("TLYPAD3.DAT"), kLooseLines);
  ASSERT_TRUE(Sort("NY"));
  // The empty line is gone, the blanks between fields are dropped and each line feed has become CR
  // LF.
  EXPECT_EQ(Data(), "\"a\",\"Addition\",3,3,1,0,1,1,0,\"0\",\"9\",\"0\",\"9\",\"\",\"\"\r\n" +
                        Rec("b", "Subtraction"));
}

TEST_F(SortTest, FileInNameOrderIsLeftAloneButTheTypeSortRewritesIt) {
  const std::string in_order =
      "\"a\",\"Subtraction\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n"
      "\"a\",\"Addition\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n"
      "\"b\",\"Addition\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n";
  Put(Here("TLYPAD3.DAT"), in_order);
  const ino_t before = Inode(Here("TLYPAD3.DAT"));
  // No scratch file may be made: every write and replacement fails, so an
  // attempt would stop at its box.
  h().con.files.faults = {{FileOp::kWrite, 1, Condition::kDiskFull, 1'000},
                          {FileOp::kRename, 1, Condition::kDiskFull, 1'000}};

  ASSERT_TRUE(Sort("NY"));
  EXPECT_EQ(Data(), in_order);
  EXPECT_EQ(Inode(Here("TLYPAD3.DAT")), before);
  EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
  EXPECT_EQ(h().Text(22, 1, 50), std::string(50, ' '));

  h().con.files.faults.clear();
  ASSERT_TRUE(Sort("TY"));
  EXPECT_EQ(Data(), Rec("a", "Addition") + Rec("b", "Addition") + Rec("a", "Subtraction"));
}

TEST_F(SortTest, OneRecordIsNotTouchedAndNoMessageShows) {
  // Keeps the text up to and including the first line feed, which is the record b alone.
  Put(Here("TLYPAD3.DAT"), kLooseLines.substr(0, kLooseLines.find('\n') + 1));
  const ino_t before = Inode(Here("TLYPAD3.DAT"));
  // The sort by type would rewrite the file whatever its order.
  ASSERT_TRUE(Sort("TY"));
  EXPECT_EQ(Inode(Here("TLYPAD3.DAT")), before);
  EXPECT_EQ(h().Row(22), std::string(80, ' '));
}

TEST_F(SortTest, EscAtTheChoiceAndNAtTheQuestionChangeNothing) {
  const std::string unsorted = Rec("b", "Addition") + Rec("a", "Addition");
  Put(Here("TLYPAD3.DAT"), unsorted);
  // The x is no choice and is passed over; the Esc then leaves the dialog.
  ASSERT_TRUE(Sort("x\x1b"));
  EXPECT_EQ(sort_end, SortEnd::kChoiceLeft);
  ASSERT_TRUE(Sort("NN"));
  // kDone also covers a refusal at the question, so it does not prove that the file was sorted.
  EXPECT_EQ(sort_end, SortEnd::kDone);
  EXPECT_EQ(Data(), unsorted);
  // The window is gone in both cases.
  EXPECT_EQ(h().Text(15, 67, 11), std::string(11, ' '));
  EXPECT_TRUE(RunHasColours(h().screen(), 20, 67, 11, kBlack, kLightGrey));
}

TEST_F(SortTest, ShowsTheChoiceThenTheChosenWordAndTheQuestion) {
  Put(Here("TLYPAD3.DAT"), Rec("b", "Addition") + Rec("a", "Addition"));
  // With no keys the run stops at the choice, with the window still on the screen.
  ASSERT_FALSE(Sort(""));
  EXPECT_EQ(h().Text(16, 68, 7), "Sort by");
  EXPECT_EQ(h().Text(17, 69, 4), "Name");
  // Only the letter to press stands out: the N is red, while the y of Type at column 70 is black.
  EXPECT_EQ(h().At(17, 69).fg, kRed);
  EXPECT_EQ(h().At(18, 70).fg, kBlack);
  // Screen columns count from 1 and string positions from 0, so position 28 is column 29.
  EXPECT_EQ(h().Row(25).substr(28, 25), "<N> or <T> to select sort");
  EXPECT_EQ(h().Row(25).substr(65, 13), "<Esc> to exit");
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kCyan, kBlue));

  // This call starts the dialog again from the choice; a small t serves as well as a capital.
  ASSERT_FALSE(Sort("t"));
  EXPECT_EQ(h().Text(18, 69, 4), "Type");
  EXPECT_TRUE(RunHasColours(h().screen(), 18, 69, 4, kLightGrey, kRed));
  EXPECT_EQ(h().Text(22, 22, 35), "List will be sorted by <Type> Y/N ?");
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kBlack, kBlue));
}

// A failure at any step of the rewrite, left with Esc, keeps the old file.
struct FaultCase {
  // One place for a failure: the nth operation of kind op, counted from the moment the fault is
  // set.
  std::string name;
  FileOp op;
  int nth;
};

class SortFaultTest : public SortTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SortFaultTest, AbandonedRewriteKeepsTheFile) {
  std::string unsorted;
  for (int i = 9; i >= 0; --i) unsorted += Rec("n" + std::to_string(i), "Addition");
  Put(Here("TLYPAD3.DAT"), unsorted);
  // The listing pass opens and reads first; the faults are counted from here.
  h().con.files.faults.push_back({GetParam().op, GetParam().nth, Condition::kDiskFull});
  h().keys.Type("NY");
  h().keys.Press("Esc");
  ASSERT_TRUE(h().Run([&](Context& c) { SortFormats(c); }));
  EXPECT_EQ(Data(), unsorted);
  EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
  EXPECT_GE(h().con.files.faults[0].seen, GetParam().nth);
}

// The numbers belong to the ten records above. With one write for each record, write 5 falls among
// them and write 11 is the sync after the last, so another record count would need other numbers.
INSTANTIATE_TEST_SUITE_P(Faults, SortFaultTest,
                         ::testing::Values(FaultCase{"ScratchOpen", FileOp::kOpen, 3},
                                           FaultCase{"RecordRead", FileOp::kRead, 16},
                                           FaultCase{"RecordWrite", FileOp::kWrite, 5},
                                           FaultCase{"Sync", FileOp::kWrite, 11},
                                           FaultCase{"ScratchClose", FileOp::kClose, 2},
                                           FaultCase{"Replace", FileOp::kRename, 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tally
