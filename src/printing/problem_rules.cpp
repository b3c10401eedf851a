/*
 * Ties the even-quotient and carry rules to the problem types they suit.
 */
#include "printing/problem_rules.hpp"

namespace tally {

bool ExactFits(ProblemType type) { return type == ProblemType::kDivision; }

bool CarryFits(ProblemType type) {
  return type == ProblemType::kAddition || type == ProblemType::kSubtraction;
}

}  // namespace tally
