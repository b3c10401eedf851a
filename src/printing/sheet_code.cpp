#include "printing/sheet_code.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tally {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kSymbolBits = 5;
constexpr int kStartBits = 8;
constexpr int kReseedBits = 16;
// A prime above every change one wrong character or one swap of neighbours
// makes to the weighted sum (at most 19 x 31), so that none goes unseen.
constexpr unsigned kCheckModulus = 1021;
constexpr std::size_t kCheckSymbols = 2;

// The rules' character: bit 0 distinct; bits 1-3 0 none, 1 no carrying, 2
// carrying, 3 to 6 even quotients at 1 to 4 decimals; bit 4 0. A code has it
// only when it names a rule, so 0 reads as typed wrong.
constexpr unsigned kDistinctBit = 1;
constexpr unsigned kNoCarryRule = 1;
constexpr unsigned kCarryRule = 2;
constexpr unsigned kFirstExactRule = 3;
constexpr int kMostExactDecimals = 4;

unsigned RulesSymbol(const ProblemRules& rules) {
  unsigned rule = 0;
  if (rules.carry == CarryRule::kNone) rule = kNoCarryRule;
  if (rules.carry == CarryRule::kSome) rule = kCarryRule;
  if (rules.exact_decimals > 0) rule = kFirstExactRule + rules.exact_decimals - 1;
  return rule << 1 | (rules.distinct ? kDistinctBit : 0);
}

// The rules a character names for a format of type; nothing for a
// character no code has there.
std::optional<ProblemRules> RulesOfSymbol(unsigned symbol, std::optional<ProblemType> known) {
  if (symbol == 0 || symbol > 0xF || !known) return std::nullopt;
  const ProblemType type = *known;
  ProblemRules rules;
  rules.distinct = (symbol & kDistinctBit) != 0;
  const unsigned rule = symbol >> 1;
  if (rule == kNoCarryRule) rules.carry = CarryRule::kNone;
  if (rule == kCarryRule) rules.carry = CarryRule::kSome;
  if (rule >= kFirstExactRule) {
    rules.exact_decimals = static_cast<int>(rule - kFirstExactRule) + 1;
    if (rules.exact_decimals > kMostExactDecimals || !ExactFits(type)) return std::nullopt;
  }
  if (rules.carry != CarryRule::kAny && !CarryFits(type)) return std::nullopt;
  return rules;
}

std::size_t DataSymbols(std::size_t pages) {
  const std::size_t bits = kStartBits + kReseedBits * pages;
  return (bits + kSymbolBits - 1) / kSymbolBits;
}

// What a sheet of the format depends on, the name aside, in a few bits.
unsigned DesignCheck(const WorksheetFormat& f) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  auto add = [&](std::string_view text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211u;
    hash = (hash ^ 0x1F) * 1099511628211u;  // keeps "1","23" apart from "12","3"
  };
  add(f.problem_type ? TypeRow(*f.problem_type).word : std::string_view(f.unknown_type_word));
  for (int value : {f.top_digits, f.middle_digits, f.bottom_digits, f.dt, f.db, f.nh, f.nv}) {
    add(std::to_string(value));
  }
  for (std::size_t k = 0; k < f.min_text.size(); ++k) {
    add(f.min_text[k]);
    add(f.max_text[k]);
  }
  return static_cast<unsigned>(hash % kCheckModulus);
}

unsigned CheckValue(const WorksheetFormat& format, const std::vector<unsigned>& data) {
  unsigned sum = DesignCheck(format);
  for (std::size_t i = 0; i < data.size(); ++i) {
    sum = (sum + static_cast<unsigned>(i + 1) * data[i]) % kCheckModulus;
  }
  return sum;
}

// The seeds' bits, most significant first, in 5-bit symbols; the last one
// filled up with zeros.
std::vector<unsigned> DataOf(const SheetSeeds& seeds) {
  std::vector<bool> bits;
  auto put = [&](unsigned value, int count) {
    for (int b = count - 1; b >= 0; --b) bits.push_back(((value >> b) & 1) != 0);
  };
  put(seeds.start, kStartBits);
  for (std::uint16_t reseed : seeds.reseeds) put(reseed, kReseedBits);
  std::vector<unsigned> data(DataSymbols(seeds.reseeds.size()), 0);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) data[i / kSymbolBits] |= 1u << (kSymbolBits - 1 - i % kSymbolBits);
  }
  return data;
}

// The value of one character, the look-alikes read as what they stand for;
// -1 for a character no code has.
int SymbolValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string SheetCode(const WorksheetFormat& format, const SheetSeeds& seeds) {
  std::vector<unsigned> data = DataOf(seeds);
  if (seeds.rules.Any()) data.push_back(RulesSymbol(seeds.rules));
  const unsigned check = CheckValue(format, data);
  std::string code;
  for (unsigned symbol : data) code += kAlphabet[symbol];
  code += kAlphabet[check / 32];
  code += kAlphabet[check % 32];
  return code;
}

std::string SheetCode(const PrintJob& job) { return SheetCode(job.format, job.seeds); }

std::variant<SheetSeeds, SheetCodeFault> ReadSheetCode(const WorksheetFormat& format,
                                                       std::string_view code) {
  std::vector<unsigned> symbols;
  for (char c : code) {
    if (c == '-') continue;
    const int value = SymbolValue(c);
    if (value < 0) return SheetCodeFault::kMalformed;
    symbols.push_back(static_cast<unsigned>(value));
  }
  std::size_t pages = 1;
  std::size_t rules_symbols = 0;  // 1 when the code names rules
  for (; pages <= kMostSheetPages; ++pages) {
    const std::size_t plain = DataSymbols(pages) + kCheckSymbols;
    if (symbols.size() == plain) break;
    if (symbols.size() == plain + 1) {
      rules_symbols = 1;
      break;
    }
  }
  if (pages > kMostSheetPages) return SheetCodeFault::kMalformed;

  std::vector<unsigned> data(symbols.begin(), symbols.end() - kCheckSymbols);
  const unsigned written = symbols[data.size()] * 32 + symbols[data.size() + 1];
  if (written != CheckValue(format, data)) return SheetCodeFault::kOtherFormat;

  SheetSeeds seeds;
  if (rules_symbols != 0) {
    const auto rules = RulesOfSymbol(data.back(), format.problem_type);
    if (!rules) return SheetCodeFault::kOtherFormat;
    seeds.rules = *rules;
    data.pop_back();
  }
  auto bit = [&](std::size_t i) {
    return (data[i / kSymbolBits] >> (kSymbolBits - 1 - i % kSymbolBits)) & 1;
  };
  std::size_t at = 0;
  auto take = [&](int count) {
    unsigned value = 0;
    for (int b = 0; b < count; ++b) value = value << 1 | bit(at++);
    return value;
  };
  seeds.start = static_cast<std::uint8_t>(take(kStartBits));
  for (std::size_t page = 0; page < pages; ++page) {
    seeds.reseeds.push_back(static_cast<std::uint16_t>(take(kReseedBits)));
  }
  // The filling of the last symbol is zeros in every code written.
  while (at < data.size() * kSymbolBits) {
    if (bit(at++) != 0) return SheetCodeFault::kOtherFormat;
  }
  return seeds;
}

}  // namespace tally
