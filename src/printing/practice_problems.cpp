#include "printing/practice_problems.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "design/operands.hpp"
#include "printing/format_fault.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

std::int64_t Pow10(int n) {
  std::int64_t value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

// The values an operand takes, in units of its last decimal place.
struct ValueSpan {
  int decimals = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::int64_t Size() const { return high - low + 1; }
  std::int64_t Scale() const { return Pow10(decimals); }
};

// A drawn value is below the maximum's whole part (the draw never reaches
// it) unless the range is one value; one below 0.1 is lifted above it.
ValueSpan SpanOf(const Operand& operand) {
  ValueSpan span{operand.decimals, 0, 0};
  const auto min = static_cast<std::int64_t>(operand.min);
  const auto max = static_cast<std::int64_t>(operand.max);
  const std::int64_t scale = span.Scale();
  span.low = min == 0 && max > 0 ? scale / 10 : min * scale;
  span.high = max > min ? max * scale - 1 : min * scale;
  return span;
}

using Digits = std::array<int, 3>;
using Operands3 = std::array<double, 3>;

// The random numbers of one problem, counted.
struct Numbers {
  std::uint32_t& state;
  int used = 0;
  double Next() {
    ++used;
    return static_cast<double>(ProblemRandom(state));
  }
  // 48 bits, for a choice among up to 2^32.
  double Fine() {
    const double high = Next();
    return high + Next() / 16777216.0;
  }
};

// Addition and Subtraction: operands with one count of decimals, so that
// their columns line up in units. A state holds, per operand, whether its
// digits so far are those of its lowest (bit 2i) and its highest value (bit
// 2i + 1), whether the top number is already above the bottom one, and
// whether a column has carried or borrowed.
constexpr unsigned kAbove = 1u << 6;
constexpr unsigned kCarried = 1u << 7;
constexpr unsigned kStates = 256;

// One way a column may go from a state: the operands' digits, the state
// after it, and the problems that can follow it and every way listed
// before it.
struct ColumnChoice {
  Digits digits{};
  unsigned next = 0;
  double up_to = 0;
};

struct ColumnSpace {
  std::size_t count = 0;
  std::array<ValueSpan, 3> spans{};
  bool subtraction = false;
  CarryRule rule = CarryRule::kAny;
  int width = 1;  // columns, the units' column 0
  // By column and state, counted once per job: the ways on that lead to a
  // problem, and whether they have been listed yet.
  std::vector<std::vector<ColumnChoice>> choices;
  std::vector<bool> listed;
  unsigned Start() const { return (1u << (2 * count)) - 1; }
};

int DigitAt(std::int64_t value, int column) { return static_cast<int>(value / Pow10(column) % 10); }

// Every digit the operands may have in column from state, with the state
// after it; digits that break the order of a subtraction, or carry where
// none may, are left out.
template <typename Visit>
void ForEachColumn(const ColumnSpace& space, int column, unsigned state, Visit visit) {
  Digits low{};
  Digits high{};
  // Whether the lowest and highest value still bound the columns to the
  // right: not once all that is left of them is 0s, or 9s. Dropping the
  // bound then keeps states few.
  std::array<bool, 3> low_left{};
  std::array<bool, 3> high_left{};
  const std::int64_t right = Pow10(column);
  for (std::size_t i = 0; i < space.count; ++i) {
    const ValueSpan& span = space.spans[i];
    low[i] = (state >> (2 * i) & 1) != 0 ? DigitAt(span.low, column) : 0;
    high[i] = (state >> (2 * i + 1) & 1) != 0 ? DigitAt(span.high, column) : 9;
    low_left[i] = span.low % right != 0;
    high_left[i] = span.high % right != right - 1;
  }
  Digits d{};
  for (d[0] = low[0]; d[0] <= high[0]; ++d[0]) {
    for (d[1] = low[1]; d[1] <= high[1]; ++d[1]) {
      for (d[2] = low[2]; d[2] <= high[2]; ++d[2]) {
        unsigned next = state & (kAbove | kCarried);
        for (std::size_t i = 0; i < space.count; ++i) {
          if ((state >> (2 * i) & 1) != 0 && d[i] == low[i] && low_left[i]) {
            next |= 1u << (2 * i);
          }
          if ((state >> (2 * i + 1) & 1) != 0 && d[i] == high[i] && high_left[i]) {
            next |= 1u << (2 * i + 1);
          }
        }
        bool carries = false;
        if (space.subtraction) {
          if ((state & kAbove) == 0) {
            if (d[0] < d[1]) continue;
            if (d[0] > d[1]) next |= kAbove;
          }
          carries = d[0] < d[1];
        } else {
          carries = d[0] + d[1] + d[2] > 9;
        }
        if (carries) {
          if (space.rule == CarryRule::kNone) continue;
          next |= kCarried;
        }
        visit(d, next);
      }
    }
  }
}

// The ways on from state in column, listed the first time they are asked for.
const std::vector<ColumnChoice>& Choices(ColumnSpace& space, int column, unsigned state);

double Completions(ColumnSpace& space, int column, unsigned state) {
  if (column < 0) return space.rule == CarryRule::kSome && (state & kCarried) == 0 ? 0 : 1;
  const std::vector<ColumnChoice>& choices = Choices(space, column, state);
  return choices.empty() ? 0 : choices.back().up_to;
}

const std::vector<ColumnChoice>& Choices(ColumnSpace& space, int column, unsigned state) {
  const std::size_t at = static_cast<std::size_t>(column) * kStates + state;
  if (!space.listed[at]) {
    std::vector<ColumnChoice> choices;
    double total = 0;
    ForEachColumn(space, column, state, [&](const Digits& d, unsigned next) {
      const double following = Completions(space, column - 1, next);
      if (following <= 0) return;
      total += following;
      choices.push_back({d, next, total});
    });
    space.choices[at] = std::move(choices);
    space.listed[at] = true;
  }
  return space.choices[at];
}

// A problem built from the leftmost column on; choose picks one of the
// column's ways on, given the problems that follow each and those before it.
template <typename Choose>
std::array<std::int64_t, 3> WalkColumns(ColumnSpace& space, Choose choose) {
  std::array<std::int64_t, 3> units{};
  unsigned state = space.Start();
  for (int column = space.width - 1; column >= 0; --column) {
    const std::vector<ColumnChoice>& choices = Choices(space, column, state);
    const ColumnChoice& chosen = choices[choose(choices)];
    for (std::size_t i = 0; i < space.count; ++i) units[i] = units[i] * 10 + chosen.digits[i];
    state = chosen.next;
  }
  return units;
}

// The way on that a target from 0 up to the total falls in.
std::size_t ChoiceAt(const std::vector<ColumnChoice>& choices, double target) {
  const auto at = std::upper_bound(choices.begin(), choices.end(), target,
                                   [](double t, const ColumnChoice& c) { return t < c.up_to; });
  return std::min(static_cast<std::size_t>(at - choices.begin()), choices.size() - 1);
}

// Division: per divisor, the dividends it may stand with, in units of
// their own decimals.
struct QuotientSpace {
  ValueSpan divisor;
  ValueSpan dividend;
  int exact_decimals = 0;
  std::vector<std::uint32_t> counts;  // by divisor, from the lowest
  std::vector<std::int64_t> fitting;  // divisors with a dividend, for exact draws
  std::vector<double> running;        // counts summed up to each divisor, for ranks
};

// The lowest dividend a divisor may stand with: the draw keeps the divisor's
// raw value at or below the dividend's, which cut to their decimals leaves
// the divisor below the dividend plus one unit of the dividend.
std::int64_t LeastDividend(const QuotientSpace& s, std::int64_t divisor) {
  const int shift = s.dividend.decimals - s.divisor.decimals;
  const std::int64_t by_order = shift >= 0 ? divisor * Pow10(shift) : divisor / Pow10(-shift);
  return std::max(s.dividend.low, by_order);
}

// The dividends of an even quotient are the multiples of this: b / a has at
// most D decimals when A x 10^db divides B x 10^(dt + D), A and B in units;
// that is A x 10^db without the 2s and 5s it shares with 10^(dt + D).
std::int64_t DividendStep(const QuotientSpace& s, std::int64_t divisor) {
  if (s.exact_decimals == 0) return 1;
  const int power = s.divisor.decimals + s.exact_decimals;
  std::int64_t step = divisor * s.dividend.Scale();
  for (int twos = 0; twos < power && step % 2 == 0; ++twos) step /= 2;
  for (int fives = 0; fives < power && step % 5 == 0; ++fives) step /= 5;
  return step;
}

std::int64_t FirstDividend(const QuotientSpace& s, std::int64_t divisor, std::int64_t step) {
  return (LeastDividend(s, divisor) + step - 1) / step * step;
}

struct Space {
  ProblemType type = ProblemType::kAddition;
  std::size_t count = 0;
  std::array<ValueSpan, 3> spans{};
  ColumnSpace columns;
  QuotientSpace quotients;
  double total = 0;  // the problems there are
};

Space MakeSpace(const WorksheetFormat& format, const ProblemRules& rules) {
  Space space;
  space.type = format.problem_type.value();
  const FormatOperands operands = Operands(format);
  space.count = operands.size();
  for (std::size_t i = 0; i < space.count; ++i) space.spans[i] = SpanOf(operands[i]);
  switch (space.type) {
    case ProblemType::kAddition:
    case ProblemType::kSubtraction: {
      ColumnSpace& c = space.columns;
      c.count = space.count;
      c.spans = space.spans;
      c.subtraction = space.type == ProblemType::kSubtraction;
      c.rule = rules.carry;
      std::int64_t highest = 0;
      for (std::size_t i = 0; i < c.count; ++i) highest = std::max(highest, c.spans[i].high);
      while (Pow10(c.width) <= highest) ++c.width;
      c.choices.resize(static_cast<std::size_t>(c.width) * kStates);
      c.listed.assign(static_cast<std::size_t>(c.width) * kStates, false);
      space.total = Completions(c, c.width - 1, c.Start());
      break;
    }
    case ProblemType::kMultiplication:
      space.total =
          static_cast<double>(space.spans[0].Size()) * static_cast<double>(space.spans[1].Size());
      break;
    case ProblemType::kDivision: {
      QuotientSpace& q = space.quotients;
      q.divisor = space.spans[0];
      q.dividend = space.spans[1];
      q.exact_decimals = rules.exact_decimals;
      q.counts.reserve(static_cast<std::size_t>(q.divisor.Size()));
      for (std::int64_t a = q.divisor.low; a <= q.divisor.high; ++a) {
        const std::int64_t step = DividendStep(q, a);
        const std::int64_t first = FirstDividend(q, a, step);
        const std::int64_t count =
            first > q.dividend.high ? 0 : (q.dividend.high - first) / step + 1;
        q.counts.push_back(static_cast<std::uint32_t>(count));
        if (count > 0 && q.exact_decimals != 0) q.fitting.push_back(a);
        space.total += static_cast<double>(count);
      }
      break;
    }
  }
  return space;
}

Operands3 ToOperands(const Space& space, const std::array<std::int64_t, 3>& units) {
  Operands3 operands{};
  for (std::size_t i = 0; i < space.count; ++i) {
    operands[i] = static_cast<double>(units[i]) / static_cast<double>(space.spans[i].Scale());
  }
  return operands;
}

// A problem at random: built to the rules where there are any for the type,
// else drawn as a job without rules draws it.
std::optional<Operands3> DrawCandidate(Space& space, const ProblemDraw& plain, Numbers& numbers) {
  if (space.columns.rule != CarryRule::kAny) {
    const auto units = WalkColumns(space.columns, [&](const std::vector<ColumnChoice>& choices) {
      return ChoiceAt(choices, numbers.Next() * choices.back().up_to);
    });
    return ToOperands(space, units);
  }
  QuotientSpace& q = space.quotients;
  if (q.exact_decimals != 0) {
    const auto pick = [&](std::size_t size) {
      return std::min(static_cast<std::size_t>(numbers.Next() * static_cast<double>(size)),
                      size - 1);
    };
    const std::int64_t a = q.fitting[pick(q.fitting.size())];
    const std::size_t choices = q.counts[static_cast<std::size_t>(a - q.divisor.low)];
    const std::int64_t step = DividendStep(q, a);
    const std::int64_t b =
        FirstDividend(q, a, step) + step * static_cast<std::int64_t>(pick(choices));
    return ToOperands(space, {a, b, 0});
  }
  return DrawProblem(plain, numbers.state);
}

// The problem at rank (below space.total) in the order of all of them.
Operands3 ProblemAtRank(Space& space, double rank) {
  switch (space.type) {
    case ProblemType::kAddition:
    case ProblemType::kSubtraction: {
      const auto units = WalkColumns(space.columns, [&](const std::vector<ColumnChoice>& choices) {
        const std::size_t at = ChoiceAt(choices, rank);
        if (at > 0) rank -= choices[at - 1].up_to;
        return at;
      });
      return ToOperands(space, units);
    }
    case ProblemType::kMultiplication: {
      const auto across = static_cast<double>(space.spans[1].Size());
      const double first = std::floor(rank / across);
      return ToOperands(space,
                        {space.spans[0].low + static_cast<std::int64_t>(first),
                         space.spans[1].low + static_cast<std::int64_t>(rank - first * across), 0});
    }
    case ProblemType::kDivision:
      break;
  }
  QuotientSpace& q = space.quotients;
  if (q.running.empty()) {
    double sum = 0;
    for (std::uint32_t count : q.counts) q.running.push_back(sum += count);
  }
  const auto at = static_cast<std::size_t>(
      std::upper_bound(q.running.begin(), q.running.end(), rank) - q.running.begin());
  const double before = at == 0 ? 0 : q.running[at - 1];
  const std::int64_t a = q.divisor.low + static_cast<std::int64_t>(at);
  const std::int64_t step = DividendStep(q, a);
  const std::int64_t b =
      FirstDividend(q, a, step) + step * static_cast<std::int64_t>(rank - before);
  return ToOperands(space, {a, b, 0});
}

std::string Plural(double count, std::string_view word) {
  const auto whole = static_cast<long long>(count);
  return std::to_string(whole) + " " + std::string(word) + (whole == 1 ? "" : "s");
}

}  // namespace

