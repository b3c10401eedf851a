// Problems that keep a job's rules (problem_rules.hpp). Each operand takes
// only the values a job without rules can give it: its digits and decimals,
// from its range's minimum up to but not reaching its maximum, and never
// between 0 and 0.1 (0 itself, which a draw gives once in 2^24, only from a
// range of 0 to 0). Problems that must carry or not are built column by
// column from the leftmost, each column's digits chosen in proportion to the
// problems that can still follow them, so that every such problem is as
// likely and none is drawn again; quotients that come out even are a divisor
// and a multiple of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "design/worksheet_format.hpp"
#include "printing/problem_generation.hpp"
#include "printing/problem_rules.hpp"
#include "printing/problem_set.hpp"

namespace tally {

// Why the format's ranges cannot fill a page with problems that keep the
// rules, in a few words, or nothing. The format must have passed FormatFault
// and the rules must fit its type.
std::optional<std::string> RulesFault(const WorksheetFormat& format, const ProblemRules& rules);

// How much one problem took at most: candidates drawn (more than one only
// when a distinct page drew a problem it already had) and random numbers
// (of the drawing here; a candidate drawn as a job without rules draws it is
// not counted).
struct DrawEffort {
  int most_candidates = 0;
  int most_numbers = 0;
};

// A distinct page whose ranges hold up to this many problems draws the
// problems it has not yet had by their place in the order of all of them,
// so that it never draws one twice.
inline constexpr double kRankedProblems = 4294967296.0;
// Above that it draws again when it drew a problem it had, at most this many
// times: among so many problems a repeat is rare, so no design that passed
// RulesFault comes near the bound (the tests over every design need one
// draw).
inline constexpr int kMostCandidates = 1000;

// The problems of every page under rules that passed RulesFault, each page
// first reseeded with the value reseed gives it, as GenerateProblems does.
// Nothing when a problem reached kMostCandidates, or when the ranges hold no
// problem that keeps the rules.
std::optional<ProblemSet> DrawPracticeProblems(const WorksheetFormat& format, int page_count,
                                               std::uint32_t& random_state,
                                               const PageReseed& reseed, const ProblemRules& rules,
                                               DrawEffort* effort = nullptr);

}  // namespace tally
