/*
 * Turns the sheet options from words into flags, merges the setting's with the command line's, and
 * derives the problem rules and refusal messages from them. ReadSheetOptions and SheetOptionWords
 * share one table, so a word that is read is also listed. JoinSheetOptions combines two sets of
 * flags, and RulesOf quietly leaves out what does not fit a problem type, where OptionMisfit names
 * it. The functions keep no state between calls and report a refusal through their return value.
 */
#include "printing/sheet_options.hpp"

#include <array>

#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"

namespace tally {
namespace {

struct OptionWord {
  std::string_view word;
  bool SheetOptions::*flag;
};

constexpr std::array<OptionWord, 6> kOptionWords{{
    {"header", &SheetOptions::header},
    {"labels", &SheetOptions::labels},
    {kExactWord, &SheetOptions::exact},
    {kNoCarryWord, &SheetOptions::no_carry},
    {kCarryWord, &SheetOptions::carry},
    {kDistinctWord, &SheetOptions::distinct},
}};

// The page's characters that are accented Latin letters: CP437's codes 128
// to 154 and 160 to 165, and its sharp s.
bool IsPageLetter(unsigned char code) {
  return (code >= 128 && code <= 154) || (code >= 160 && code <= 165) || code == 225;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97), so the result does not depend
    // on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::variant<SheetOptions, std::string> ReadSheetOptions(std::string_view words) {
  constexpr std::string_view kBlanks = " \t";
  SheetOptions options;
  for (std::size_t at = words.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = words.find_first_not_of(kBlanks, at)) {
    // The last word has no blank after it, so npos becomes the size. For "header labels" the words
    // span 0 to 6 and 7 to 13, and the search from 13 then ends the loop.
    const std::size_t end = std::min(words.find_first_of(kBlanks, at), words.size());
    const std::string_view word = words.substr(at, end - at);
    const OptionWord* known = nullptr;
    for (const OptionWord& option : kOptionWords) {
      if (SameWord(word, option.word)) known = &option;
    }
    if (known == nullptr) return std::string(word);
    options.*(known->flag) = true;
    at = end;
  }
  return options;
}

std::string SheetOptionWords() {
  std::string text;
  for (const OptionWord& option : kOptionWords) {
    text += (text.empty() ? "" : ", ") + std::string(option.word);
  }
  return text;
}

std::optional<std::string> SheetOptionsConflict(const SheetOptions& options) {
  if (options.no_carry && options.carry) {
    return std::string(kNoCarryWord) + " and " + std::string(kCarryWord) +
           " cannot both be asked for";
  }
  return std::nullopt;
}

SheetOptions JoinSheetOptions(const SheetOptions& setting, const SheetOptions& given, bool titled) {
  SheetOptions joined = given;
  joined.header = setting.header || given.header || titled;
  joined.labels = setting.labels || given.labels;
  joined.exact = setting.exact || given.exact;
  joined.distinct = setting.distinct || given.distinct;
  // The two flags move as a pair. With carry in the setting and no_carry given, joining each by
  // "or" as above would turn on both, which SheetOptionsConflict refuses.
  if (!given.no_carry && !given.carry) {
    joined.no_carry = setting.no_carry;
    joined.carry = setting.carry;
  }
  return joined;
}

ProblemRules RulesOf(const SheetOptions& options, ProblemType type, int exact_decimals) {
  ProblemRules rules;
  rules.distinct = options.distinct;
  // Without a fitting type exact_decimals keeps its default; distinct above applies to every type.
  if (options.exact && ExactFits(type)) rules.exact_decimals = exact_decimals;
  if (CarryFits(type)) {
    if (options.carry) rules.carry = CarryRule::kSome;
    if (options.no_carry) rules.carry = CarryRule::kNone;
  }
  return rules;
}

std::optional<std::string> OptionMisfit(const SheetOptions& options, ProblemType type) {
  std::string type_word(TypeRow(type).word);
  for (char& c : type_word) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  const auto misfit = [&](std::string_view word, std::string_view types) {
    return std::string(word) + " is for " + std::string(types) + ", not " + type_word;
  };
  if (options.exact && !ExactFits(type)) return misfit(kExactWord, kExactTypes);
  if (options.no_carry && !CarryFits(type)) return misfit(kNoCarryWord, kCarryTypes);
  if (options.carry && !CarryFits(type)) return misfit(kCarryWord, kCarryTypes);
  return std::nullopt;
}

std::optional<std::string> PageTitle(std::string_view utf8) {
  // CP437 has one byte per character, so the size test below counts characters and not UTF-8
  // bytes. Trimming comes first, so outer blanks do not use up the limit.
  std::string title = MaskControlBytes(Utf8ToCp437(TrimBlanks(utf8)));
  for (char& c : title) {
    // Where char is signed, codes from 128 up are negative and would fail the comparison without
    // this cast.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 128 && !IsPageLetter(code)) c = '?';
  }
  if (title.empty() || title.size() > kMostTitle) return std::nullopt;
  return title;
}

std::optional<std::string> SheetOptionsRefusal(const Printer& printer,
                                               const SheetOptions& options) {
  if (options.labels && IsRawPrinter(printer)) return "labels need a PDF printer, not a raw one";
  return std::nullopt;
}

}  // namespace tally
