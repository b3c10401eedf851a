// The operands of one print job.
#pragma once

#include <array>
#include <vector>

namespace tally {

// One operand per problem, indexed from 1 by column (1..nh), row (1..nv) and
// page (1..pages). An index outside the table throws std::out_of_range.
struct OperandTable {
  int nh = 0;
  int nv = 0;
  int pages = 0;
  std::vector<double> values;

  double& At(int column, int row, int page);
  double At(int column, int row, int page) const;
};

OperandTable MakeOperandTable(int nh, int nv, int pages);

// The first table holds the top number (the divisor); the second the middle
// number of an addition that has one, else the bottom number (the dividend);
// the third the bottom number of an addition with a middle number, and stays
// 0 otherwise.
struct ProblemSet {
  std::array<OperandTable, 3> tables;
};

ProblemSet MakeProblemSet(int nh, int nv, int pages);

}  // namespace tally
