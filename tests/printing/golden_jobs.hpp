// The jobs kept whole as golden raw printer output in tests/printing/golden.
#pragma once

#include <string>
#include <vector>

#include "printing/job_text.hpp"

namespace tally::testing {

// One job's full recipe. The numbers themselves are not kept: they follow from the generator's
// fixed start, so a change to the drawing of problems changes the golden files too.
struct GoldenJob {
  std::string name;  // also the file name, NAME.prn
  WorksheetFormat format;
  int answer_decimals;
  // Typed by the tests as a single digit at the page question, so 1 to 5.
  int pages;
};

// Order matters to the tests: they take the first job as an addition with answers to 2 places, and
// the last as the one with three pages.
inline std::vector<GoldenJob> GoldenJobs() {
  // Ranges narrower than their digits allow, which FullSpan would not give.
  const WorksheetFormat division{.problem_type = ProblemType::kDivision,
                                 .nh = 4,
                                 .nv = 7,
                                 .top_digits = 1,
                                 .bottom_digits = 3,
                                 .dt = 1,
                                 .db = 2,
                                 .min_text = {"2", "100", ""},
                                 .max_text = {"9", "500", ""}};
  // The ranges overlap from 50 to 99, so a drawn pair can have the smaller number on top and fall
  // under the order rule.
  const WorksheetFormat subtraction{.problem_type = ProblemType::kSubtraction,
                                    .nh = 9,
                                    .nv = 10,
                                    .top_digits = 2,
                                    .bottom_digits = 2,
                                    .dt = 1,
                                    .min_text = {"50", "10", ""},
                                    .max_text = {"99", "99", ""}};
  // Ten problems down, in the last job, also selects the taller answer block of 22 lines.
  return {
      {"addition",
       FullSpan({.problem_type = ProblemType::kAddition,
                 .nh = 4,
                 .nv = 3,
                 .top_digits = 2,
                 .bottom_digits = 3,
                 .dt = 2}),
       2, 1},
      {"addition_middle",
       FullSpan({.problem_type = ProblemType::kAddition,
                 .nh = 5,
                 .nv = 4,
                 .top_digits = 1,
                 .middle_digits = 2,
                 .bottom_digits = 3,
                 .dt = 2}),
       1, 1},
      {"subtraction",
       FullSpan({.problem_type = ProblemType::kSubtraction,
                 .nh = 6,
                 .nv = 5,
                 .top_digits = 3,
                 .bottom_digits = 2,
                 .dt = 1}),
       1, 1},
      {"multiplication",
       FullSpan({.problem_type = ProblemType::kMultiplication,
                 .nh = 4,
                 .nv = 6,
                 .top_digits = 3,
                 .bottom_digits = 2,
                 .dt = 1,
                 .db = 2}),
       3, 1},
      {"division", division, 2, 1},
      {"subtraction_nv10_three_pages", subtraction, 1, 3},
  };
}

}  // namespace tally::testing
