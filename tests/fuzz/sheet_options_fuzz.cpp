// Any TALLYPAD_SHEET text: the options read from it are read again, the same,
// from the words that name them, in upper case and in the other order; a word
// refused is one of the text's own and is refused again alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "printing/sheet_options.hpp"

namespace {

using tally::SheetOptions;

constexpr std::string_view kBlanks = " \t";

std::vector<std::string> Words(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(separators); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(separators, end);
  }
  return words;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

SheetOptions Options(std::string_view words) {
  const auto read = tally::ReadSheetOptions(words);
  if (!std::holds_alternative<SheetOptions>(read)) __builtin_trap();
  return std::get<SheetOptions>(read);
}

bool Within(const SheetOptions& part, const SheetOptions& whole) {
  const auto in = [](bool a, bool b) { return !a || b; };
  return in(part.header, whole.header) && in(part.labels, whole.labels) &&
         in(part.exact, whole.exact) && in(part.no_carry, whole.no_carry) &&
         in(part.carry, whole.carry) && in(part.distinct, whole.distinct);
}

// The options written as the known words that give them, first to last and
// last to first: both read back as the options.
void CheckWrittenBack(const SheetOptions& options) {
  std::string forward;
  std::string backward;
  for (const std::string& word : Words(tally::SheetOptionWords(), ", ")) {
    const SheetOptions one = Options(word);
    if (one == SheetOptions{}) __builtin_trap();  // a word the message lists does nothing
    if (!Within(one, options)) continue;
    forward += word + " ";
    backward = Upper(word) + "\t" + backward;
  }
  if (Options(forward) != options || Options(backward) != options) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = tally::ReadSheetOptions(text);
  if (const auto* options = std::get_if<SheetOptions>(&read)) {
    CheckWrittenBack(*options);
    if (Options(Upper(text)) != *options) __builtin_trap();
    return 0;
  }
  // The first word of the text that names no option; the words before it do.
  const std::string& refused = std::get<std::string>(read);
  const std::vector<std::string> words = Words(text, kBlanks);
  std::size_t first = 0;
  while (first < words.size() && words[first] != refused) {
    (void)Options(words[first]);
    ++first;
  }
  if (first == words.size()) __builtin_trap();
  const auto alone = tally::ReadSheetOptions(refused);
  if (!std::holds_alternative<std::string>(alone) || std::get<std::string>(alone) != refused) {
    __builtin_trap();
  }
  return 0;
}
