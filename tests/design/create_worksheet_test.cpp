/*
 * Drives CreateWorksheet with scripted keys and checks the screen rows it leaves and the records
 * it hands to the save and print actions. Create clears the shared record, paints the desktop,
 * queues the keys and runs the flow; a false result means the keys ran out while the flow was
 * still waiting, which is how a test stops at a prompt to look at it. To go further, a test
 * appends keys and replays the whole list in a fresh Harness. The last test enters through
 * MainMenu instead and looks at the screen alone.
 */
#include "design/create_worksheet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design_rows.hpp"
#include "program/commands.hpp"
#include "shell/main_menu.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;

using testing::Keys;
using testing::Script;

// What the higher layers were handed at the action line.
struct Handed {
  std::vector<WorksheetFormat> saved;
  struct Printed {
    WorksheetFormat format;
    int answer_decimals;
    PrintOrigin print_origin;
  };
  std::vector<Printed> printed;
};
// The recording functions get no pointer to test state, so they write here. Create resets it, so a
// test must read what it needs before its next run.
Handed handed;

// Stores a copy, so the entry keeps the values of the moment of the call.
void RecordSave(Context&, const WorksheetFormat& f) { handed.saved.push_back(f); }
void RecordPrint(Context&, const WorksheetFormat& f, int answer_decimals,
                 PrintOrigin print_origin) {
  handed.printed.push_back({f, answer_decimals, print_origin});
}
const DesignActions kRecording{RecordSave, RecordPrint};

bool Create(Harness& h, ProblemType type, const Keys& keys,
            const DesignActions& actions = kRecording) {
  handed = {};
  testing::PaintDesktop(h);
  Script(h, keys);
  return h.Run([&](Context& ctx) { CreateWorksheet(ctx, type, actions); });
}

// The save hint is 20 characters long and stands on red in columns 28 to 47, so the cyan-on-blue
// run starts again at 48.
void ExpectActionLine(const Harness& h) {
  ExpectRow(h, 25,
            {{3, "<Esc> to exit"}, {28, " F10 to save format "}, {58, "<Enter> to continue"}},
            {{1, 'H'}, {28, 'R'}, {48, 'H'}});
}

// The design area is cleared and the standard hints are back.
void ExpectEnded(const Harness& h) {
  for (int row = 4; row <= 23; ++row) ExpectRow(h, row, {}, {{1, 'G'}});
  ExpectRow(h, 25,
            {{1, "   Arrow keys <→ ↑ ↓> to move   "},
             {38, " <Enter> to select"},
             {61, "    <Esc> to exit   "}},
            {{1, 'H'}});
}

struct DesignCase {
  const char* name;
  ProblemType type;
  Keys design;  // up to the action line
  // Compared as a whole with ==, so a field left out here must come back with its default value.
  WorksheetFormat record;
};

// Ranges untouched: Enter to finish and Enter at their closing prompt.
const DesignCase kDesigns[] = {
    {"Addition",
     kAddition,
     {"2", "x", "2", "Enter", "Enter", "Enter", "1", "Enter", "5", "Enter", "4", "Enter", "Enter"},
     {.problem_type = kAddition,
      .nh = 5,
      .nv = 4,
      .top_digits = 2,
      .bottom_digits = 2,
      .dt = 1,
      .min_text = {"10", "10", ""},
      .max_text = {"99", "99", ""}}},
    {"AdditionThreeNumbers",
     kAddition,
     {"1", "2", "3", "Enter", "Enter", "Enter", "3", "Enter", "6", "Enter", "3", "Enter", "Enter"},
     {.problem_type = kAddition,
      .nh = 6,
      .nv = 3,
      .top_digits = 1,
      .middle_digits = 2,
      .bottom_digits = 3,
      .dt = 3,
      .min_text = {"0", "10", "100"},
      .max_text = {"9", "99", "999"}}},
    {"Subtraction",
     kSubtraction,
     {"2", "2", "Enter", "Enter", "Enter", "2", "Enter", "3", "Enter", "3", "Enter", "Enter"},
     {.problem_type = kSubtraction,
      .nh = 3,
      .nv = 3,
      .top_digits = 2,
      .bottom_digits = 2,
      .dt = 2,
      .min_text = {"10", "10", ""},
      .max_text = {"99", "99", ""}}},
    {"Multiplication",
     kMultiplication,
     {"3", "2", "Enter", "Enter", "Enter", "2", "1", "Enter", "4", "Enter", "5", "Enter", "Enter"},
     {.problem_type = kMultiplication,
      .nh = 4,
      .nv = 5,
      .top_digits = 3,
      .bottom_digits = 2,
      .dt = 2,
      .db = 1,
      .min_text = {"100", "10", ""},
      .max_text = {"999", "99", ""}}},
    {"Division",
     kDivision,
     {"2", "3", "Enter", "Enter", "Enter", "1", "2", "Enter", "3", "Enter", "3", "Enter", "Enter"},
     {.problem_type = kDivision,
      .nh = 3,
      .nv = 3,
      .top_digits = 2,
      .bottom_digits = 3,
      .dt = 1,
      .db = 2,
      .min_text = {"10", "100", ""},
      .max_text = {"99", "999", ""}}},
};

