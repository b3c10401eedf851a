/*
 * Checks that a sheet code carries the seeds of a print job, and its rules if it has them, through
 * text and back, and that damaged or foreign codes are refused. Most tests build seeds with a
 * helper, turn them into a code for a format, alter the code or the format, and read it again. The
 * last test closes the loop with a real job, whose code alone must be enough to draw the same
 * worksheets and answers. The formats are shared by the tests and are not changed; variants are
 * made on copies.
 */
#include "printing/sheet_code.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "printing/job_text.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

using testing::FullSpan;
using testing::JobText;
using enum ProblemType;

// The first entry must stay one that carry rules do not exclude and that codes can be made for,
// since several tests take kFormats[0] as their plain example. The loops over the whole array
// expect the entries to be different designs, because a code of one must be refused by every
// other.
const WorksheetFormat kFormats[] = {
    FullSpan({.problem_type = kAddition,
              .nh = 4,
              .nv = 3,
              .top_digits = 2,
              .bottom_digits = 3,
              .dt = 2}),
    FullSpan({.problem_type = kAddition,
              .nh = 5,
              .nv = 4,
              .top_digits = 1,
              .middle_digits = 2,
              .bottom_digits = 3,
              .dt = 2}),
    FullSpan({.problem_type = kSubtraction,
              .nh = 6,
              .nv = 5,
              .top_digits = 3,
              .bottom_digits = 2,
              .dt = 1}),
    FullSpan({.problem_type = kMultiplication,
              .nh = 4,
              .nv = 6,
              .top_digits = 3,
              .bottom_digits = 2,
              .dt = 1,
              .db = 2}),
    FullSpan({.problem_type = kDivision,
              .nh = 4,
              .nv = 7,
              .top_digits = 1,
              .bottom_digits = 3,
              .dt = 1,
              .db = 2}),
};

// Seeds of n pages with every bit of the start and of the reseeds used.
SheetSeeds SeedsOf(std::size_t pages, std::uint8_t start, std::uint16_t first) {
  SheetSeeds seeds{start, {}};
  for (std::size_t p = 0; p < pages; ++p) {
    // The sum is worked out in std::size_t and then cut to 16 bits, so a large first value would
    // wrap. The values used here do not: 0xFFFF - 0x1111 * 4 is 0xBBBB, and the fifth page adds
    // 0x4444 to reach exactly 0xFFFF.
    seeds.reseeds.push_back(static_cast<std::uint16_t>(first + 0x1111 * p));
  }
  return seeds;
}

// For codes that must be readable. A refusal is recorded with ADD_FAILURE, because the ASSERT
// macros cannot be used in a function that returns a value, and empty seeds are returned so that
// the test can go on.
SheetSeeds Read(const WorksheetFormat& f, std::string_view code) {
  auto read = ReadSheetCode(f, code);
  if (auto* fault = std::get_if<SheetCodeFault>(&read)) {
    ADD_FAILURE() << "refused: " << code << " (" << static_cast<int>(*fault) << ")";
    return {};
  }
  return std::get<SheetSeeds>(read);
}

TEST(SheetCodeTest, EveryPageCountOfEveryTypeReadsBackAsItsSeeds) {
  // Indexed by pages - 1, so it needs an entry for every page count up to kMostSheetPages. The
  // length alone tells how many pages a plain code covers: 7 characters for one page, 14 for
  // three.
  const std::size_t lengths[] = {7, 10, 14, 17, 20};
  for (const WorksheetFormat& f : kFormats) {
    for (std::size_t pages = 1; pages <= kMostSheetPages; ++pages) {
      for (const SheetSeeds& seeds :
           {SeedsOf(pages, 0, 0), SeedsOf(pages, 255, 0xFFFF - 0x1111 * 4),
            SeedsOf(pages, 0x5A, 0xAFDF)}) {
        const std::string code = SheetCode(f, seeds);
        SCOPED_TRACE(testing::TypeWord(*f.problem_type) + " " + std::to_string(pages) +
                     " pages: " + code);
        EXPECT_EQ(code.size(), lengths[pages - 1]);
        // The alphabet leaves out I, L, O and U. A code is written in capitals and digits only,
        // without hyphens, though reading is more lenient.
        EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
        EXPECT_EQ(Read(f, code), seeds);
      }
    }
  }
}

