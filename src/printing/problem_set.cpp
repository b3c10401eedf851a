/*
 * Stores operands in one flat vector per table, with both At forms going through the same bounds
 * check and index formula.
 */
#include "printing/problem_set.hpp"

#include <cstddef>
#include <stdexcept>

namespace tally {
namespace {

std::size_t Index(const OperandTable& table, int column, int row, int page) {
  if (column < 1 || column > table.nh || row < 1 || row > table.nv || page < 1 ||
      page > table.pages) {
    throw std::out_of_range("operand index");
  }
  // Columns run fastest, then rows, then pages: with nh 4 and nv 5, column 2, row 3 of page 2 is
  // (5 + 2) * 4 + 1 = 29.
  return static_cast<std::size_t>(((page - 1) * table.nv + (row - 1)) * table.nh + (column - 1));
}

}  // namespace

double& OperandTable::At(int column, int row, int page) {
  return values[Index(*this, column, row, page)];
}

double OperandTable::At(int column, int row, int page) const {
  return values[Index(*this, column, row, page)];
}

OperandTable MakeOperandTable(int nh, int nv, int pages) {
  OperandTable table{nh, nv, pages, {}};
  // Casting the first factor makes the whole product std::size_t rather than int.
  table.values.assign(static_cast<std::size_t>(nh) * nv * pages, 0.0);
  return table;
}

ProblemSet MakeProblemSet(int nh, int nv, int pages) {
  const OperandTable empty = MakeOperandTable(nh, nv, pages);
  return ProblemSet{{empty, empty, empty}};
}

}  // namespace tally
