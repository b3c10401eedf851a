#include "printing/practice_problems.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "design/operands.hpp"
#include "printing/answer_check.hpp"
#include "printing/answers.hpp"
#include "printing/job_text.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_code.hpp"

namespace tally {
namespace {

using enum ProblemType;
using testing::OperandText;
using testing::TextUnits;
using testing::TypeWord;

constexpr int kPages = 1;

// Every design of the Create screens at full spans and most problems
// across, and each again 3 across with ranges one whole number wide, and
// with every range one value: pages that hold only so many different
// problems, sums that must carry, quotients that cannot come out even.
std::vector<WorksheetFormat> Designs() {
  std::vector<WorksheetFormat> designs = testing::EveryDesign();
  const std::size_t full = designs.size();
  for (std::size_t i = 0; i < full; ++i) {
    WorksheetFormat narrow = designs[i];
    narrow.nh = kMinAcross;
    for (std::size_t k = 0; k < 3; ++k) {
      if (narrow.min_text[k].empty()) continue;
      std::string& max = narrow.max_text[k];
      max = narrow.min_text[k];
      max.back() = static_cast<char>(max.back() + 1);
    }
    designs.push_back(narrow);
    for (std::size_t k = 0; k < 3; ++k) {
      if (narrow.min_text[k].empty()) continue;
      narrow.min_text[k].back() = static_cast<char>(narrow.min_text[k].back() + (k == 0 ? 3 : 1));
      narrow.max_text[k] = narrow.min_text[k];
    }
    designs.push_back(narrow);
  }
  return designs;
}

std::string Describe(const WorksheetFormat& f) {
  std::string text = TypeWord(*f.problem_type) + " " + std::to_string(f.top_digits) + "/" +
                     std::to_string(f.middle_digits) + "/" + std::to_string(f.bottom_digits) +
                     " dt " + std::to_string(f.dt) + " db " + std::to_string(f.db);
  for (std::size_t k = 0; k < 3; ++k) text += " " + f.min_text[k] + "-" + f.max_text[k];
  return text;
}

// Column by column from the right, as a pupil works: whether any column of
// the sum carries, or of the difference borrows. All in units of one place.
bool CarriesByHand(ProblemType type, const std::array<std::int64_t, 3>& units) {
  std::array<std::int64_t, 3> left = units;
  int carry = 0;
  bool carried = false;
  while (left[0] != 0 || left[1] != 0 || left[2] != 0) {
    if (type == kAddition) {
      const int sum = static_cast<int>(left[0] % 10 + left[1] % 10 + left[2] % 10) + carry;
      carry = sum / 10;
    } else {
      const int top = static_cast<int>(left[0] % 10) - carry;
      carry = top < left[1] % 10 ? 1 : 0;
    }
    carried = carried || carry != 0;
    for (std::int64_t& value : left) value /= 10;
  }
  return carried;
}

struct RuleCase {
  const char* name;
  ProblemRules rules;  // exact_decimals: 1 stands for every count from 1 to 4
  bool (*fits)(ProblemType);
};

bool AnyType(ProblemType) { return true; }

const RuleCase kRuleCases[] = {
    {"no-carry", {.carry = CarryRule::kNone}, CarryFits},
    {"carry", {.carry = CarryRule::kSome}, CarryFits},
    {"exact", {.exact_decimals = 1}, ExactFits},
    {"distinct", {.distinct = true}, AnyType},
    {"no-carry distinct", {.carry = CarryRule::kNone, .distinct = true}, CarryFits},
    {"exact distinct", {.exact_decimals = 1, .distinct = true}, ExactFits},
};

// Over every design and decimals a rule fits: every problem keeps the rule
// and its operands their digits, decimals and ranges; the key prints each
// answer as worked out by hand, exactly (a sum, a difference, and a quotient
// that comes out even, with no rounding at all; only a product may need more
// places than the key has); the sheet's code draws the same problems again;
// and no problem comes near the bound on redraws.
TEST(PracticeProblemsTest, EveryProblemKeepsItsRules) {
  const std::vector<WorksheetFormat> designs = Designs();
  DrawEffort effort;
  for (const RuleCase& c : kRuleCases) {
    int drawn = 0;
    int refused = 0;
    for (const WorksheetFormat& f : designs) {
      const ProblemType type = *f.problem_type;
      if (!c.fits(type)) continue;
      const int most_decimals = c.rules.exact_decimals != 0 ? AnswerDecimalLimit(f) : 1;
      for (int d = 1; d <= most_decimals; ++d) {
        ProblemRules rules = c.rules;
        if (rules.exact_decimals != 0) rules.exact_decimals = d;
        // The key at the decimals an exact sum, difference or quotient needs.
        const int answer_decimals = rules.exact_decimals != 0 ? d : AnswerDecimalLimit(f);
        const std::string where =
            std::string(c.name) + " at " + std::to_string(d) + ": " + Describe(f);
        if (RulesFault(f, rules)) {
          ++refused;
          continue;
        }
        ++drawn;
        std::uint32_t state = kProblemRandomStart | static_cast<std::uint32_t>(drawn & 0xFF);
        SheetSeeds seeds{static_cast<std::uint8_t>(state & 0xFF), {}, rules};
        const std::optional<ProblemSet> set = DrawPracticeProblems(
            f, kPages, state,
            [&](int page) {
              seeds.reseeds.push_back(static_cast<std::uint16_t>(0x3C00 + 977 * (page + drawn)));
              return seeds.reseeds.back();
            },
            rules, &effort);
        ASSERT_TRUE(set) << where;
        const FormatOperands operands = Operands(f);
        const std::string picture = AnswerPicture(f, answer_decimals);
        for (int page = 1; page <= kPages; ++page) {
          std::vector<std::array<double, 3>> seen;
          for (int row = 1; row <= f.nv; ++row) {
            for (int column = 1; column <= f.nh; ++column) {
              std::array<double, 3> values{};
              std::array<std::int64_t, 3> units{};
              std::string problem;
              for (std::size_t t = 0; t < operands.size(); ++t) {
                const Operand& o = operands[t];
                const double v = set->tables[t].At(column, row, page);
                values[t] = v;
                const std::string text = OperandText(v, o.decimals);
                units[t] = TextUnits(text);
                problem += " " + text;
                const bool one_value = o.min == o.max;
                const bool in_range = v >= o.min && (one_value ? v == o.min : v < o.max) &&
                                      (v == 0 ? o.max == 0 : v >= 0.1);
                ASSERT_TRUE(in_range) << where << ":" << problem;
              }
              const std::string at = where + ":" + problem;
              if (rules.carry != CarryRule::kAny) {
                EXPECT_EQ(CarriesByHand(type, units), rules.carry == CarryRule::kSome) << at;
              }
              if (type == kSubtraction) {
                EXPECT_GE(units[0], units[1]) << at;
              }
              const testing::ExpectedAnswer expected =
                  testing::RoundedByHand(f, units[0], units[1], units[2], answer_decimals);
              if (type != kMultiplication && (type != kDivision || rules.exact_decimals != 0)) {
                EXPECT_TRUE(expected.exact) << at;
              }
              EXPECT_EQ(AnswerText(picture, ProblemAnswer(f, *set, column, row, page)),
                        testing::ExpectedText(expected.units, answer_decimals, picture.size()))
                  << at;
              if (rules.distinct) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), values), 0) << at;
                seen.push_back(values);
              }
            }
          }
        }
        // The pages and the key are the job's problems laid out: the same
        // problems from the code are the same bytes.
        const auto read = ReadSheetCode(f, SheetCode(f, seeds));
        ASSERT_TRUE(std::holds_alternative<SheetSeeds>(read)) << where;
        EXPECT_EQ(std::get<SheetSeeds>(read), seeds) << where;
        const std::optional<PrintJob> again =
            MakeSheetJob(f, answer_decimals, std::get<SheetSeeds>(read));
        ASSERT_TRUE(again) << where;
        for (std::size_t t = 0; t < 3; ++t) {
          EXPECT_EQ(again->problems.tables[t].values, set->tables[t].values) << where;
        }
      }
    }
    // Both the designs that keep the rule and those that cannot are there.
    EXPECT_GT(drawn, 0) << c.name;
    EXPECT_GT(refused, 0) << c.name;
  }
  EXPECT_LT(effort.most_candidates, kMostCandidates);
  std::cout << "most candidates for one problem: " << effort.most_candidates
            << ", most random numbers: " << effort.most_numbers << "\n";
}

}  // namespace
}  // namespace tally
