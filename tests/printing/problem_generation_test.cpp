/*
 * Checks the worksheet number generator from the bottom up: first the 24-bit random state and its
 * reseeding, then the lifting and cutting of single values, then whole problem sets. The later
 * tests go through Generate, which starts from the same state and a FakeClock each time, so a
 * failure repeats exactly. GenerateProblems yields an optional, and a test must establish that it
 * holds a set before reading the tables. Those tables are indexed from zero for the operand, while
 * cells and pages are addressed through At starting from one.
 */
#include "printing/problem_generation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "console/clock.hpp"
#include "printing/job_text.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

using enum ProblemType;

TEST(ProblemRandomTest, FirstDrawsOfAFreshState) {
  std::uint32_t state = kProblemRandomStart;
  // The tolerance is slightly under one step of the state, since 1 / 2^24 is about 6e-8, so a
  // neighbouring state would fail.
  EXPECT_NEAR(ProblemRandom(state), 0.7055475, 5e-8);
  EXPECT_EQ(state, 11837123u);
  // (11837123 * 16598013 + 12820163) mod 2^24.
  const float second = ProblemRandom(state);
  EXPECT_EQ(state, 8949370u);
  // Exact comparison works here because a float holds every integer below 2^24 and dividing by a
  // power of two loses nothing.
  EXPECT_EQ(second, 8949370.0f / 16777216.0f);
}

TEST(ProblemRandomTest, ReseedReplacesBitsEightToTwentyThree) {
  // 32700 seconds (09:05:00) is 0x40DFEF0000000000 as a double: 0x40DF ^ 0xEF00 = 0xAFDF.
  ASSERT_EQ(std::bit_cast<std::uint64_t>(32700.0), 0x40DFEF0000000000u);
  // The low byte EF is the part to watch: reseeding shifts the 16-bit mix 0xAFDF up by eight bits
  // and leaves this byte alone.
  std::uint32_t state = 0xABCDEF;
  ReseedProblemRandom(state, 32700.0);
  EXPECT_EQ(state, 0xAFDFEFu);
  // The same seed again restores bits 8-23 only, so the draws go on differing.
  ProblemRandom(state);
  // Saved before the reseed, because this byte is what carries over. One draw turns EF into F6, so
  // the state below becomes 0xAFDFF6 and not 0xAFDFEF.
  const std::uint32_t low = state & 0xFF;
  ReseedProblemRandom(state, 32700.0);
  EXPECT_EQ(state, 0xAFDF00u | low);
  EXPECT_NE(state, 0xAFDFEFu);
}

