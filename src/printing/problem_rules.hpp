// Rules a job's problems may be asked to keep beyond their ranges: division
// that comes out even, carrying chosen, no problem twice on a page. They
// change which problems are drawn, so a sheet's code carries them; a job
// without any draws exactly as one always has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "design/problem_type.hpp"

namespace tally {

enum class CarryRule : std::uint8_t {
  kAny,   // as they come
  kNone,  // no column carries (Addition) or borrows (Subtraction)
  kSome,  // every problem carries or borrows at least once
};

struct ProblemRules {
  // Division: every quotient has at most this many decimals (1-4), exactly;
  // 0 draws quotients as they come.
  int exact_decimals = 0;
  CarryRule carry = CarryRule::kAny;
  bool distinct = false;  // no problem twice on one page

  bool Any() const { return exact_decimals != 0 || carry != CarryRule::kAny || distinct; }
  bool operator==(const ProblemRules&) const = default;
};

// The rules' own names, as TALLYPAD_SHEET and --print spell them.
inline constexpr std::string_view kExactWord = "exact";
inline constexpr std::string_view kNoCarryWord = "no-carry";
inline constexpr std::string_view kCarryWord = "carry";
inline constexpr std::string_view kDistinctWord = "distinct";

// Whether a rule applies to a type, and the types it is for, for a message:
// "exact is for division".
bool ExactFits(ProblemType type);
bool CarryFits(ProblemType type);
inline constexpr std::string_view kExactTypes = "division";
inline constexpr std::string_view kCarryTypes = "addition and subtraction";

}  // namespace tally
