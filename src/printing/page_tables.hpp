// The fixed tables of the printed pages, by problems across and down.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace tally {

// Left margin before the first column, by NH 3-10.
inline constexpr std::array<int, 8> kMarginByAcross{0, 0, 3, 3, 4, 0, 4, 5};

// Blank lines by NV 3-10. With them every worksheet page body is 61 lines.
struct BlankLines {
  int after_row;              // Addition or Subtraction without a middle number, Multiplication
  int after_row_with_middle;  // Addition with a middle number
  int after_division_row;
  int after_last_row;
  int after_answer_block;
};
inline constexpr std::array<BlankLines, 8> kBlankLinesByDown{{
    {17, 16, 18, 1, 0},
    {12, 11, 13, 1, 0},
    {9, 8, 10, 1, 0},
    {7, 6, 8, 1, 0},
    {5, 4, 6, 5, 0},
    {4, 3, 5, 5, 0},
    {3, 2, 4, 7, 9},
    {3, 2, 4, 1, 8},
}};

inline int MarginFor(int nh) { return kMarginByAcross.at(static_cast<std::size_t>(nh - 3)); }
inline const BlankLines& BlankLinesFor(int nv) {
  return kBlankLinesByDown.at(static_cast<std::size_t>(nv - 3));
}

}  // namespace tally
