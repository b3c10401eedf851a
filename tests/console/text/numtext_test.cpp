/*
 * Pins down how numbers become display text and how typed text becomes numbers again. Plain number
 * text keeps a leading blank where a minus sign would stand, while pictures lay a value out in a
 * field of # marks. Pictures accept either a double or an exact integer fraction, and both forms
 * follow the same rules for width, sign and rounding.
 */
#include "console/text/numtext.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tally {
namespace {

TEST(NumberTextTest, Integers) {
  struct Case {
    long value;
    const char* item;
    const char* text;
  };
  const Case cases[] = {
      {5, " 5 ", " 5"},
      {0, " 0 ", " 0"},
      {-7, "-7 ", "-7"},
      {-3, "-3 ", "-3"},
      {32767, " 32767 ", " 32767"},
      {-32768, "-32768 ", "-32768"},
      {120, " 120 ", " 120"},
  };
  for (const Case& c : cases) {
    // The item form is the text form plus one trailing blank, for negative values too.
    EXPECT_EQ(IntItem(c.value), c.item) << c.value;
    EXPECT_EQ(IntText(c.value), c.text) << c.value;
  }
}

TEST(NumberTextTest, Doubles) {
  struct Case {
    double value;
    const char* text;
  };
  // At most 16 significant digits are written. In 1e15 + 0.5 the half would be the 17th digit and
  // disappears, and 2.0 / 3.0 ends in 6 because the stored double lies just below two thirds.
  const Case cases[] = {
      {0.0, " 0"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {12.5, " 12.5"},
      {-1234.0, "-1234"},
      {0.1 + 0.2, " .3"},  // 16 digits hide the binary tail
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},
      {0.000012, " .000012"},  // no exponent
      {0.0000001, " .0000001"},
      {123456789012345678.0, " 123456789012345700"},
      {99999.9999, " 99999.9999"},
      {1e15 + 0.5, " 1000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberTextTest, NoDigitsForInfinityOrNaN) {
  for (double bad :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(NumberText(bad), std::overflow_error) << bad;
    EXPECT_THROW(FieldPicture("###.##", bad), std::overflow_error) << bad;
  }
  // The smallest long has no positive counterpart, so its digits cannot be had by simply negating
  // it.
  EXPECT_EQ(IntText(std::numeric_limits<long>::min()), "-9223372036854775808");
}

TEST(NumberTextTest, TextToNumber) {
  struct Case {
    const char* text;
    double value;
    bool whole_line_is_number;
  };
  const Case cases[] = {
      {"42", 42, true},        {"   -3.75", -3.75, true}, {"+8", 8, true},
      {".5", 0.5, true},       {"7.", 7, true},           {" 12 ", 12, true},
      {"12abc", 12, false},    {"1.2.3", 1.2, false},     {"abc", 0, false},
      {"", 0, false},          {"   ", 0, false},         {"-", 0, false},
      {".", 0, false},         {"- 5", 0, false},         {"1 2", 1, false},
      {"0012.50", 12.5, true},
  };
  for (const Case& c : cases) {
    // The longest numeric start is converted and the rest ignored, so "1.2.3" gives 1.2. With no
    // number at the start the result is 0, the same as for a typed 0, which is why IsNumberText is
    // needed to tell them apart.
    EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IsNumberText(c.text), c.whole_line_is_number) << '"' << c.text << '"';
  }
}

TEST(NumberTextTest, RoundHalfEven) {
  // Ties go to the even neighbour: 2.5 falls to 2 while 3.5 rises to 4. Other values go to the
  // nearest integer.
  const std::pair<double, long> cases[] = {{2.5, 2},       {3.5, 4},       {-2.5, -2},
                                           {1899.5, 1900}, {2099.5, 2100}, {12.5, 12},
                                           {0.49, 0},      {-0.51, -1},    {7.0, 7}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(NumberTextTest, FieldPictures) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // Rounding comes before the width check: 99.999 becomes 100.00, which needs three positions
  // where two exist, hence the %. A minus sign uses up a position as well, so -3.5 fits "###.##"
  // but not "#.##". Ties such as 4.25 go up here, unlike in RoundHalfEven.
  const Case cases[] = {
      {"##", 5, " 5"},
      {"##", 31, "31"},
      {"##   ", 7, " 7   "},
      {"###.##", 3.14159, "  3.14"},
      {"###.##", 0.5, "  0.50"},  // a 0 before the point when there is a position
      {".##", 0.5, ".50"},        // no position for it
      {"#.###", 0.0005, "0.001"},
      {"##.##", 2.675, " 2.68"},  // rounds the decimal form, not the binary tail
      {"##.#", 0.05, " 0.1"},
      {"##.##", 99.999, "%100.00"},  // too wide: written whole
      {"#.#", 12.34, "%12.3"},
      {"###", 1234.5, "%1235"},
      {"####", 1234.5, "1235"},
      {"###.##", -3.5, " -3.50"},
      {"#.##", -3.5, "%-3.50"},
      {"###.##", -0.001, "  0.00"},  // no minus for a value that rounds to 0
      {"x ##.#", 4.25, "x  4.3"},    // other characters are written unchanged
      {" / ###.#", 10, " /  10.0"},
      {"####.", 12.6, "  13."},
      {"####.####", 0, "   0.0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
}

TEST(NumberTextTest, FieldPicturesOfExactFractions) {
  struct Case {
    const char* name;
    const char* picture;
    std::int64_t numerator, denominator;
    const char* text;
  };
  // Fractions allow exact ties: 265/100 is exactly 2.65 and gives 2.7, and 999950/10000 is 99.995,
  // whose carry runs through to 100.00.
  const Case cases[] = {
      {"a tie rounds up", "###.#", 265, 100, "  2.7"},
      {"a negative tie rounds away from zero", "###.#", -265, 100, " -2.7"},
      {"a remainder below half rounds down", "###.##", 1, 3, "  0.33"},
      {"a remainder above half rounds up", "###.##", 2, 3, "  0.67"},
      {"a hair below a tie rounds down", "##.#", 1499999, 1000000, " 1.5"},
      {"a hair below a tie at the last place", "##.##", 1499999, 1000000, " 1.50"},
      {"the carry makes it too wide", "##.##", 999950, 10000, "%100.00"},
      {"no minus for a value that rounds to 0", "###.##", -4, 1000, "  0.00"},
      {"no position for the 0", ".##", 1, 2, ".50"},
      {"no decimals", "x ####", 12345, 10, "x 1235"},
      {"the largest magnitude", "####.##", std::numeric_limits<std::int64_t>::min(),
       kLargestDenominator, " -92.23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldPicture(c.picture, c.numerator, c.denominator), c.text) << c.name;
  }
  EXPECT_THROW(FieldPicture("#.#", 1, 0), std::domain_error);
  // The limit itself is accepted, as the last row above shows; one more is refused.
  EXPECT_THROW(FieldPicture("#.#", 1, kLargestDenominator + 1), std::overflow_error);
}

}  // namespace
}  // namespace tally