TEST(SheetCodeTest, ReadsAsATeacherMightTypeIt) {
  const WorksheetFormat& f = kFormats[0];
  const SheetSeeds seeds = SeedsOf(5, 0x01, 0x0101);
  const std::string code = SheetCode(f, seeds);
  std::string typed;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // A hyphen goes in before every fourth character except at the start, so the 20 characters of
    // a five-page code become five groups of four.
    if (i > 0 && i % 4 == 0) typed += '-';
    const char c = code[i];
    // Letters become small, 0 becomes o and 1 becomes l, so reading must fold case and map the
    // look-alikes back to digits before it checks anything.
    typed += c == '0' ? 'o' : c == '1' ? 'l' : static_cast<char>(std::tolower(c));
  }
  SCOPED_TRACE(code + " typed " + typed);
  EXPECT_EQ(Read(f, typed), seeds);
}

TEST(SheetCodeTest, MalformedCodesAreRefused) {
  const WorksheetFormat& f = kFormats[0];
  const std::string good = SheetCode(f, SeedsOf(3, 7, 0x1234));
  struct Case {
    const char* name;
    std::string code;
    SheetCodeFault fault = SheetCodeFault::kMalformed;
  };
  // The good code has three pages and so 14 characters. One less or two more gives 13 or 16, which
  // no code has, while one more gives 15, the length of a three-page code with rules. The cases
  // with a wrong character keep the length at 14, so that only the character can be the cause.
  const Case cases[] = {
      {"empty", ""},
      {"hyphens only", "---"},
      {"one character short", good.substr(1)},
      // The length of a code that names rules, whose check the extra
      // character breaks.
      {"one character more", good + "0", SheetCodeFault::kOtherFormat},
      {"two characters more", good + "00"},
      {"longer than five pages", std::string(23, '0')},
      {"a U", "U" + good.substr(1)},
      {"a blank", good.substr(0, 5) + " " + good.substr(6)},
      {"a sign", "*" + good.substr(1)},
  };
  for (const Case& c : cases) {
    const auto read = ReadSheetCode(f, c.code);
    ASSERT_TRUE(std::holds_alternative<SheetCodeFault>(read)) << c.name;
    EXPECT_EQ(std::get<SheetCodeFault>(read), c.fault) << c.name;
  }
}

// One character typed wrong anywhere, two neighbours swapped, or the code of
// another design: refused, never read as other seeds.
TEST(SheetCodeTest, TyposAndOtherDesignsAreRefused) {
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  for (const WorksheetFormat& f : kFormats) {
    // The shortest and the longest plain code, 7 and 20 characters, where a check has the least
    // and the most to cover.
    for (std::size_t pages : {1u, 5u}) {
      const std::string code = SheetCode(f, SeedsOf(pages, 0x9C, 0x4E21));
      SCOPED_TRACE(testing::TypeWord(*f.problem_type) + " " + code);
      auto refused = [&](const std::string& typed) {
        const auto read = ReadSheetCode(f, typed);
        return std::holds_alternative<SheetCodeFault>(read) &&
               std::get<SheetCodeFault>(read) == SheetCodeFault::kOtherFormat;
      };
      for (std::size_t i = 0; i < code.size(); ++i) {
        for (char c : kAlphabet) {
          if (c == code[i]) continue;
          std::string typed = code;
          typed[i] = c;
          EXPECT_TRUE(refused(typed)) << typed;
        }
        // Swapping two equal neighbours gives back the same code, which would rightly be accepted,
        // so such pairs are passed over.
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
          std::string swapped = code;
          std::swap(swapped[i], swapped[i + 1]);
          EXPECT_TRUE(refused(swapped)) << swapped;
        }
      }
      for (const WorksheetFormat& other : kFormats) {
        if (&other == &f) continue;
        EXPECT_TRUE(std::holds_alternative<SheetCodeFault>(ReadSheetCode(other, code)));
      }
      // Another range is another design; another name is not.
      WorksheetFormat narrower = f;
      // This is a change only if the text does not already end in 8; the copy would otherwise
      // equal f and its code would be accepted.
      narrower.max_text[0].back() = '8';
      EXPECT_TRUE(std::holds_alternative<SheetCodeFault>(ReadSheetCode(narrower, code)));
      WorksheetFormat renamed = f;
      renamed.name = "Renamed";
      EXPECT_FALSE(std::holds_alternative<SheetCodeFault>(ReadSheetCode(renamed, code)));
    }
  }
}

