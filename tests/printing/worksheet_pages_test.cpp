#include <gtest/gtest.h>

#include <set>

#include "console/clock.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_text.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::FullSpan;
using testing::JobLines;
using testing::JobText;
using testing::TypeWord;

PrintJob MakeJob(const WorksheetFormat& f, int answer_decimals, int pages) {
  FakeClock clock;
  std::uint32_t state = kProblemRandomStart;
  std::optional<PrintJob> job = MakePrintJob(f, answer_decimals, pages, state, clock);
  if (!job) throw std::runtime_error("no problems");
  return *job;
}

// Every design the Create screens allow, with full-span ranges: every digit
// count, decimals and NH. The narrowest design of each type (with 1-digit
// numbers it allows every NH) gets every NV; the others take the NVs in turn,
// since NV changes only the blank lines.
std::vector<WorksheetFormat> EveryDesign() {
  std::vector<WorksheetFormat> designs;
  int turn = 0;
  auto add = [&](ProblemType type, int top, int middle, int bottom) {
    WorksheetFormat probe = FullSpan({.problem_type = type,
                                      .nh = 3,
                                      .nv = 3,
                                      .top_digits = top,
                                      .middle_digits = middle,
                                      .bottom_digits = bottom,
                                      .dt = 1});
    const bool two_decimals = type == kMultiplication || type == kDivision;
    for (int dt = 1; dt <= TopDecimalLimit(probe); ++dt) {
      for (int db = two_decimals ? 1 : 0; db <= BottomDecimalLimit(probe); ++db) {
        const bool narrowest = top == 1 && middle <= 1 && bottom == 1 && dt == 1 && db <= 1;
        WorksheetFormat f = probe;
        f.dt = dt;
        f.db = db;
        for (int nh = 3; nh <= AcrossLimit(f); ++nh) {
          for (int nv = 3; nv <= 10; ++nv) {
            if (!narrowest && nv != 3 + turn % 8) continue;
            WorksheetFormat design = f;
            design.nh = nh;
            design.nv = nv;
            designs.push_back(design);
          }
          ++turn;
        }
      }
    }
  };
  for (int top = 1; top <= 4; ++top) {
    for (int bottom = 1; bottom <= 4; ++bottom) {
      for (int middle = 0; middle <= 4; ++middle) add(kAddition, top, middle, bottom);
      if (bottom <= top) add(kSubtraction, top, 0, bottom);
      if (bottom <= top) add(kMultiplication, top, 0, bottom);
      if (top <= 3 && bottom >= top) add(kDivision, top, 0, bottom);
    }
  }
  return designs;
}

std::string Name(const WorksheetFormat& f) {
  return TypeWord(*f.problem_type) + " " + std::to_string(f.top_digits) + "/" +
         std::to_string(f.middle_digits) + "/" + std::to_string(f.bottom_digits) + " dt " +
         std::to_string(f.dt) + " db " + std::to_string(f.db) + " nh " + std::to_string(f.nh) +
         " nv " + std::to_string(f.nv);
}

// The columns (0-based) of the points on a line.
std::vector<std::size_t> Points(const std::string& line) {
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '.') points.push_back(i);
  }
  return points;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

TEST(WorksheetPagesTest, EveryDesignFillsWholePagesWithAlignedNumbers) {
  const std::vector<WorksheetFormat> designs = EveryDesign();
  ASSERT_GT(designs.size(), 1500u);
  for (const WorksheetFormat& f : designs) {
    const std::string name = Name(f);
    ASSERT_EQ(FormatFault(f), std::nullopt) << name;
    const PrintJob job = MakeJob(f, AnswerDecimalLimit(f), 1);
    const std::vector<std::string> lines = JobLines(JobText(WorksheetPieces(job)));
    ASSERT_EQ(lines.size(), 66u) << name;
    EXPECT_EQ(lines[2].substr(0, 8), "     " + TypeWord(*f.problem_type).substr(0, 1) + "-1")
        << name;

    const int c = 72 / f.nh;
    const bool division = f.problem_type == kDivision;
    std::set<std::vector<std::size_t>> point_rows;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << name;
      const std::vector<std::size_t> points = Points(line);
      if (points.empty()) continue;
      // Division lines hold divisor and dividend.
      EXPECT_EQ(points.size(), static_cast<std::size_t>(division ? 2 * f.nh : f.nh))
          << name << ": " << line;
      // Every number ends at its column's last character.
      const std::size_t grid_start = line.size() - static_cast<std::size_t>(72 / f.nh * f.nh);
      for (int k = 1; k <= f.nh; ++k) {
        const std::size_t end = grid_start + static_cast<std::size_t>(k * c) - 1;
        EXPECT_TRUE(IsDigit(line[end])) << name << ": " << line;
      }
      point_rows.insert(points);
    }
    // The points of a column stand under each other on every row of
    // problems; Multiplication aligns each operand at the column's end, so
    // its top and bottom points differ when their decimals do.
    const std::size_t expected_sets = f.problem_type == kMultiplication && f.dt != f.db ? 2 : 1;
    EXPECT_EQ(point_rows.size(), expected_sets) << name;

    const std::vector<std::string> answers = JobLines(JobText(AnswerPieces(job)));
    std::set<std::vector<std::size_t>> answer_points;
    for (std::size_t i = 4; i < 4 + static_cast<std::size_t>(f.nv); ++i) {
      EXPECT_LE(answers[i].size(), 80u) << name;
      EXPECT_EQ(answers[i].find('%'), std::string::npos) << name;
      answer_points.insert(Points(answers[i]));
    }
    EXPECT_EQ(answer_points.size(), 1u) << name;
    EXPECT_EQ(answer_points.begin()->size(), static_cast<std::size_t>(f.nh)) << name;
  }
}

}  // namespace
}  // namespace tally
