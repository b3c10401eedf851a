/*
 * Drives the decimal-places questions with scripted keys, then compares the screen rows and the
 * numbers handed back. Each stage starts a fresh Harness and replays its key list from the first
 * key, so adding a few keys to the list shows the next step of the same dialogue. A run gives
 * false when its keys are used up while a question or prompt still waits, and its screen is then
 * read at that point. Once a final Enter lets the step return, the run gives true and the stored
 * counts are checked. ExpectRow compares all 80 columns, so leftover text or colour fails as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/answer_decimals.hpp"
#include "design/problem_decimals.hpp"
#include "design/problem_sample.hpp"
#include "design_rows.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;

using testing::Keys;
using testing::Script;

// A fresh run of fn on the light-grey desktop with the keys; true when it returned.
template <typename Fn>
bool RunOnDesktop(Harness& h, const Keys& keys, Fn fn) {
  // Must come before fn draws: blank cells are compared by background, and the {1, 'G'} runs below
  // expect light grey around each window.
  testing::PaintDesktop(h);
  Script(h, keys);
  return h.Run(fn);
}

// The question row of the decimal-places window (columns 15-59).
void ExpectQuestion(const Harness& h, int col, const std::string& text) {
  // The longest question has 41 characters, trailing blank included: from column 18 it ends at 58,
  // just inside the border at 59. The two blocks after the border are the shadow, black on light
  // grey, hence 'G' from 60.
  ExpectRow(h, 17, {{15, "│"}, {col, text}, {59, "│██"}},
            {{1, 'G'}, {15, 'B'}, {16, 'K'}, {59, 'B'}, {60, 'G'}});
}

// Filled by position in the table, so the order of the fields matters.
struct ProblemDecimalsCase {
  const char* name;
  WorksheetFormat design;
  int col;
  std::string first, second;  // second empty: one question
  Keys refused;               // at each question
  // Each is typed as the accepted answer and then expected back. With one question db is 0, so the
  // step must not leave another count there.
  int dt, db;                 // the highest accepted
};

// In the table, addition, subtraction and multiplication offer 4 places while the widest number
// has two digits and 3 places from three digits on. Division offers 2 and 3 for both sizes.
TEST(ProblemDecimalsTest, QuestionsOfferTheLimitsAndTakeNothingElse) {
  // Enter and Esc belong here because they act only at the prompt under the sample, not at a
  // question.
  const Keys kAlwaysRefused{"0", "Esc", "Enter", "Up", "a"};
  const ProblemDecimalsCase cases[] = {
      {"AdditionSmallNumbersFour",
       {.problem_type = kAddition, .top_digits = 1, .middle_digits = 2, .bottom_digits = 2},
       19,
       "Number of decimal places: 1 thru 4 ",
       "",
       {"5"},
       4,
       0},
      {"AdditionNoMiddleThreeDigitsThree",
       {.problem_type = kAddition, .top_digits = 1, .bottom_digits = 3},
       19,
       "Number of decimal places: 1 thru 3 ",
       "",
       {"4"},
       3,
       0},
      {"SubtractionFourDigitsThree",
       {.problem_type = kSubtraction, .top_digits = 4, .bottom_digits = 4},
       19,
       "Number of decimal places: 1 thru 3 ",
       "",
       {"4"},
       3,
       0},
      {"Multiplication3By2Three",
       {.problem_type = kMultiplication, .top_digits = 3, .bottom_digits = 2},
       18,
       "Number of decimals in top #: 1 thru 3 ",
       "Number of decimals in bottom #: 1 thru 3 ",
       {"4"},
       3,
       3},
      {"Multiplication2By1Four",
       {.problem_type = kMultiplication, .top_digits = 2, .bottom_digits = 1},
       18,
       "Number of decimals in top #: 1 thru 4 ",
       "Number of decimals in bottom #: 1 thru 4 ",
       {"5"},
       4,
       4},
      {"DivisionSmall",
       {.problem_type = kDivision, .top_digits = 1, .bottom_digits = 1},
       18,
       "Number of decimals in divisor: 1 thru 2",
       "Number of decimals in dividend: 1 thru 3",
       {"4"},
       2,
       3},
      {"DivisionLarge",
       {.problem_type = kDivision, .top_digits = 3, .bottom_digits = 4},
       18,
       "Number of decimals in divisor: 1 thru 2",
       "Number of decimals in dividend: 1 thru 3",
       {"4"},
       2,
       3},
  };
  for (const ProblemDecimalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProblemDigits digits = DigitsOf(c.design.problem_type.value(), c.design);
    Keys refused = kAlwaysRefused;
    refused.insert(refused.end(), c.refused.begin(), c.refused.end());
    int dt = 0, db = 0;
    auto select = [&](Context& ctx) { SelectProblemDecimals(ctx.con, digits, dt, db); };

    // With refused keys alone the step must still be waiting at its first question, which shows
    // that none of them was taken as an answer.
    Keys keys = refused;
    Harness first;
    EXPECT_FALSE(RunOnDesktop(first, keys, select));
    ExpectQuestion(first, c.col, c.first);

    // The highest accepted digit moves on. For Multiplication3By2Three the list is now the refused
    // keys and "3"; the same refused keys then follow for the second question, and "3" again
    // answers it.
    keys.push_back(std::to_string(c.dt));
    if (!c.second.empty()) {
      keys.insert(keys.end(), refused.begin(), refused.end());
      Harness second;
      EXPECT_FALSE(RunOnDesktop(second, keys, select));
      ExpectQuestion(second, c.col, c.second);
      keys.push_back(std::to_string(c.db));
    }
    // The last digit does not end the step: the sample is shown and waits for Enter.
    keys.push_back("Enter");
    Harness done;
    // The counts mean something only after a return, so a failure here leaves the whole test,
    // later cases included.
    ASSERT_TRUE(RunOnDesktop(done, keys, select));
    EXPECT_EQ(dt, c.dt);
    EXPECT_EQ(db, c.db);
  }
}

// Answers 1 and 2, goes back with Esc, then answers 2 and 3. The two pairs differ, so counts kept
// from the first round would show.
TEST(ProblemDecimalsTest, SampleWithDecimalsThenEscAsksBothAgain) {
  const WorksheetFormat division{.problem_type = kDivision, .top_digits = 2, .bottom_digits = 3};
  const ProblemDigits digits = DigitsOf(kDivision, division);
  int dt = 0, db = 0;
  auto select = [&](Context& ctx) { SelectProblemDecimals(ctx.con, digits, dt, db); };
  Keys keys{"1", "2", "x", "Down"};
  Harness h;
  EXPECT_FALSE(RunOnDesktop(h, keys, select));
  // The question window and its shadow are gone; the sample shows the decimals.
  for (int row = 16; row <= 20; ++row) ExpectRow(h, row, {}, {{1, 'G'}});
  // The bar covers columns 35 to 41: the blank after the slash and the six cells of "ddd.dd" below
  // it.
  ExpectRow(h, 7, {{25, "│"}, {35, "_______"}, {44, "│██"}}, {{1, 'G'}, {25, 'B'}, {45, 'G'}});
  // Decimals are added to the digits, not taken from them: a two-digit divisor with 1 place reads
  // "dd.d", a three-digit dividend with 2 places "ddd.dd".
  ExpectRow(h, 8, {{25, "│"}, {29, "dd.d / ddd.dd"}, {44, "│██"}},
            {{1, 'G'}, {25, 'B'}, {45, 'G'}});
  ExpectRow(h, 22, {{31, "<Enter> to continue"}}, {{1, 'G'}});
  ExpectRow(h, 23, {{25, "<Esc> to reselect decimal places"}}, {{1, 'G'}});

  keys.push_back("Esc");
  Harness again;
  EXPECT_FALSE(RunOnDesktop(again, keys, select));
  ExpectQuestion(again, 18, "Number of decimals in divisor: 1 thru 2");
  // The rows of the prompt must be blank again once the first question is back.
  for (int row = 21; row <= 24; ++row) ExpectRow(again, row, {}, {{1, 'G'}});

  keys.insert(keys.end(), {"2", "3", "Enter"});
  Harness done;
  ASSERT_TRUE(RunOnDesktop(done, keys, select));
  EXPECT_EQ(dt, 2);
  EXPECT_EQ(db, 3);
  // The sample stays on the screen after the return; only the prompt is cleared. It is now 15
  // cells wide instead of 13 and starts one column further left.
  ExpectRow(done, 8, {{25, "│"}, {28, "dd.dd / ddd.ddd"}, {44, "│██"}},
            {{1, 'G'}, {25, 'B'}, {45, 'G'}});
  for (int row = 21; row <= 24; ++row) ExpectRow(done, row, {}, {{1, 'G'}});
}

struct AnswerCase {
  const char* name;
  WorksheetFormat design;
  // The highest digit the question accepts; limit + 1 is typed as a refused key.
  int limit;
};

// Addition and subtraction allow as many places as dt. Multiplication allows dt + db up to 4: 1 +
// 2 gives 3, while 3 + 2 is cut to 4. Division gives 4 even with one place in each number.
TEST(AnswerDecimalsTest, LimitByTypeAndDecimals) {
  const AnswerCase cases[] = {
      {"AdditionOneDecimalOnlyOne",
       {.problem_type = kAddition, .top_digits = 2, .bottom_digits = 2, .dt = 1},
       1},
      {"SubtractionThreeDecimals",
       {.problem_type = kSubtraction, .top_digits = 4, .bottom_digits = 4, .dt = 3},
       3},
      {"MultiplicationThreeAndTwoCapsAtFour",
       {.problem_type = kMultiplication, .top_digits = 2, .bottom_digits = 1, .dt = 3, .db = 2},
       4},
      {"MultiplicationOneAndTwoGivesThree",
       {.problem_type = kMultiplication, .top_digits = 2, .bottom_digits = 1, .dt = 1, .db = 2},
       3},
      {"DivisionAlwaysFour",
       {.problem_type = kDivision, .top_digits = 1, .bottom_digits = 1, .dt = 1, .db = 1},
       4},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    int answer = 0;
    auto select = [&](Context& ctx) {
      // The assignment happens only if the call returns, so answer stays 0 through the run that
      // ends at the question.
      answer = SelectAnswerDecimals(ctx.con, c.design, PrintOrigin::kCreate);
    };
    Keys keys{"0", std::to_string(c.limit + 1), "9", "Esc", "Right"};
    Harness h;
    EXPECT_FALSE(RunOnDesktop(h, keys, select));
    ExpectRow(h, 17,
              {{2, "│"},
               {4, "Number of decimals in answer: 1 thru " + std::to_string(c.limit)},
               {44, "│██"}},
              {{1, 'G'}, {2, 'B'}, {3, 'K'}, {44, 'B'}, {45, 'G'}});
    keys.insert(keys.end(), {std::to_string(c.limit), "Enter"});
    Harness done;
    ASSERT_TRUE(RunOnDesktop(done, keys, select));
    EXPECT_EQ(answer, c.limit);
  }
}

// The same window is placed by the origin, so every position below is worked out from its top row
// and left column.
TEST(AnswerDecimalsTest, WindowByPrintOriginAndEscAsksAgain) {
  struct Case {
    const char* name;
    PrintOrigin origin;
    int top, left;
  };
  const Case cases[] = {{"Create", PrintOrigin::kCreate, 16, 2},
                        {"Recall", PrintOrigin::kRecall, 18, 33}};
  // One place in each number makes the limit 2, leaving two different answers to give before and
  // after Esc.
  const WorksheetFormat design{
      .problem_type = kMultiplication, .top_digits = 2, .bottom_digits = 1, .dt = 1, .db = 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int answer = 0;
    auto select = [&](Context& ctx) { answer = SelectAnswerDecimals(ctx.con, design, c.origin); };
    Keys keys;
    Harness h;
    EXPECT_FALSE(RunOnDesktop(h, keys, select));
    std::string line;
    // The line character takes several bytes in UTF-8, so it is appended as a string, 41 times.
    for (int i = 0; i < 41; ++i) line += "─";
    // The corner at left plus 41 line cells puts the right border 42 further on: column 44 for
    // Create, 75 for Recall.
    const int right = c.left + 42;
    const std::vector<testing::Ink> window{{1, 'G'}, {c.left, 'B'}, {right + 1, 'G'}};
    ExpectRow(h, c.top, {{c.left, "┌" + line + "┐"}}, window);
    ExpectRow(
        h, c.top + 1,
        {{c.left, "│"}, {c.left + 2, "Number of decimals in answer: 1 thru 2"}, {right, "│██"}},
        {{1, 'G'}, {c.left, 'B'}, {c.left + 1, 'K'}, {right, 'B'}, {right + 1, 'G'}});
    ExpectRow(h, c.top + 2, {{c.left, "└" + line + "┘"}, {right + 1, "██"}}, window);
    std::string shadow;
    for (int i = 0; i < 43; ++i) shadow += "█";
    // The shadow lies one row below and two columns to the right of the window: for Create it
    // covers columns 4 to 46.
    ExpectRow(h, c.top + 3, {{c.left + 2, shadow}}, {{1, 'G'}});
    ExpectRow(h, 25, {}, {{1, 'U'}});  // the hint row stays empty meanwhile

    // The answer takes the window and its shadow away before the prompt.
    keys.push_back("2");
    Harness answered;
    EXPECT_FALSE(RunOnDesktop(answered, keys, select));
    for (int row = c.top; row <= c.top + 3; ++row) {
      if (row == 22 || row == 23) continue;
      ExpectRow(answered, row, {}, {{1, 'G'}});
    }
    ExpectRow(answered, 22, {{31, "<Enter> to continue"}}, {{1, 'G'}});
    ExpectRow(answered, 23, {{25, "<Esc> to reselect decimal places"}}, {{1, 'G'}});

    keys.push_back("Esc");
    Harness again;
    EXPECT_FALSE(RunOnDesktop(again, keys, select));
    // The question is 38 characters long and must be back in its old place.
    EXPECT_EQ(again.Text(c.top + 1, c.left + 2, 38), "Number of decimals in answer: 1 thru 2");

    // 1 instead of the earlier 2, so the check shows that the second answer replaced the first.
    keys.insert(keys.end(), {"1", "Enter"});
    Harness done;
    ASSERT_TRUE(RunOnDesktop(done, keys, select));
    EXPECT_EQ(answer, 1);
    for (int row = 21; row <= 24; ++row) ExpectRow(done, row, {}, {{1, 'G'}});
  }
}

}  // namespace
}  // namespace tally