// A sheet with rules has a code one character longer, at a length no sheet
// without them has; the rules read back, and any one character typed wrong,
// the rules' own too, is refused rather than read as other rules.
TEST(SheetCodeTest, CodesWithRulesAreLongerAndCatchTypos) {
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  struct Case {
    const char* name;
    ProblemRules rules;
    bool carrying;  // for Addition and Subtraction, else for Division
  };
  const Case cases[] = {
      {"distinct", {.distinct = true}, true},
      {"no-carry", {.carry = CarryRule::kNone}, true},
      {"carry distinct", {.carry = CarryRule::kSome, .distinct = true}, true},
      {"exact 1", {.exact_decimals = 1}, false},
      {"exact 4 distinct", {.exact_decimals = 4, .distinct = true}, false},
  };
  // Taken from the first format alone, which is enough because the first test holds every format
  // to the same lengths.
  std::vector<std::size_t> plain_lengths;
  for (std::size_t pages = 1; pages <= kMostSheetPages; ++pages) {
    plain_lengths.push_back(SheetCode(kFormats[0], SeedsOf(pages, 1, 2)).size());
  }
  for (const Case& c : cases) {
    for (const WorksheetFormat& f : kFormats) {
      // Keeps the formats that the rules of the case can apply to: with carrying set, those that
      // CarryFits accepts; without it, those that CarryFits turns down and ExactFits accepts.
      if (CarryFits(*f.problem_type) != c.carrying ||
          (!c.carrying && !ExactFits(*f.problem_type))) {
        continue;
      }
      for (std::size_t pages : {1u, 2u, 5u}) {
        SheetSeeds seeds = SeedsOf(pages, 0x5A, 0x0F0F);
        seeds.rules = c.rules;
        const std::string code = SheetCode(f, seeds);
        SCOPED_TRACE(std::string(c.name) + " " + code);
        EXPECT_EQ(code.size(), plain_lengths[pages - 1] + 1);
        // One more than a plain length must not be another plain length, or the reader could not
        // tell from the length whether rules are present. From 7, 10, 14, 17 and 20 come 8, 11,
        // 15, 18 and 21, none of them in the first list.
        EXPECT_EQ(std::count(plain_lengths.begin(), plain_lengths.end(), code.size()), 0);
        EXPECT_EQ(Read(f, code), seeds);
        for (std::size_t i = 0; i < code.size(); ++i) {
          for (char typed_char : kAlphabet) {
            if (typed_char == code[i]) continue;
            std::string typed = code;
            typed[i] = typed_char;
            const auto read = ReadSheetCode(f, typed);
            // This has to be an ASSERT, since std::get on the next line would throw if the code
            // had been read as seeds.
            ASSERT_TRUE(std::holds_alternative<SheetCodeFault>(read)) << typed;
            EXPECT_EQ(std::get<SheetCodeFault>(read), SheetCodeFault::kOtherFormat) << typed;
          }
        }
      }
    }
  }
}

// The seeds a job keeps draw it again: the same problems, and the job's
// start byte is the generator's state as the job began.
TEST(SheetCodeTest, ASheetJobDrawsTheSameProblems) {
  for (const WorksheetFormat& f : kFormats) {
    SCOPED_TRACE(testing::TypeWord(*f.problem_type));
    FakeClock clock;
    std::uint32_t state = kProblemRandomStart;
    // Moves the state away from kProblemRandomStart, so that the job under test cannot match
    // merely by starting from the constant.
    ASSERT_TRUE(MakePrintJob(f, 1, 2, state, clock));  // the session goes on
    const std::uint32_t before = state;
    clock.Advance(61.37);
    const PrintJob job = *MakePrintJob(f, 1, 4, state, clock);
    // Only the low eight bits of the state are kept as the start byte, so the copy must be taken
    // before MakePrintJob advances the state.
    EXPECT_EQ(job.seeds.start, before & 0xFF);
    ASSERT_EQ(job.seeds.reseeds.size(), 4u);
    const SheetSeeds read = Read(f, SheetCode(job));
    // MakeSheetJob gets neither the clock nor the running state, so everything the two jobs have
    // in common beyond the format must have come through the code. The answer decimals are not in
    // the seeds and are passed as 1 both times.
    const PrintJob again = *MakeSheetJob(f, 1, read);
    EXPECT_EQ(JobText(WorksheetPieces(again)), JobText(WorksheetPieces(job)));
    EXPECT_EQ(JobText(AnswerPieces(again)), JobText(AnswerPieces(job)));
  }
}

}  // namespace
}  // namespace tally