TEST(CreateWorksheetTest, EveryTypeReachesTheActionLineAndSavesItsRecord) {
  for (const DesignCase& c : kDesigns) {
    SCOPED_TRACE(c.name);
    Harness h;
    Keys keys = c.design;
    // Keys that do nothing at the action line.
    keys.insert(keys.end(), {"a", "5", "Up", "PgDn", "F1", "Backspace"});
    // False here means the six idle keys neither ended the flow nor, by the checks below, called
    // an action.
    EXPECT_FALSE(Create(h, c.type, keys));
    ExpectActionLine(h);
    EXPECT_TRUE(handed.saved.empty());
    EXPECT_TRUE(handed.printed.empty());

    // Save twice, then leave: both saves get the record, nothing is printed.
    keys.insert(keys.end(), {"F10", "F10", "Esc"});
    Harness saved;
    // An assertion that stops the test, as does the size check below, because the lines after them
    // index into saved.
    ASSERT_TRUE(Create(saved, c.type, keys));
    ASSERT_EQ(handed.saved.size(), 2u);
    EXPECT_EQ(handed.saved[0], c.record);
    EXPECT_EQ(handed.saved[1], c.record);
    EXPECT_TRUE(handed.printed.empty());
    ExpectEnded(saved);
  }
}

TEST(CreateWorksheetTest, EnterAsksTheAnswerDecimalsThenPrints) {
  // Picked by position, so reordering kDesigns would change which design this test runs.
  const DesignCase& c = kDesigns[3];  // multiplication: 2 + 1 decimals, answers up to 3
  Keys keys = c.design;
  keys.push_back("Enter");
  Harness asking;
  EXPECT_FALSE(Create(asking, c.type, keys));
  EXPECT_EQ(asking.Text(17, 4, 38), "Number of decimals in answer: 1 thru 3");
  // While the question is open the hint row is blank on blue: the action line is gone and no other
  // hints have replaced it.
  ExpectRow(asking, 25, {}, {{1, 'U'}});

  // 4 is one above the limit and must be ignored; were it accepted, it would be recorded in place
  // of the 3. The last Enter confirms at the prompt that follows the answer.
  keys.insert(keys.end(), {"4", "3", "Enter"});
  Harness printed;
  ASSERT_TRUE(Create(printed, c.type, keys));
  ASSERT_EQ(handed.printed.size(), 1u);
  EXPECT_EQ(handed.printed[0].format, c.record);
  EXPECT_EQ(handed.printed[0].answer_decimals, 3);
  EXPECT_EQ(handed.printed[0].print_origin, PrintOrigin::kCreate);
  EXPECT_TRUE(handed.saved.empty());
  ExpectEnded(printed);
}

TEST(CreateWorksheetTest, WithoutSavingAndPrintingF10ComesBackAndEnterEnds) {
  const DesignCase& c = kDesigns[0];
  Keys keys = c.design;
  keys.insert(keys.end(), {"F10"});
  Harness back;
  EXPECT_FALSE(Create(back, c.type, keys, DesignActions{}));
  ExpectActionLine(back);

  // Enter still asks for the answer's decimals although there is no print action. The design has
  // one decimal, so 1 is the highest answer, and the second Enter passes the prompt.
  keys.insert(keys.end(), {"Enter", "1", "Enter"});
  Harness ended;
  ASSERT_TRUE(Create(ended, c.type, keys, DesignActions{}));
  ExpectEnded(ended);
}

TEST(CreateWorksheetTest, EscAtTheSampleChoosesTheDigitsAgainFromTheStart) {
  struct Case {
    const char* name;
    ProblemType type;
    Keys keys;
    // The counts chosen after Esc. Middle is 0 for the types that have two numbers.
    int top, middle, bottom;
  };
  // Esc anywhere before the sample's prompt is ignored; at the sample it goes back.
  const Case cases[] = {
      {"Addition", kAddition, {"Esc", "4", "x", "4", "Esc", "1", "2", "3"}, 1, 2, 3},
      {"Subtraction", kSubtraction, {"4", "4", "Esc", "1"}, 1, 0, 1},
      {"Division", kDivision, {"3", "4", "Esc", "1", "2"}, 1, 0, 2},
  };
  // In the addition case the first pass omits the middle number with x and the second gives it 2
  // digits, so a leftover omission would show as 0. In the subtraction case a top number of 1
  // digit sets the bottom to 1 without a question, which replaces the earlier 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys keys = c.keys;
    // The three Enters pass the sample, finish the ranges and close them; the 1 answers the first
    // decimals question.
    keys.insert(keys.end(), {"Enter", "Enter", "Enter", "1"});
    // For division this first 1 is the dividend's decimals. Addition and subtraction ask one
    // question, so there it reaches the prompt and must do nothing. The two 3s are the problems
    // across and down.
    keys.insert(keys.end(), {"1", "Enter", "3", "Enter", "3", "Enter", "Enter", "F10", "Esc"});
    Harness h;
    ASSERT_TRUE(Create(h, c.type, keys));
    ASSERT_EQ(handed.saved.size(), 1u);
    EXPECT_EQ(handed.saved[0].top_digits, c.top);
    EXPECT_EQ(handed.saved[0].middle_digits, c.middle);
    EXPECT_EQ(handed.saved[0].bottom_digits, c.bottom);
  }
}

