/*
 * Collects the printer columns each column of problems covers while lines are written, then turns
 * the spans into heads set above the grid. All Add calls must therefore come before
 * InsertColumnHeads.
 */
#include "printing/problem_labels.hpp"

#include <algorithm>

namespace tally {

void ColumnSpans::Add(int column, int at, std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const int start = at + static_cast<int>(first);
  const int end = at + static_cast<int>(text.find_last_not_of(' '));
  auto& [low, high] = spans.at(static_cast<std::size_t>(column - 1));
  // A low of 0 means no text yet, so real positions must start at 1. Text "  42 " at column 10
  // gives the span 12 to 13.
  low = low == 0 ? start : std::min(low, start);
  high = std::max(high, end);
}

std::string ColumnLetter(int column) { return std::string(1, static_cast<char>('A' + column - 1)); }

PrintPiece RowLabel(int row) { return {PieceKind::kLineLabel, std::to_string(row), 0}; }

std::size_t InsertColumnHeads(std::vector<PrintPiece>& pieces, std::size_t at,
                              const ColumnSpans& spans) {
  std::vector<PrintPiece> heads;
  for (std::size_t i = 0; i < spans.spans.size(); ++i) {
    const auto [low, high] = spans.spans[i];
    if (low == 0) continue;
    // The sum is twice the centre, which keeps halves in an int: 12 and 13 give 25, for 12.5.
    heads.push_back({PieceKind::kColumnHead, ColumnLetter(static_cast<int>(i) + 1), low + high});
  }
  pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), heads.begin(), heads.end());
  return heads.size();
}

}  // namespace tally
