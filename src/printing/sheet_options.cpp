/*
 * Reads option words into flags, lists the known words and refuses options the printer cannot
 * show. Reading and listing share one table, so a word added there is both accepted and named in
 * messages.
 */
#include "printing/sheet_options.hpp"

#include <array>

namespace tally {
namespace {

struct OptionWord {
  std::string_view word;
  // A pointer to member lets the reading loop set the flag without a branch for each word.
  bool SheetOptions::*flag;
};

constexpr std::array<OptionWord, 2> kOptionWords{{
    {"header", &SheetOptions::header},
    {"labels", &SheetOptions::labels},
}};

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only ASCII A to Z, independent of the locale; other characters must match exactly.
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
    // The last word may have no blank after it; find_first_of then gives npos, and min brings that
    // back to the end of the text.
    const std::size_t end = std::min(words.find_first_of(kBlanks, at), words.size());
    const std::string_view word = words.substr(at, end - at);
    const OptionWord* known = nullptr;
    for (const OptionWord& option : kOptionWords) {
      if (SameWord(word, option.word)) known = &option;
    }
    // Reading stops at the first unknown word, and the flags set so far are dropped.
    if (known == nullptr) return std::string(word);
    // A repeated word sets the same flag again and changes nothing.
    options.*(known->flag) = true;
    at = end;
  }
  return options;
}

std::string SheetOptionWords() {
  std::string text;
  for (const OptionWord& option : kOptionWords) {
    // The separator goes before each word but the first, so none trails.
    text += (text.empty() ? "" : ", ") + std::string(option.word);
  }
  return text;
}

std::optional<std::string> SheetOptionsRefusal(const Printer& printer,
                                               const SheetOptions& options) {
  if (options.labels && IsRawPrinter(printer)) return "labels need a PDF printer, not a raw one";
  return std::nullopt;
}

}  // namespace tally
