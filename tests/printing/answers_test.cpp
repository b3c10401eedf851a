/*
 * Checks the text printed for worksheet answers, from the layout of a number in its picture to the
 * rounding of an exact result. Small tables pin chosen operands to literal texts. A larger run
 * then draws problems for the designs FormatFault lets through and sets each printed answer beside
 * one worked out here in whole numbers: OperandText and TextUnits turn an operand into units of
 * its last place, RoundedByHand does the arithmetic, and ExpectedText lays out the result. That
 * path uses none of the tested rounding, so the two texts are reached separately.
 */
#include "printing/answers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "console/text/numtext.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_text.hpp"
#include "printing/problem_generation.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

using enum ProblemType;

// The expected texts carry their blanks, so a field's width is checked along with its digits:
// "######.##" is nine characters, and 3.333333 fills it as five blanks and 3.33. A value too wide
// for its field is not cut: "##.#" holds four characters, 123.5 needs five, and the result is
// %123.5.
TEST(FieldPictureTest, PicturesOfThePages) {
  struct Case {
    const char* name;
    const char* picture;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"right-aligned with its decimals", "######.##", 3.333333, "     3.33"},
      {"a zero before the point", "###.##", 0.45, "  0.45"},
      {"an operator and a blank before the field", "+ ###.##", 7.5, "+   7.50"},
      {"a literal blank before the field", " ##.##", 1.25, "  1.25"},
      {"too wide is written whole after %", "##.#", 123.45, "%123.5"},
      {"a slash between the numbers", " / ###.##", 220.79, " / 220.79"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldPicture(c.picture, c.value), c.text) << c.name;
}

// The single problem stands at column 1, row 1, page 1. Table order follows the format's rows: for
// a division `first` is the divisor and `second` the dividend, so 10.0 div 3.0 is OneProblem(3.0,
// 10.0). With a middle number, `second` is the middle one and `third` the bottom one.
ProblemSet OneProblem(double first, double second, double third = 0) {
  ProblemSet set = MakeProblemSet(1, 1, 1);
  set.tables[0].At(1, 1, 1) = first;
  set.tables[1].At(1, 1, 1) = second;
  set.tables[2].At(1, 1, 1) = third;
  return set;
}

TEST(AnswerTest, AnswersAsPrinted) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    int decimals;
    ProblemSet problems;
    const char* text;
  };
  // The sum 0.502 + 0.503 is 1.005, which no double holds exactly; the nearest one lies just below
  // it, so rounding the double would give 1.00 where 1.01 is due. The two cases with 1.1, 2.2 and
  // 3.3 differ only in middle_digits: 6.6 with a middle number, 3.3 without, though the third
  // table is filled in both.
  const Case cases[] = {
      {"10.0 div 3.0 at 2 places is 3.33 in 9 places",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 3,
                          .nv = 3,
                          .top_digits = 2,
                          .bottom_digits = 2,
                          .dt = 1,
                          .db = 1}),
       2, OneProblem(3.0, 10.0), "     3.33"},
      {"equal subtraction operands give 0 with d zeros",
       testing::FullSpan({.problem_type = kSubtraction,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 2,
                          .bottom_digits = 2,
                          .dt = 2}),
       2, OneProblem(12.34, 12.34), "              0.00"},
      {"1.005 rounds up as a pupil rounds it",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 3}),
       2, OneProblem(0.502, 0.503), "             1.01"},
      {"three numbers are added with a middle number",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .middle_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1}),
       1, OneProblem(1.1, 2.2, 3.3), "               6.6"},
      {"without one the third table is ignored",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1}),
       1, OneProblem(1.1, 2.2, 3.3), "               3.3"},
      {"3 by 2 digit product has 8 whole positions",
       testing::FullSpan({.problem_type = kMultiplication,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 3,
                          .bottom_digits = 2,
                          .dt = 1,
                          .db = 1}),
       2, OneProblem(1.5, 2.5), "       3.75"},
      {"a 4 by 1 digit product at NH 6 and 4 places keeps 6 answers within 80 columns",
       testing::FullSpan({.problem_type = kMultiplication,
                          .nh = 6,
                          .nv = 3,
                          .top_digits = 4,
                          .bottom_digits = 1,
                          .dt = 1,
                          .db = 3}),
       4, OneProblem(9999.9, 9.999), "   99989.0001"},
      {"a quotient of 7 whole digits is written after %",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 3,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 4,
                          .dt = 2,
                          .db = 3}),
       1, OneProblem(0.001, 9999.999), "%9999999.0"},
  };
  for (const Case& c : cases) {
    // The answer is taken before any number of places is chosen; the places and the width come in
    // with the picture.
    const ExactAnswer answer = ProblemAnswer(c.format, c.problems, 1, 1, 1);
    EXPECT_EQ(AnswerText(AnswerPicture(c.format, c.decimals), answer), c.text) << c.name;
  }
}

