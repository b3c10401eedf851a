// Test helpers: a job's pieces as the printer would get them, and formats
// filled in the way the Create screens fill them.
#pragma once

#include <string>
#include <vector>

#include "design/worksheet_format.hpp"
#include "printing/print_job.hpp"

namespace tally::testing {

// The bytes the pieces put on the paper, every piece sent once.
inline std::string JobText(const std::vector<PrintPiece>& pieces) {
  std::string out;
  int column = 1;
  for (const PrintPiece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::kText:
        out += piece.text;
        column += static_cast<int>(piece.text.size());
        break;
      case PieceKind::kTab:
        if (column > piece.value) {
          out += "\r\n";
          column = 1;
        }
        out.append(static_cast<std::size_t>(piece.value - column), ' ');
        column = piece.value;
        break;
      case PieceKind::kLineEnd:
      case PieceKind::kReadyTest:
        out += "\r\n";
        column = 1;
        break;
      case PieceKind::kNotice:
      case PieceKind::kCheck:
      case PieceKind::kLineLabel:
      case PieceKind::kColumnHead:
        break;
    }
  }
  return out;
}

// The lines of a text, split at CR LF.
inline std::vector<std::string> JobLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The type's word, written here apart from the program's own table, for
// failure messages and the page letters a test expects.
inline std::string TypeWord(ProblemType type) {
  switch (type) {
    case ProblemType::kAddition:
      return "Addition";
    case ProblemType::kSubtraction:
      return "Subtraction";
    case ProblemType::kMultiplication:
      return "Multiplication";
    case ProblemType::kDivision:
      return "Division";
  }
  return "?";
}

// The format with every range at the full span of its digits.
inline WorksheetFormat FullSpan(WorksheetFormat f) {
  const bool middle = f.middle_digits > 0;
  const int digits[3] = {f.top_digits, middle ? f.middle_digits : f.bottom_digits,
                         middle ? f.bottom_digits : 0};
  for (int k = 0; k < 3; ++k) {
    f.min_text[k] = RangeFloor(digits[k], *f.problem_type);
    f.max_text[k] = RangeCeiling(digits[k]);
  }
  return f;
}

}  // namespace tally::testing
