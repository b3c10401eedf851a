// The jobs kept whole as golden raw printer output in tests/printing/golden.
#pragma once

#include <string>
#include <vector>

#include "printing/job_text.hpp"

namespace tally::testing {

struct GoldenJob {
  std::string name;  // also the file name, NAME.prn
  WorksheetFormat format;
  int answer_decimals;
  int pages;
};

inline std::vector<GoldenJob> GoldenJobs() {
  WorksheetFormat division = FullSpanFormat(ProblemType::kDivision, 1, 0, 3, 1, 2, 4, 7);
  division.min_text[0] = "2";
  division.max_text[1] = "500";
  WorksheetFormat subtraction = FullSpanFormat(ProblemType::kSubtraction, 2, 0, 2, 1, 0, 9, 10);
  subtraction.min_text = {"50", "10", ""};
  return {
      {"addition", FullSpanFormat(ProblemType::kAddition, 2, 0, 3, 2, 0, 4, 3), 2, 1},
      {"addition_middle", FullSpanFormat(ProblemType::kAddition, 1, 2, 3, 2, 0, 5, 4), 1, 1},
      {"subtraction", FullSpanFormat(ProblemType::kSubtraction, 3, 0, 2, 1, 0, 6, 5), 1, 1},
      {"multiplication", FullSpanFormat(ProblemType::kMultiplication, 3, 0, 2, 1, 2, 4, 6), 3, 1},
      {"division", division, 2, 1},
      {"subtraction_nv10_three_pages", subtraction, 1, 3},
  };
}

}  // namespace tally::testing