// Ties go by size, not upward: 2.65 becomes 2.7 and -2.65 becomes -2.7, not -2.6. The last case
// shows that rounding happens once: 9.974 / 9.5 is 1.04989..., which gives 1.0, while going by way
// of 1.05 would give 1.1.
TEST(AnswerTest, ExactTiesRoundHalfAwayFromZero) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    int decimals;
    ProblemSet problems;
    const char* text;
  };
  // The record "F081","Subtraction",9,8,1,0,1,2,0,"6","9","6","9","","".
  const WorksheetFormat f081{.problem_type = kSubtraction,
                             .nh = 9,
                             .nv = 8,
                             .top_digits = 1,
                             .bottom_digits = 1,
                             .dt = 2,
                             .min_text = {"6", "6", ""},
                             .max_text = {"9", "9", ""}};
  const Case cases[] = {
      {"8.94 - 6.29 is 2.65, which rounds up", f081, 1, OneProblem(8.94, 6.29), "    2.7"},
      {"947.14 - 0.19 is 946.95, which rounds up",
       testing::FullSpan({.problem_type = kSubtraction,
                          .nh = 6,
                          .nv = 5,
                          .top_digits = 3,
                          .bottom_digits = 1,
                          .dt = 2}),
       1, OneProblem(947.14, 0.19), "      947.0"},
      {"1820.250 + 2500.711 + 149.494 is 4470.455, which rounds up",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 5,
                          .nv = 4,
                          .top_digits = 4,
                          .middle_digits = 4,
                          .bottom_digits = 3,
                          .dt = 3}),
       2, OneProblem(1820.250, 2500.711, 149.494), "      4470.46"},
      {"319.839 div 3.54 is 90.35, which rounds up",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 4,
                          .nv = 5,
                          .top_digits = 1,
                          .bottom_digits = 3,
                          .dt = 2,
                          .db = 3}),
       1, OneProblem(3.54, 319.839), "    90.4"},
      {"a difference below 0 rounds away from zero", f081, 1, OneProblem(6.29, 8.94), "   -2.7"},
      {"9.974 div 9.5 is 1.0499 and a little less, which rounds down",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 5,
                          .nv = 5,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1,
                          .db = 3}),
       1, OneProblem(9.5, 9.974), "     1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerText(AnswerPicture(c.format, c.decimals),
                         ProblemAnswer(c.format, c.problems, 1, 1, 1)),
              c.text)
        << c.name;
  }
}

// An operand as the decimal it was cut to: its fixed-point text with its
// places, which must read back as the same double.
std::string OperandText(double operand, int places) {
  // Room to spare: the designs tried here reach 4 whole digits and 4 places, as in 9999.9999,
  // which is 9 characters.
  char text[32];
  auto* const end =
      std::to_chars(text, text + sizeof text, operand, std::chars_format::fixed, places).ptr;
  // to_chars writes no closing NUL, so the string must be cut at the end pointer.
  const std::string fixed(text, end);
  // Were the operand finer than `places`, the text would be a rounded value and the expected
  // answer would belong to another problem.
  EXPECT_EQ(std::strtod(fixed.c_str(), nullptr), operand) << fixed;
  return fixed;
}

