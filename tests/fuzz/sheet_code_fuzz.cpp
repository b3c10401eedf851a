// Sheet codes as a teacher types them back: any text read against a format,
// and codes written for seeds and rules taken from the input. A code reads
// back as the seeds it was written for, in any case and with hyphens; one
// character typed wrong or two neighbours swapped is never read as a sheet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "formats/format_file.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_rules.hpp"
#include "printing/sheet_code.hpp"

namespace {

using tally::SheetSeeds;

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

bool IsSheet(const tally::WorksheetFormat& format, std::string_view code, const SheetSeeds& seeds) {
  const auto read = tally::ReadSheetCode(format, code);
  const auto* got = std::get_if<SheetSeeds>(&read);
  return got != nullptr && *got == seeds;
}

bool IsFault(const tally::WorksheetFormat& format, std::string_view code) {
  return std::holds_alternative<tally::SheetCodeFault>(tally::ReadSheetCode(format, code));
}

// The code as a teacher might type it: lower case, a hyphen after every third.
std::string Typed(std::string_view code) {
  std::string typed;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    typed += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (i % 3 == 2) typed += '-';
  }
  return typed;
}

// A code written for the seeds, then read as written, as typed, mistyped
// at one place and with two neighbours swapped.
void CheckWritten(const tally::WorksheetFormat& format, const SheetSeeds& seeds, std::size_t at,
                  std::size_t shift) {
  const std::string code = tally::SheetCode(format, seeds);
  if (code.find_first_not_of(kAlphabet) != std::string::npos) __builtin_trap();
  if (!IsSheet(format, code, seeds) || !IsSheet(format, Typed(code), seeds)) __builtin_trap();
  at %= code.size();
  std::string mistyped = code;
  const std::size_t value = kAlphabet.find(code[at]);
  mistyped[at] = kAlphabet[(value + 1 + shift % (kAlphabet.size() - 1)) % kAlphabet.size()];
  if (!IsFault(format, mistyped)) __builtin_trap();
  const std::size_t left = at == code.size() - 1 ? at - 1 : at;
  std::string swapped = code;
  std::swap(swapped[left], swapped[left + 1]);
  if (swapped != code && !IsFault(format, swapped)) __builtin_trap();
}

}  // namespace

// The rules a byte names, those that fit the format's type: bit 0 distinct,
// the rest one of none, no-carry, carry, and exact at 1 to 4 decimals.
tally::ProblemRules RulesOf(unsigned byte, const tally::WorksheetFormat& format) {
  tally::ProblemRules rules;
  if (!format.problem_type) return rules;
  rules.distinct = (byte & 1) != 0;
  const unsigned kind = (byte >> 1) % 7;
  if (kind >= 3 && tally::ExactFits(*format.problem_type)) {
    rules.exact_decimals = static_cast<int>(kind) - 2;
  }
  if ((kind == 1 || kind == 2) && tally::CarryFits(*format.problem_type)) {
    rules.carry = kind == 1 ? tally::CarryRule::kNone : tally::CarryRule::kSome;
  }
  return rules;
}

// Input: a page count (and, above 5, the rules), the start, five reseeds, a
// place and a shift for the mistake, then one line: a record to read the
// format from, and after a NUL a code to read against it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 14;
  if (size < kHead) return 0;
  SheetSeeds seeds;
  const std::size_t pages = 1 + data[0] % tally::kMostSheetPages;
  seeds.start = data[1];
  for (std::size_t page = 0; page < pages; ++page) {
    seeds.reseeds.push_back(
        static_cast<std::uint16_t>(data[2 + 2 * page] << 8 | data[3 + 2 * page]));
  }
  const std::string_view rest(reinterpret_cast<const char*>(data + kHead), size - kHead);
  const std::size_t nul = rest.find('\0');
  const tally::WorksheetFormat format = tally::ParseFormatRecord(rest.substr(0, nul));
  seeds.rules = RulesOf(data[0] / tally::kMostSheetPages, format);
  CheckWritten(format, seeds, data[12], data[13]);

  if (nul == std::string_view::npos) return 0;
  const std::string_view typed = rest.substr(nul + 1);
  const auto read = tally::ReadSheetCode(format, typed);
  if (const auto* got = std::get_if<SheetSeeds>(&read)) {
    // What was read is a sheet whose written code reads back the same.
    if (got->reseeds.empty() || got->reseeds.size() > tally::kMostSheetPages) __builtin_trap();
    if (!IsSheet(format, tally::SheetCode(format, *got), *got)) __builtin_trap();
  }
  return 0;
}
