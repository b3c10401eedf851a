// The operands a format uses, in the order they stand in its problem, as
// every screen, check and printer of a format reads them. Derived from the
// record each time, so it never disagrees with the texts it came from.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "design/worksheet_format.hpp"

namespace tally {

enum class OperandRole { kTop, kMiddle, kBottom, kDivisor, kDividend };

struct Operand {
  OperandRole role = OperandRole::kTop;
  // "Top number", "Middle number", "Bottom number", "Divisor" or "Dividend".
  std::string_view label{};
  int digits = 0;
  int decimals = 0;
  std::size_t range_row = 0;  // the NumberRange row (0-2) of its min_text and max_text
  double min = 0;             // the range's texts as numbers; an empty text is 0
  double max = 0;
};

// Two or three operands; at most three, so held in place.
struct FormatOperands {
  std::array<Operand, 3> items{};
  std::size_t count = 0;

  std::span<const Operand> All() const { return {items.data(), count}; }
  auto begin() const { return All().begin(); }
  auto end() const { return All().end(); }
  std::size_t size() const { return count; }
  const Operand& operator[](std::size_t i) const { return items.at(i); }
};

// A middle number stands between the top and the bottom when its digit count
// is not 0, whatever the type (a record edited by hand may give one to any).
bool HasMiddle(const WorksheetFormat& format);

// The bottom number's decimal places: the top number's for the types with one
// count for every number (Addition, Subtraction), else db. A type we do not
// know counts as having two.
int BottomDecimals(const WorksheetFormat& format);

// Division: divisor, then dividend; the other types: top, then bottom. A
// middle number, when there is one, stands between them with the top
// number's decimals. The record may hold any values (no valid Division has a
// middle); a type we do not know has the roles of the types but Division, its
// bottom with db.
FormatOperands Operands(const WorksheetFormat& format);

}  // namespace tally
