#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/delete_format.hpp"
#include "formats/format_list.hpp"
#include "formats/formats_fixture.hpp"
#include "formats/rename_format.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Keys;
using testing::TensLine;

// The records differ in name alone, so a comparison of the whole file shows which one changed and
// that the order was kept.
const std::string kThree = TensLine("A") + TensLine("B") + TensLine("C");

enum class Change { kRename, kDelete };

class ChangeTest : public FormatsTest {
 protected:
  // Renames or deletes the named record at its place with the keys; true
  // when the operation returned.
  bool Run(Change change, const FormatChoice& choice, const Keys& keys) {
    // The keys must be queued before the run, since the operation reads its answers from them.
    Script(keys);
    return h().Run([&](Context& ctx) {
      if (change == Change::kRename) {
        RenameFormat(ctx, choice);
      } else {
        DeleteFormat(ctx, choice);
      }
    });
  }
};

// The number is the place in the file counted from 0, so A is the first record of kThree and B the
// second.
const FormatChoice kA{"A", 0, "A"};
const FormatChoice kB{"B", 1, "B"};

// before and after are whole file contents, so a case also proves that the other records were left
// alone.
struct ChangeCase {
  const char* name;
  Change change;
  std::string before;
  FormatChoice choice;
  Keys keys;
  std::string after;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeCaseTest : public ChangeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCaseTest, LeavesTheFileAsTheAnswersSay) {
  const ChangeCase& c = GetParam();
  Put(c.before);
  // The keys must bring the operation to its end; stopping at a question fails here, before the
  // file is compared.
  ASSERT_TRUE(Run(c.change, c.choice, c.keys));
  EXPECT_EQ(Contents(), c.after);
  // Neither a finished change nor a refused one may leave a scratch file in the folder.
  EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
  // The dialog rows must be blank again, also after the box for a taken name.
  EXPECT_EQ(h().Row(22), std::string(80, ' '));
  EXPECT_EQ(h().Text(23, 1, 78), std::string(78, ' '));
  // Both channels must be closed, whichever way the answers went.
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
  EXPECT_EQ(h().con.files.channels[1].fd, -1);
}

