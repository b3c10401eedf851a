/*
 * Types answers to the page layout questions on a simulated screen and checks the prompts, the
 * preview window and the counts stored in nh and nv. The across question comes first, then the
 * down question, then a preview that waits for Enter or Esc. Layout gives false when the typed
 * keys run out at one of these waits, which lets a test look at the dialogue while it is open.
 */
#include "design/page_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_rows.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;
using testing::Ink;
using testing::Piece;

bool Layout(Harness& h, WorksheetFormat& format, const std::string& typed) {
  testing::PaintDesktop(h);
  h.keys.Type(typed);
  // value() throws when the problem type is empty, so a design passed to this helper must set one.
  return h.Run(
      [&](Context& ctx) { SelectPageLayout(ctx.con, format.problem_type.value(), format); });
}

// The glyph is a string because arrows and box lines take several bytes in UTF-8; n counts glyphs,
// not bytes.
std::string Repeat(const std::string& glyph, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += glyph;
  return text;
}

const std::vector<Ink> kWindowInk{{1, 'G'}, {48, 'B'}, {77, 'G'}};

// What stands on one row of the window's interior: the arrows are black on
// cyan (K), the preview signs blue (B).
struct Inside {
  int row;
  Piece piece;
  char ink;
};

// Rows 5-19 of the layout window.
void ExpectWindow(const Harness& h, const std::vector<Inside>& inside,
                  const std::string& bottom_edge_total) {
  for (int row = 5; row <= 18; ++row) {
    std::vector<Piece> pieces{{48, "│"}, {76, "│██"}};
    if (row == 5) pieces.push_back({50, "--                  ----"});
    std::vector<Ink> inks = kWindowInk;
    for (const Inside& in : inside) {
      if (in.row != row) continue;
      pieces.push_back(in.piece);
      // Columns are counted in code points, as bytes would overshoot. The across arrow has 23
      // glyphs from column 51, so blue resumes at 74.
      const int end = in.piece.col + static_cast<int>(testing::CodePoints(in.piece.text).size());
      // The ink list is replaced, not extended, so a row can show the ink of one item only.
      inks = {{1, 'G'}, {48, 'B'}, {in.piece.col, in.ink}, {end, 'B'}, {77, 'G'}};
    }
    ExpectRow(h, row, pieces, inks);
  }
  std::vector<Piece> edge{{48, "└" + Repeat("─", 27) + "┘"}, {77, "██"}};
  if (!bottom_edge_total.empty()) edge.push_back({60, bottom_edge_total});
  ExpectRow(h, 19, edge, kWindowInk);
}