// That text in units of its last place.
std::int64_t TextUnits(std::string text) {
  // Without its point "12.34" reads as 1234, and "0.45" as "045", which stoll takes as decimal 45.
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return std::stoll(text);
}

// numerator / denominator (numerator from 0 up, denominator above 0) to the
// nearest whole number, a half going up.
std::int64_t HalfUp(std::int64_t numerator, std::int64_t denominator) {
  // Adds one half before dividing, with everything doubled to stay whole: 5/2 gives (10 + 2) / 4 =
  // 3 and 7/3 gives (14 + 3) / 6 = 2. Division cuts toward zero, so a negative numerator would
  // round wrongly; RoundedByHand passes the magnitude.
  return (2 * numerator + denominator) / (2 * denominator);
}

// An exponent of 0 gives 1, which a format with no decimals in its second operand relies on.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// The answer of one problem in units of 10^-decimals, from the operands'
// decimals alone; `tie` tells whether it lay exactly half way.
struct ExpectedAnswer {
  std::int64_t units;
  bool tie;
};

// Works on a fraction of whole numbers, so nothing is lost before the one rounding. For 10.0 div
// 3.0 with one place each, first is 30 and second 100: the fraction is 1000/300, and at 2 decimals
// HalfUp(100000, 300) gives 333, printed as 3.33.
ExpectedAnswer RoundedByHand(const WorksheetFormat& f, std::int64_t first, std::int64_t second,
                             std::int64_t third, int decimals) {
  std::int64_t numerator = 0;  // of the answer as a fraction
  std::int64_t denominator = PowerOfTen(f.dt);
  if (f.problem_type == kAddition) {
    // The operands of a sum all have f.dt places, so their units add directly; a format without a
    // third number passes 0 for it.
    numerator = first + second + third;
  } else if (f.problem_type == kSubtraction) {
    numerator = first - second;
  } else if (f.problem_type == kMultiplication) {
    numerator = first * second;
    denominator = PowerOfTen(f.dt + f.db);
  } else {
    // (second / 10^db) / (first / 10^dt), multiplied out to leave whole numbers above and below.
    // The divisor must not be 0.
    numerator = second * PowerOfTen(f.dt);
    denominator = first * PowerOfTen(f.db);
  }
  const bool negative = numerator < 0;
  // The sign is set aside so that halves move away from zero and the remainder below is not
  // negative.
  const std::int64_t scaled = (negative ? -numerator : numerator) * PowerOfTen(decimals);
  const std::int64_t units = HalfUp(scaled, denominator);
  // Half way means a remainder of exactly half the denominator: 2.65 at 1 decimal is 2650 over
  // 100, remainder 50, and twice 50 is 100.
  return {negative ? -units : units, 2 * (scaled % denominator) == denominator};
}