TEST(CreateWorksheetTest, EscAtTheStepsBeforeTheActionLineNeverLeaves) {
  Keys keys{"2",     "x",     "2",     "Enter",           // digits, sample
            "Enter", "Esc",   "Enter", "Enter",           // ranges: Esc at the close edits again
            "Esc",   "1",     "Esc",   "2",     "Enter",  // decimals: Esc counts only at the prompt
            "5",     "Enter", "4",     "Enter", "Esc",
            "Esc"};  // layout: asked again; Esc typed is ignored
  Harness asking;
  // Five Esc presses have gone in by now, and the flow must still be running, back at the first
  // layout question.
  EXPECT_FALSE(Create(asking, kAddition, keys));
  ExpectRow(asking, 23, {{17, "Input number of problems across page ( 3 to 7 ) "}}, {{1, 'G'}});

  // These answers replace the 5 and 4 given before Esc, so the record below has 3 by 3. Its dt is
  // 2 for the same reason: the 1 was withdrawn at the decimals prompt.
  keys.insert(keys.end(), {"3", "Enter", "3", "Enter", "Enter", "F10", "Esc"});
  Harness done;
  ASSERT_TRUE(Create(done, kAddition, keys));
  ASSERT_EQ(handed.saved.size(), 1u);
  const WorksheetFormat record{.problem_type = kAddition,
                               .nh = 3,
                               .nv = 3,
                               .top_digits = 2,
                               .bottom_digits = 2,
                               .dt = 2,
                               .min_text = {"10", "10", ""},
                               .max_text = {"99", "99", ""}};
  EXPECT_EQ(handed.saved[0], record);
}

TEST(CreateWorksheetTest, FromTheCreateMenuAndBackToTheBar) {
  Keys keys{"Enter", "c", "a"};
  keys.insert(keys.end(), kDesigns[0].design.begin(), kDesigns[0].design.end());
  keys.push_back("Esc");
  // Starts from the menu rather than from Create, so neither the painted desktop nor the recording
  // actions are involved.
  auto run = [](Harness& h, const Keys& script) {
    Script(h, script);
    return h.Run([](Context& ctx) {
      InstallCommands(ctx);
      MainMenu(ctx);
    });
  };

  // Back at the Create sub-menu, with Addition highlighted and the standard hints.
  Harness menu;
  // The menu goes on waiting for keys after the design ends, so the run does not return.
  EXPECT_FALSE(run(menu, keys));
  ExpectRow(menu, 9, {{4, "│"}, {6, "Addition"}, {21, "│██"}},
            {{1, 'G'}, {4, 'B'}, {6, 'R'}, {14, 'B'}, {22, 'G'}});
  EXPECT_EQ(menu.Text(10, 6, 11), "Subtraction");
  ExpectRow(menu, 25,
            {{1, "   Arrow keys <→ ↑ ↓> to move   "},
             {38, " <Enter> to select"},
             {61, "    <Esc> to exit   "}},
            {{1, 'H'}});
  // Compares the characters in columns 25 to 79, to the right of the sub-menu, where the design
  // windows stood. Colours are not compared here.
  for (int row = 4; row <= 23; ++row) {
    EXPECT_EQ(menu.Text(row, 25, 55), std::string(55, ' ')) << "row " << row;
  }

  // Esc closes the sub-menu; the Worksheets menu stays whole.
  keys.push_back("Esc");
  Harness worksheets;
  EXPECT_FALSE(run(worksheets, keys));
  EXPECT_EQ(worksheets.Text(4, 10, 6), "Create");
  EXPECT_EQ(worksheets.Text(5, 10, 6), "Recall");
  // The sub-menu's frame and shadow took columns 4 to 23, so these 24 columns cover the place it
  // leaves.
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(worksheets.Text(row, 4, 24), std::string(24, ' ')) << "row " << row;
  }
}

}  // namespace
}  // namespace tally