std::optional<std::string> RulesFault(const WorksheetFormat& format, const ProblemRules& rules) {
  if (!rules.Any()) return std::nullopt;
  Space space = MakeSpace(format, rules);
  const bool addition = space.type == ProblemType::kAddition;
  if (space.total == 0) {
    if (rules.exact_decimals != 0) {
      return "no quotient comes out even at " + Plural(rules.exact_decimals, "decimal");
    }
    if (rules.carry == CarryRule::kNone) {
      return addition ? "every sum of these ranges carries"
                      : "every difference of these ranges borrows";
    }
    if (rules.carry == CarryRule::kSome) {
      return addition ? "no sum of these ranges carries" : "no difference of these ranges borrows";
    }
    return std::string(kNoProblemsFault);
  }
  const double page = static_cast<double>(format.nh) * format.nv;
  if (rules.distinct && space.total < page) {
    return "only " + Plural(space.total, "different problem") + ", and a page holds " +
           std::to_string(format.nh * format.nv);
  }
  return std::nullopt;
}

std::optional<ProblemSet> DrawPracticeProblems(const WorksheetFormat& format, int page_count,
                                               std::uint32_t& random_state,
                                               const PageReseed& reseed, const ProblemRules& rules,
                                               DrawEffort* effort) {
  Space space = MakeSpace(format, rules);
  if (space.total == 0) return std::nullopt;
  const ProblemDraw plain = PrepareProblemDraw(format);
  const bool ranked = rules.distinct && space.total <= kRankedProblems;
  ProblemSet set = MakeProblemSet(format.nh, format.nv, page_count);
  for (int page = 1; page <= page_count; ++page) {
    ReseedProblemRandomWith(random_state, reseed(page));
    std::vector<double> used_ranks;  // in order
    std::vector<Operands3> used;
    for (int row = 1; row <= format.nv; ++row) {
      for (int column = 1; column <= format.nh; ++column) {
        Numbers numbers{random_state};
        int candidates = 1;
        std::optional<Operands3> operands;
        if (ranked) {
          // The k-th of the problems the page has not had yet.
          double rank = std::floor(numbers.Fine() * (space.total - used_ranks.size()));
          for (double had : used_ranks) {
            if (had > rank) break;
            ++rank;
          }
          used_ranks.insert(std::upper_bound(used_ranks.begin(), used_ranks.end(), rank), rank);
          operands = ProblemAtRank(space, rank);
        } else {
          for (;;) {
            operands = DrawCandidate(space, plain, numbers);
            if (!operands) return std::nullopt;
            if (!rules.distinct || std::find(used.begin(), used.end(), *operands) == used.end()) {
              break;
            }
            if (++candidates > kMostCandidates) return std::nullopt;
          }
          if (rules.distinct) used.push_back(*operands);
        }
        if (effort != nullptr) {
          effort->most_candidates = std::max(effort->most_candidates, candidates);
          effort->most_numbers = std::max(effort->most_numbers, numbers.used);
        }
        for (std::size_t t = 0; t < 3; ++t) set.tables[t].At(column, row, page) = (*operands)[t];
      }
    }
  }
  return set;
}

}  // namespace tally
