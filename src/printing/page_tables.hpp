// The fixed tables of the printed pages, by problems across and down.
#pragma once

#include <array>
#include <cstddef>

namespace tally {

// By NH 3-10: the width of one problem column (72 / NH) and the left margin
// before the first column.
struct AcrossColumns {
  int width;
  int margin;
};
inline constexpr std::array<AcrossColumns, 8> kColumnsByAcross{{
    {24, 0},
    {18, 0},
    {14, 3},
    {12, 3},
    {10, 4},
    {9, 0},
    {8, 4},
    {7, 5},
}};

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

inline const AcrossColumns& ColumnsFor(int nh) {
  return kColumnsByAcross.at(static_cast<std::size_t>(nh - 3));
}
inline const BlankLines& BlankLinesFor(int nv) {
  return kBlankLinesByDown.at(static_cast<std::size_t>(nv - 3));
}

}  // namespace tally