TEST(LiftTest, ValuesBelowATenthAreLiftedBetweenATenthAndOne) {
  struct Case {
    const char* name;
    double raw;
    double lifted;
  };
  // The limits are single-precision values compared with doubles. 0.1f is about 0.1000000015, so
  // the double 0.1 lies below it and becomes 1.0, while 0.10000001 lies above it and is kept. The
  // value 2e-7 ends up multiplied by 10^6. Changing the limits to double precision would break the
  // second case.
  const Case cases[] = {
      {"zero stays", 0.0, 0.0},
      {"exactly a tenth counts as below the single-precision limit", 0.1, 1.0},
      {"just above the limit stays", 0.10000001, 0.10000001},
      {"hundredths", 0.05, 0.5},
      {"below the smallest limit goes through every test", 2e-7, 0.2},
      {"one stays", 1.0, 1.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(LiftRaw(c.raw), c.lifted, 1e-12) << c.name;
}

TEST(CutTest, DropsDecimalsThroughTheTextFormWithoutRounding) {
  struct Case {
    const char* name;
    double raw;
    int digits, decimals;
    double cut;
  };
  // Digits and decimals together set how much text is kept, so a value with fewer whole digits
  // than expected is not simply cut at the given decimals. For 0.4567 with one digit and two
  // decimals, 1 + 2 - 1 = 2 places remain, giving 0.45. Rounding would have given 0.46.
  const Case cases[] = {
      {"two whole digits keep two decimals", 72.79372, 2, 2, 72.79},
      {"no rounding up", 9.9999, 1, 3, 9.999},
      {"below one keeps digits + decimals - 1", 0.4567, 1, 2, 0.45},
      {"below one with three places", 0.98765, 1, 3, 0.987},
      {"zero", 0.0, 1, 2, 0.0},
      {"a whole number", 1000.0, 4, 3, 1000.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CutOperand(c.raw, c.digits, c.decimals), c.cut) << c.name;
  }
}

// Each page is reseeded from the clock; a FakeClock keeps every page's seed the same.
std::optional<ProblemSet> Generate(const WorksheetFormat& f, int pages = 1) {
  FakeClock clock;
  // A local state makes each call independent of earlier ones, so the order in which tests run
  // cannot change the numbers.
  std::uint32_t state = kProblemRandomStart;
  return GenerateProblems(f, pages, state, clock);
}

TEST(GenerationTest, FirstProblemFollowsTheDrawOrderRowThreeTwoOne) {
  const WorksheetFormat f = testing::FullSpan(
      {.problem_type = kAddition, .nh = 4, .nv = 3, .top_digits = 2, .bottom_digits = 3, .dt = 2});
  std::optional<ProblemSet> set = Generate(f);
  ASSERT_TRUE(set);
  // After the reseed from 09:05:00 the state is 0xAFDF00; the draws for
  // rows 3, 2, 1 give r2 = 0.1343609 and r1 = 0.8860829: 100 + r2 * 899
  // = 220.7904... and 10 + r1 * 89 = 88.8613..., cut to two places.
  EXPECT_DOUBLE_EQ(set->tables[1].At(1, 1, 1), 220.79);
  // Row 1 gets its value from the third draw, so changing the order or number of draws per problem
  // changes this result.
  EXPECT_DOUBLE_EQ(set->tables[0].At(1, 1, 1), 88.86);
  // Row 3 is unused and stays zero, yet it still consumes the first draw, about 0.9375. Skipping
  // that draw would shift the values of both other rows.
  EXPECT_EQ(set->tables[2].At(1, 1, 1), 0.0);
}

TEST(GenerationTest, ValuesStayInsideTheirRangesAndDecimals) {
  struct Case {
    const char* name;
    WorksheetFormat format;
  };
  WorksheetFormat equal = testing::FullSpan({.problem_type = kMultiplication,
                                             .nh = 6,
                                             .nv = 10,
                                             .top_digits = 2,
                                             .bottom_digits = 2,
                                             .dt = 1,
                                             .db = 2});
  // Only the first range is pinned to 42, so the other factor still goes through the ordinary
  // range checks below.
  equal.min_text[0] = equal.max_text[0] = "42";
  const Case cases[] = {
      {"one digit, one place: 0.1 to 8.9", testing::FullSpan({.problem_type = kAddition,
                                                              .nh = 9,
                                                              .nv = 10,
                                                              .top_digits = 1,
                                                              .bottom_digits = 1,
                                                              .dt = 1})},
      {"two digits, two places: 10.00 to 98.99", testing::FullSpan({.problem_type = kAddition,
                                                                    .nh = 6,
                                                                    .nv = 10,
                                                                    .top_digits = 2,
                                                                    .middle_digits = 2,
                                                                    .bottom_digits = 2,
                                                                    .dt = 2})},
      {"min equal to max gives that value", equal},
  };
  for (const Case& c : cases) {
    // Five pages give the range checks many more values to examine than a single page would.
    std::optional<ProblemSet> set = Generate(c.format, 5);
    ASSERT_TRUE(set) << c.name;
    const std::array<OperandSource, 3> sources = OperandSources(c.format);
    for (std::size_t t = 0; t < 3; ++t) {
      // Range rows count from one and zero means the table has no range. Without this skip, the
      // subtraction below would wrap to a huge index.
      if (sources[t].range_row == 0) continue;
      const std::size_t k = static_cast<std::size_t>(sources[t].range_row - 1);
      const double min = std::stod(c.format.min_text[k]);
      const double max = std::stod(c.format.max_text[k]);
      // The smallest difference between two cut values, for example 0.01 for two decimals.
      const double step = std::pow(10.0, -sources[t].decimals);
      for (double v : set->tables[t].values) {
        // A pinned range needs its own check, because the upper bound used for the others would
        // reject it: with one decimal, 42 is greater than 42 - 0.1.
        if (min == max) {
          EXPECT_EQ(v, min) << c.name;
          continue;
        }
        // Zero is let through because lifting leaves it unchanged. Other values must reach at
        // least 0.1, even where the range itself begins lower.
        EXPECT_TRUE(v == 0 || v >= std::max(min, 0.1)) << c.name << ": " << v;
        // Draws stay below one, so the maximum is never reached, and cutting then lowers the
        // result to at most one step beneath it: 99 with two decimals gives 98.99. The small
        // allowance covers binary rounding.
        EXPECT_LE(v, max - step + 1e-9) << c.name;
        // Tests that no extra decimals remain: 88.86 with step 0.01 is 8886 whole steps, whereas
        // 88.861 would miss by 0.001.
        EXPECT_NEAR(std::round(v / step) * step, v, 1e-9) << c.name << ": " << v;
      }
    }
  }
}

TEST(GenerationTest, OrderRuleHoldsForSubtractionAndDivision) {
  const WorksheetFormat sub = testing::FullSpan({.problem_type = kSubtraction,
                                                 .nh = 9,
                                                 .nv = 10,
                                                 .top_digits = 2,
                                                 .bottom_digits = 2,
                                                 .dt = 1});
  const WorksheetFormat div = testing::FullSpan({.problem_type = kDivision,
                                                 .nh = 4,
                                                 .nv = 10,
                                                 .top_digits = 2,
                                                 .bottom_digits = 2,
                                                 .dt = 2,
                                                 .db = 3});
  std::optional<ProblemSet> s = Generate(sub, 5);
  std::optional<ProblemSet> d = Generate(div, 5);
  // Both sets are dereferenced in the loops, so the test has to stop here if either is empty.
  ASSERT_TRUE(s && d);
  for (std::size_t i = 0; i < s->tables[0].values.size(); ++i) {
    // Equal operands are accepted, giving a difference of zero but never a negative one.
    EXPECT_GE(s->tables[0].values[i], s->tables[1].values[i]);
  }
  // Division reverses the order: the first table must hold the smaller or equal number. The
  // operands have different decimals here, so the rule is checked on values cut to different
  // lengths.
  for (std::size_t i = 0; i < d->tables[0].values.size(); ++i) {
    EXPECT_LE(d->tables[0].values[i], d->tables[1].values[i]);
  }
}

TEST(GenerationTest, PagesOfOneJobDifferEvenWithTheSameSeed) {
  std::optional<ProblemSet> set = Generate(testing::FullSpan({.problem_type = kAddition,
                                                              .nh = 3,
                                                              .nv = 3,
                                                              .top_digits = 2,
                                                              .bottom_digits = 2,
                                                              .dt = 1}),
                                           2);
  ASSERT_TRUE(set);
  // FakeClock supplies the same seed for both pages, but reseeding keeps the low byte left by the
  // draws of page one. That byte alone makes page two start from a different state.
  EXPECT_NE(set->tables[0].At(1, 1, 1), set->tables[0].At(1, 1, 2));
}

TEST(GenerationTest, RangesThatCannotKeepTheOrderReachTheRedrawBound) {
  // The first operand stays below 20 and the second is at least 50, so no redraw can make the
  // first one the larger. Generation must give up and return an empty optional instead of looping
  // forever.
  const WorksheetFormat sub{.problem_type = kSubtraction,
                            .nh = 3,
                            .nv = 3,
                            .top_digits = 2,
                            .bottom_digits = 2,
                            .dt = 1,
                            .min_text = {"10", "50", ""},
                            .max_text = {"20", "99", ""}};
  EXPECT_FALSE(Generate(sub));
  // The mirrored case for division: the first operand is at least 60 and the second stays below
  // 50, while the first must not exceed the second.
  const WorksheetFormat div{.problem_type = kDivision,
                            .nh = 3,
                            .nv = 3,
                            .top_digits = 2,
                            .bottom_digits = 2,
                            .dt = 1,
                            .db = 1,
                            .min_text = {"60", "10", ""},
                            .max_text = {"99", "50", ""}};
  EXPECT_FALSE(Generate(div));
}

}  // namespace
}  // namespace tally
