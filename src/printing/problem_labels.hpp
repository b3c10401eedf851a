// The labels of a job's problems and answers: a letter for each column of
// problems (A for the first) above it and a number for each row beside it, so
// that a problem and its answer go by the same label, such as C4. They stand
// in a PDF's margin, outside the grid, which stays as it is without them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printing/print_job.hpp"

namespace tally {

// Where each column's problems (or answers) stand, as the lines are written:
// the first and last printer columns that hold a glyph of one of them.
struct ColumnSpans {
  explicit ColumnSpans(int columns) : spans(static_cast<std::size_t>(columns), {0, 0}) {}
  // text of column `column` (1-based) starts at printer column `at`.
  void Add(int column, int at, std::string_view text);
  std::vector<std::pair<int, int>> spans;  // {0, 0}: nothing yet
};

// "A" for column 1.
std::string ColumnLetter(int column);

// The label beside a row's line: its number.
PrintPiece RowLabel(int row);

// A head over the middle of every column's span, put into pieces before the
// piece at index `at`; how many went in.
std::size_t InsertColumnHeads(std::vector<PrintPiece>& pieces, std::size_t at,
                              const ColumnSpans& spans);

}  // namespace tally
