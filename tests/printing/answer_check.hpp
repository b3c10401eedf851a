// Test helpers: answers worked out by hand from the operands' decimals, to
// hold the printed ones against, and every design the Create screens accept.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/worksheet_format.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_text.hpp"

namespace tally::testing {

// An operand as the decimal it was cut to: its fixed-point text with its
// places, which must read back as the same double.
inline std::string OperandText(double operand, int places) {
  char text[32];
  auto* const end =
      std::to_chars(text, text + sizeof text, operand, std::chars_format::fixed, places).ptr;
  const std::string fixed(text, end);
  EXPECT_EQ(std::strtod(fixed.c_str(), nullptr), operand) << fixed;
  return fixed;
}

// That text in units of its last place.
inline std::int64_t TextUnits(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return std::stoll(text);
}

// numerator / denominator (numerator from 0 up, denominator above 0) to the
// nearest whole number, a half going up.
inline std::int64_t HalfUp(std::int64_t numerator, std::int64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

inline std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// The answer of one problem in units of 10^-decimals, from the operands'
// decimals alone; `tie` tells whether it lay exactly half way, `exact`
// whether it needed no rounding at all.
struct ExpectedAnswer {
  std::int64_t units;
  bool tie;
  bool exact;  // no rounding was needed
};

inline ExpectedAnswer RoundedByHand(const WorksheetFormat& f, std::int64_t first,
                                    std::int64_t second, std::int64_t third, int decimals) {
  std::int64_t numerator = 0;  // of the answer as a fraction
  std::int64_t denominator = PowerOfTen(f.dt);
  if (f.problem_type == ProblemType::kAddition) {
    numerator = first + second + third;
  } else if (f.problem_type == ProblemType::kSubtraction) {
    numerator = first - second;
  } else if (f.problem_type == ProblemType::kMultiplication) {
    numerator = first * second;
    denominator = PowerOfTen(f.dt + f.db);
  } else {
    numerator = second * PowerOfTen(f.dt);
    denominator = first * PowerOfTen(f.db);
  }
  const bool negative = numerator < 0;
  const std::int64_t scaled = (negative ? -numerator : numerator) * PowerOfTen(decimals);
  const std::int64_t units = HalfUp(scaled, denominator);
  return {negative ? -units : units, 2 * (scaled % denominator) == denominator,
          scaled % denominator == 0};
}

// The units as the picture lays them out, written here from scratch.
inline std::string ExpectedText(std::int64_t units, int decimals, std::size_t width) {
  const std::int64_t magnitude = units < 0 ? -units : units;
  std::string fraction = std::to_string(magnitude % PowerOfTen(decimals));
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  const std::string text =
      (units < 0 ? "-" : "") + std::to_string(magnitude / PowerOfTen(decimals)) + "." + fraction;
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

// Every design the Create screens accept, with every range at its full span
// and the most problems across.
inline std::vector<WorksheetFormat> EveryDesign() {
  std::vector<WorksheetFormat> designs;
  for (ProblemType type : {ProblemType::kAddition, ProblemType::kSubtraction,
                           ProblemType::kMultiplication, ProblemType::kDivision}) {
    for (int top = 1; top <= 4; ++top) {
      for (int middle = 0; middle <= 4; ++middle) {
        for (int bottom = 1; bottom <= 4; ++bottom) {
          for (int dt = 1; dt <= 4; ++dt) {
            for (int db = 0; db <= 4; ++db) {
              WorksheetFormat f = FullSpan({.problem_type = type,
                                            .nh = 3,
                                            .nv = 10,
                                            .top_digits = top,
                                            .middle_digits = middle,
                                            .bottom_digits = bottom,
                                            .dt = dt,
                                            .db = db});
              f.nh = std::max(AcrossLimit(f), kMinAcross);
              if (!FormatFault(f)) designs.push_back(f);
            }
          }
        }
      }
    }
  }
  return designs;
}

}  // namespace tally::testing