TEST(PageLayoutTest, AcrossLimitFollowsTheProblemWidth) {
  struct Case {
    const char* name;
    WorksheetFormat design;
    int most;
  };
  // The limit depends on the digits and decimals of the operands as well as on the problem type.
  // For the widest division it is 3, the same as the lower bound, so 3 is the one answer accepted
  // there and 4 is already refused.
  const Case cases[] = {
      {"AdditionTwoDigitsOneDecimal",
       {.problem_type = kAddition, .top_digits = 2, .bottom_digits = 2, .dt = 1},
       9},
      {"MultiplicationTwoDigitsOneDecimal",
       {.problem_type = kMultiplication, .top_digits = 2, .bottom_digits = 2, .dt = 1, .db = 1},
       8},
      {"SubtractionFourDigitsThreeDecimals",
       {.problem_type = kSubtraction, .top_digits = 4, .bottom_digits = 4, .dt = 3},
       5},
      {"DivisionNarrowest",
       {.problem_type = kDivision, .top_digits = 1, .bottom_digits = 1, .dt = 1, .db = 1},
       6},
      {"DivisionWidest",
       {.problem_type = kDivision, .top_digits = 3, .bottom_digits = 4, .dt = 2, .db = 3},
       3},
      {"AdditionBottomWiderThanTopWithDecimals",
       {.problem_type = kAddition, .top_digits = 1, .bottom_digits = 4, .dt = 3},
       7},
      {"AdditionMiddleIsTheWidest",
       {.problem_type = kAddition,
        .top_digits = 1,
        .middle_digits = 3,
        .bottom_digits = 1,
        .dt = 1},
       7},
      {"MultiplicationBottomDecimalsCount",
       {.problem_type = kMultiplication, .top_digits = 1, .bottom_digits = 1, .dt = 1, .db = 4},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string question =
        "Input number of problems across page ( 3 to " + std::to_string(c.most) + " ) ";
    WorksheetFormat format = c.design;
    // Below and above the limits: asked again at the same place, the refused answer gone.
    Harness refused;
    // With a limit of 9 this types 2 and then 10, one below and one above the range, and the run
    // stops when the question is asked once more.
    EXPECT_FALSE(Layout(refused, format, "2\r" + std::to_string(c.most + 1) + "\r"));
    ExpectRow(refused, 23, {{17, question}}, {{1, 'G'}});
    ExpectRow(refused, 24, {}, {{1, 'G'}});
    ExpectWindow(refused, {{10, {51, "←" + Repeat("∙", 21) + "→"}, 'K'}}, "");

    Harness down;
    // The limit itself must be accepted, which shows by the down question appearing; 11 is then
    // one above its fixed limit of 10.
    EXPECT_FALSE(Layout(down, format, std::to_string(c.most) + "\r11\r"));
    ExpectRow(down, 23, {{17, "Input number of problems down page ( 3 to 10 ) "}}, {{1, 'G'}});
    std::vector<Inside> arrow{{7, {62, "↑"}, 'K'}, {17, {62, "↓"}, 'K'}};
    for (int row = 8; row <= 16; ++row) arrow.push_back({row, {62, "∙"}, 'K'});
    ExpectWindow(down, arrow, "");

    Harness done;
    // The result is false because the preview still waits for a key, although both counts are
    // already in the format. The runs above used the same format, so these answers must replace
    // whatever they stored.
    ASSERT_FALSE(Layout(done, format, "3\r10\r"));
    EXPECT_EQ(format.nh, 3);
    EXPECT_EQ(format.nv, 10);
  }
}

TEST(PageLayoutTest, PreviewGridAndTotal) {
  struct Case {
    const char* name;
    WorksheetFormat design;
    std::string typed;
    std::vector<int> rows;
    Piece signs;
    std::string total;
  };
  // Signs are spread evenly over the window: 5 across stand 5 columns apart from column 52, 10
  // across stand 2 apart from 53, and 4 down take every third row from 8. The total on the bottom
  // edge is the product, 5 times 4 giving 20.
  const Case cases[] = {
      {"FiveByFour",
       {.problem_type = kAddition, .top_digits = 2, .bottom_digits = 2, .dt = 1},
       "5\r4\r",
       {8, 11, 14, 17},
       {52, "+    +    +    +    +"},
       "( 20 )"},
      {"TenByTen",
       {.problem_type = kSubtraction, .top_digits = 1, .bottom_digits = 1, .dt = 1},
       "10\r10\r",
       {7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {53, "- - - - - - - - - -"},
       "( 100 )"},
      {"ThreeByThreeDivision",
       {.problem_type = kDivision, .top_digits = 1, .bottom_digits = 1, .dt = 1, .db = 1},
       "3\r3\r",
       {8, 12, 16},
       {55, "÷      ÷      ÷"},
       "( 9 )"},
      {"EightBySevenMultiplication",
       {.problem_type = kMultiplication, .top_digits = 1, .bottom_digits = 1, .dt = 1, .db = 1},
       "8\r7\r",
       {6, 8, 10, 12, 14, 16, 18},
       {51, "x  x  x  x  x  x  x  x"},
       "( 56 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorksheetFormat format = c.design;
    Harness h;
    EXPECT_FALSE(Layout(h, format, c.typed));
    std::vector<Inside> grid;
    for (int row : c.rows) grid.push_back({row, c.signs, 'B'});
    ExpectWindow(h, grid, c.total);
    ExpectRow(h, 22, {{31, "<Enter> to continue"}}, {{1, 'G'}});
    ExpectRow(h, 23, {{30, "<Esc> to change layout"}}, {{1, 'G'}});
  }
}

TEST(PageLayoutTest, EscAsksBothAgainOnAnEmptyWindowEnterKeepsThePreview) {
  WorksheetFormat format{.problem_type = kAddition, .top_digits = 2, .bottom_digits = 2, .dt = 1};
  Harness again;
  // The q is ignored at the preview. Esc then goes back to the across question, not just to the
  // down question answered last.
  EXPECT_FALSE(Layout(again, format, "5\r4\rq\x1b"));
  ExpectWindow(again, {{10, {51, "←" + Repeat("∙", 21) + "→"}, 'K'}}, "");
  ExpectRow(again, 23, {{17, "Input number of problems across page ( 3 to 9 ) "}}, {{1, 'G'}});

  Harness done;
  // The literal is split after \x1b because a hex escape takes in every hex digit that follows, so
  // the 9 would become part of it. The answers 9 and 3 replace 5 and 4, and the last Enter accepts
  // the preview.
  ASSERT_TRUE(Layout(done, format,
                     "5\r4\r\x1b"
                     "9\r3\r\r"));
  EXPECT_EQ(format.nh, 9);
  EXPECT_EQ(format.nv, 3);
  ExpectWindow(done,
               {{8, {50, "+  +  +  +  +  +  +  +  +"}, 'B'},
                {12, {50, "+  +  +  +  +  +  +  +  +"}, 'B'},
                {16, {50, "+  +  +  +  +  +  +  +  +"}, 'B'}},
               "( 27 )");
  // The prompt rows are blank after the return, while the window with its preview, checked above,
  // stays on the screen.
  for (int row = 21; row <= 24; ++row) ExpectRow(done, row, {}, {{1, 'G'}});
}

}  // namespace
}  // namespace tally