// A new name is trimmed and compared by case: "b" is free beside "B", but B's own name counts as
// taken. Blanks around a stored name do not stop it from matching. The first question of a delete
// takes a bare y or n, while its second and the rename question wait for Enter and do not accept
// "yes": after y, e, s, Enter the next letter decides. Enter at the taken-name box asks for a name
// again, so B and then Z ends with Z, and Esc gives up.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChangeCaseTest,
    ::testing::Values(
        ChangeCase{"RenameToAFreeName",
                   Change::kRename,
                   kThree,
                   kA,
                   {"X", "Enter", "y", "Enter"},
                   TensLine("X") + TensLine("B") + TensLine("C")},
        ChangeCase{"RenameToATakenNameThenEsc",
                   Change::kRename,
                   kThree,
                   kA,
                   {"B", "Enter", "y", "Enter", "Esc"},
                   kThree},
        ChangeCase{"RenameToATakenNameThenAnother",
                   Change::kRename,
                   kThree,
                   kA,
                   {"B", "Enter", "y", "Enter", "Enter", "Z", "Enter", "Y", "Enter"},
                   TensLine("Z") + TensLine("B") + TensLine("C")},
        ChangeCase{"RenameToTheSameNameIsTaken",
                   Change::kRename,
                   kThree,
                   kB,
                   {"B", "Enter", "y", "Enter", "Esc"},
                   kThree},
        ChangeCase{"RenameToACaseVariantIsFree",
                   Change::kRename,
                   kThree,
                   kB,
                   {"b", "Enter", "y", "Enter"},
                   TensLine("A") + TensLine("b") + TensLine("C")},
        ChangeCase{"RenameTrimsTheNewName",
                   Change::kRename,
                   kThree,
                   kA,
                   {" ", "Q", " ", "Enter", "y", "Enter"},
                   TensLine("Q") + TensLine("B") + TensLine("C")},
        ChangeCase{"RenameAnsweredNo",
                   Change::kRename,
                   kThree,
                   kA,
                   {"X", "Enter", "y", "e", "s", "Enter", "N", "Enter"},
                   kThree},
        ChangeCase{"RenameAStoredNameWithBlanks",
                   Change::kRename,
                   TensLine(" A  ") + TensLine("B"),
                   kA,
                   {"X", "Enter", "y", "Enter"},
                   TensLine("X") + TensLine("B")},
        ChangeCase{
            "DeleteAnsweredNoFirst", Change::kDelete, kThree, kB, {"x", "Enter", "n"}, kThree},
        ChangeCase{
            "DeleteAnsweredNoSecond", Change::kDelete, kThree, kB, {"Y", "n", "Enter"}, kThree},
        ChangeCase{"DeleteAnsweredYesTwice",
                   Change::kDelete,
                   kThree,
                   kB,
                   {"y", "y", "e", "s", "Enter", "y", "Enter"},
                   TensLine("A") + TensLine("C")},
        ChangeCase{
            "DeleteTheOnlyFormat", Change::kDelete, TensLine("A"), kA, {"y", "Y", "Enter"}, ""},
        ChangeCase{"DeleteAStoredNameWithBlanks",
                   Change::kDelete,
                   TensLine("A") + TensLine("  B"),
                   kB,
                   {"y", "y", "Enter"},
                   TensLine("A")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeTest, RenameQuestions) {
  Put(kThree);
  ASSERT_FALSE(Run(Change::kRename, kA, {}));
  EXPECT_EQ(h().Text(22, 22, 35), "  Input Name (max of 20 characters)");
  // The field is 20 blanks between its brackets, the longest name allowed.
  EXPECT_EQ(h().Text(23, 30, 22), "<                    >");
  EXPECT_EQ(h().Row(25), std::string(80, ' '));

  NewRun();
  // Stops at the question, which must quote the old name and the new one.
  ASSERT_FALSE(Run(Change::kRename, kA, {"X", "Y", "Enter"}));
  EXPECT_EQ(h().Text(22, 24, 34), "<A> will be changed to <XY> Y/N ? ");

  NewRun();
  // The name is looked up after the y, so the box for a taken name appears once the change has
  // been confirmed.
  ASSERT_FALSE(Run(Change::kRename, kA, {"B", "Enter", "y", "Enter"}));
  EXPECT_EQ(h().Text(22, 29, 23), "Name <B> already exists");
  EXPECT_EQ(h().Row(25), std::string(32, ' ') + " <Enter> to reselect" + std::string(7, ' ') +
                             "    <Esc> to exit    ");
}

TEST_F(ChangeTest, DeleteQuestions) {
  Put(kThree);
  // x is no answer, so the first question must still be there.
  ASSERT_FALSE(Run(Change::kDelete, kB, {"x"}));
  EXPECT_EQ(h().Text(22, 28, 25), "<B> will be deleted Y/N ?");
  NewRun();
  ASSERT_FALSE(Run(Change::kDelete, kB, {"y"}));
  // The first question fills columns 28 to 52 and the second just 32 to 50, so the cells on both
  // sides must be blanked or the ends of the first would show.
  EXPECT_EQ(h().Text(22, 28, 4), std::string(4, ' '));
  EXPECT_EQ(h().Text(22, 51, 10), std::string(10, ' '));
  EXPECT_EQ(h().Text(22, 32, 19), "Are you sure Y/N ? ");
}

TEST_F(ChangeTest, AfterDeletingTheOnlyFormatTheListHasNone) {
  Put(TensLine("A"));
  // Goes through the list, not straight to DeleteFormat, to show that the list is built again from
  // the emptied file.
  Script({"Enter", "Down", "Down", "Enter", "y", "y", "Enter"});
  ASSERT_FALSE(h().Run([](Context& ctx) { FormatList(ctx); }));
  EXPECT_EQ(Contents(), "");
  EXPECT_EQ(h().Text(5, 39, 16), "No saved formats");
}

// A failure at every file statement, each left with Esc at its box: the
// data file is as it was or as the change makes it, never anything else.
TEST_F(ChangeTest, AFailureAtAnyStatementThenEscLeavesTheFileWhole) {
  const struct {
    const char* name;
    Change change;
    FormatChoice choice;
    Keys keys;
    std::string after;
  } cases[] = {
      {"rename",
       Change::kRename,
       kA,
       {"X", "Enter", "y", "Enter"},
       TensLine("X") + TensLine("B") + TensLine("C")},
      {"delete", Change::kDelete, kB, {"y", "y", "Enter"}, TensLine("A") + TensLine("C")},
  };
  for (const auto& c : cases) {
    for (FileOp op :
         {FileOp::kOpen, FileOp::kRead, FileOp::kWrite, FileOp::kClose, FileOp::kRename}) {
      Put(kThree);
      NewRun().con.files.faults.push_back({op, 1'000'000, Condition::kDiskFull, 1});
      ASSERT_TRUE(Run(c.change, c.choice, c.keys)) << c.name;
      ASSERT_EQ(Contents(), c.after) << c.name;
      const int statements = h().con.files.faults[0].seen;
      for (int nth = 1; nth <= statements; ++nth) {
        SCOPED_TRACE(std::string(c.name) + ": fault at statement " + std::to_string(nth) +
                     " of kind " + std::to_string(static_cast<int>(op)));
        Put(kThree);
        NewRun().con.files.faults.push_back({op, nth, Condition::kDiskFull, 1'000});
        Keys keys = c.keys;
        keys.insert(keys.end(), 5, "Esc");
        ASSERT_TRUE(Run(c.change, c.choice, keys));
        const std::string after = Contents();
        EXPECT_TRUE(after == kThree || after == c.after) << after;
      }
    }
  }
}

}  // namespace
}  // namespace tally