// The units as the picture lays them out, written here from scratch.
std::string ExpectedText(std::int64_t units, int decimals, std::size_t width) {
  // The sign is written separately because whole-number division would lose it: -3 units at 1
  // decimal has the whole part 0 but must read -0.3. A negative answer that rounds to 0 units gets
  // no minus.
  const std::int64_t magnitude = units < 0 ? -units : units;
  std::string fraction = std::to_string(magnitude % PowerOfTen(decimals));
  // Puts back leading zeros: 104 units at 2 decimals leaves "4", which must become "04" to read
  // 1.04. `decimals` must be at least 1, or the count wraps below zero.
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  const std::string text =
      (units < 0 ? "-" : "") + std::to_string(magnitude / PowerOfTen(decimals)) + "." + fraction;
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

// Every design the Create screens accept, with every range at its full span
// and the most problems across.
std::vector<WorksheetFormat> EveryDesign() {
  // Tries 6400 combinations of type, digits and decimals and keeps those FormatFault accepts, so a
  // change to its rules changes what the big test covers.
  std::vector<WorksheetFormat> designs;
  for (ProblemType type : {kAddition, kSubtraction, kMultiplication, kDivision}) {
    for (int top = 1; top <= 4; ++top) {
      for (int middle = 0; middle <= 4; ++middle) {
        for (int bottom = 1; bottom <= 4; ++bottom) {
          for (int dt = 1; dt <= 4; ++dt) {
            for (int db = 0; db <= 4; ++db) {
              WorksheetFormat f = testing::FullSpan({.problem_type = type,
                                                     .nh = 3,
                                                     .nv = 10,
                                                     .top_digits = top,
                                                     .middle_digits = middle,
                                                     .bottom_digits = bottom,
                                                     .dt = dt,
                                                     .db = db});
              // The limit depends on the digits and decimals just set, so nh can only be settled
              // after them. It is held at kMinAcross or more, and FormatFault then decides whether
              // the design stands.
              f.nh = std::max(AcrossLimit(f), kMinAcross);
              if (!FormatFault(f)) designs.push_back(f);
            }
          }
        }
      }
    }
  }
  return designs;
}

// The random state runs on from design to design and the clock moves in fixed steps, so each run
// meets the same problems and a failure can be repeated.
TEST(AnswerTest, EveryGeneratedAnswerIsTheExactAnswerRounded) {
  constexpr int kPages = 5;
  std::uint32_t state = kProblemRandomStart;
  FakeClock clock;
  std::vector<std::string> wrong;
  int ties = 0;
  for (const WorksheetFormat& f : EveryDesign()) {
    clock.Advance(1.37);
    const std::optional<ProblemSet> set = GenerateProblems(f, kPages, state, clock);
    // An assertion, not an expectation, because the set is dereferenced below.
    ASSERT_TRUE(set) << testing::TypeWord(*f.problem_type);
    const std::array<OperandSource, 3> sources = OperandSources(f);
    for (int decimals = 1; decimals <= AnswerDecimalLimit(f); ++decimals) {
      const std::string picture = AnswerPicture(f, decimals);
      for (int page = 1; page <= kPages; ++page) {
        for (int row = 1; row <= f.nv; ++row) {
          for (int column = 1; column <= f.nh; ++column) {
            std::string operands[3];
            std::int64_t units[3] = {0, 0, 0};
            for (std::size_t t = 0; t < 3; ++t) {
              // A table with no range row takes no part: its text stays empty and its units 0, so
              // it adds nothing to a sum.
              if (sources[t].range_row == 0) continue;
              operands[t] = OperandText(set->tables[t].At(column, row, page), sources[t].decimals);
              units[t] = TextUnits(operands[t]);
            }
            const ExpectedAnswer expected =
                RoundedByHand(f, units[0], units[1], units[2], decimals);
            ties += expected.tie;
            const std::string printed =
                AnswerText(picture, ProblemAnswer(f, *set, column, row, page));
            // The width is taken from the picture itself, so this run does not check it; the
            // literal texts in the tables above do.
            const std::string text = ExpectedText(expected.units, decimals, picture.size());
            // Differences are gathered rather than reported one by one, since a single rounding
            // slip could show up in a great many answers; the first ten are printed at the end.
            if (printed != text) {
              wrong.push_back(testing::TypeWord(*f.problem_type) + " " + operands[0] + " " +
                              operands[1] + " " + operands[2] + " at " + std::to_string(decimals) +
                              " printed \"" + printed + "\", not \"" + text + "\"");
            }
          }
        }
      }
    }
  }
  // Without ties among them the run would prove nothing about them.
  EXPECT_GT(ties, 0);
  std::string first_wrong;
  for (std::size_t i = 0; i < wrong.size() && i < 10; ++i) first_wrong += "\n" + wrong[i];
  EXPECT_TRUE(wrong.empty()) << wrong.size()
                             << " answers differ from the exact ones:" << first_wrong;
}

}  // namespace
}  // namespace tally
