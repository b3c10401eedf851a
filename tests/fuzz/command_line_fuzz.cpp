// Any argument words: the command line is read as its usage text says, or
// refused with a reason, and nothing is run. A plain reading of the usage
// decides which word lists are well formed, and the parse must agree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "printing/sheet_options.hpp"
#include "program/command_line.hpp"
#include "program/print_command.hpp"

namespace {

using Words = std::span<const std::string_view>;

// An optional "-" and decimal digits.
bool IsWholeNumber(std::string_view word) {
  if (word.starts_with('-')) word.remove_prefix(1);
  return !word.empty() && word.find_first_not_of("0123456789") == word.npos;
}

// The number as the parse must give it: exact when it is short, else only
// its sign is known.
bool SameNumber(std::string_view word, long value) {
  const bool minus = word.starts_with('-');
  const std::string_view digits = minus ? word.substr(1) : word;
  if (digits.size() <= 9) {
    long expected = 0;
    for (char digit : digits) expected = expected * 10 + (digit - '0');
    return value == (minus ? -expected : expected);
  }
  const bool zero = digits.find_first_not_of('0') == digits.npos;
  return zero ? value == 0 : (minus ? value < 0 : value > 0);
}

constexpr std::string_view kFlags[] = {"--header",   "--labels", "--exact",
                                       "--no-carry", "--carry",  "--distinct"};

bool IsPrintFlag(std::string_view word) {
  for (std::string_view flag : kFlags) {
    if (word == flag) return true;
  }
  return false;
}

bool IsPrintOption(std::string_view word) {
  return word == "--pages" || word == "--answers" || word == "--sheet" || word == "--title" ||
         word == "--class" || IsPrintFlag(word);
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 128) return false;
  }
  return true;
}

// Printable ASCII text without the blanks around it, each control byte as "?".
std::string PlainTitle(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  std::string title(text.substr(first, text.find_last_not_of(' ') - first + 1));
  for (char& c : title) {
    if (c < 32 || c == 127) c = '?';
  }
  return title;
}

// A title as a page may show it: 1 to 40 bytes, none a control byte.
bool IsShownTitle(std::string_view title) {
  if (title.empty() || title.size() > tally::kMostTitle) return false;
  for (char c : title) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  }
  return true;
}

// A title of any text beyond ASCII is as PageTitle reads it; an ASCII one
// must have 1 to 40 characters besides the blanks around it.
bool IsTitle(std::string_view text) {
  if (!IsAscii(text)) return tally::PageTitle(text).has_value();
  const std::size_t size = PlainTitle(text).size();
  return size >= 1 && size <= tally::kMostTitle;
}

// --print NAME [--pages N] [--answers D] [--sheet CODE] [--title TEXT]
// [--class FILE] and the flags, the options in any order, each once,
// --no-carry not with --carry, --class not with --sheet.
bool IsWellFormedPrint(Words words) {
  if (words.size() < 2 || IsPrintOption(words[1])) return false;
  if (words[1].find_first_not_of(' ') == words[1].npos) return false;
  std::vector<std::string_view> given;
  for (std::size_t i = 2; i < words.size(); i += IsPrintFlag(words[i]) ? 1 : 2) {
    const std::string_view option = words[i];
    if (!IsPrintOption(option)) return false;
    for (std::string_view before : given) {
      if (before == option) return false;
    }
    given.push_back(option);
    if (IsPrintFlag(option)) continue;
    if (i + 1 == words.size()) return false;
    // A sheet code is read later, against the format, and a class list when
    // it is opened: any word is taken here.
    if (option == "--title") {
      if (!IsTitle(words[i + 1])) return false;
    } else if (option != "--sheet" && option != "--class" && !IsWholeNumber(words[i + 1])) {
      return false;
    }
  }
  const auto has = [&](std::string_view option) {
    for (std::string_view before : given) {
      if (before == option) return true;
    }
    return false;
  };
  return !(has("--no-carry") && has("--carry")) && !(has("--class") && has("--sheet"));
}

bool IsWellFormed(Words words) {
  if (words.empty()) return false;
  if (words[0] == "--print") return IsWellFormedPrint(words);
  return words.size() == 1 &&
         (words[0] == "--help" || words[0] == "--version" || words[0] == "--settings" ||
          words[0] == "--desktop" || words[0] == "--list");
}

// The value given after an option, if it is there, in well-formed words.
std::optional<std::string_view> ValueOf(Words words, std::string_view option) {
  for (std::size_t i = 2; i < words.size(); i += IsPrintFlag(words[i]) ? 1 : 2) {
    if (words[i] == option && i + 1 < words.size()) return words[i + 1];
  }
  return std::nullopt;
}

bool HasFlag(Words words, std::string_view flag) {
  for (std::size_t i = 2; i < words.size(); i += IsPrintFlag(words[i]) ? 1 : 2) {
    if (words[i] == flag) return true;
  }
  return false;
}

void CheckPrint(Words words, const tally::PrintRequest& print) {
  if (print.name != words[1]) __builtin_trap();
  const std::optional<std::string_view> pages = ValueOf(words, "--pages");
  if (pages.has_value() != print.pages.has_value()) __builtin_trap();
  if (pages && !SameNumber(*pages, *print.pages)) __builtin_trap();
  const std::optional<std::string_view> sheet = ValueOf(words, "--sheet");
  if (sheet.has_value() != print.sheet.has_value()) __builtin_trap();
  if (sheet && *print.sheet != *sheet) __builtin_trap();
  const std::optional<std::string_view> class_file = ValueOf(words, "--class");
  if (class_file.has_value() != print.class_file.has_value()) __builtin_trap();
  if (class_file && *print.class_file != *class_file) __builtin_trap();
  const std::optional<std::string_view> answers = ValueOf(words, "--answers");
  if (answers.has_value() != print.answer_decimals.has_value()) __builtin_trap();
  if (answers && !SameNumber(*answers, *print.answer_decimals)) __builtin_trap();
  if (HasFlag(words, "--header") != print.options.header) __builtin_trap();
  if (HasFlag(words, "--labels") != print.options.labels) __builtin_trap();
  if (HasFlag(words, "--exact") != print.options.exact) __builtin_trap();
  if (HasFlag(words, "--no-carry") != print.options.no_carry) __builtin_trap();
  if (HasFlag(words, "--carry") != print.options.carry) __builtin_trap();
  if (HasFlag(words, "--distinct") != print.options.distinct) __builtin_trap();
  const std::optional<std::string_view> title = ValueOf(words, "--title");
  if (title.has_value() == print.title.empty()) __builtin_trap();
  if (title && !IsShownTitle(print.title)) __builtin_trap();
  if (title && IsAscii(*title) && print.title != PlainTitle(*title)) __builtin_trap();
}

}  // namespace

// Input: the words after the program's name, each ended by a NUL as in argv
// (a last word needs none); no bytes, no words.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t end = input.find('\0', at);
    words.push_back(input.substr(at, end == input.npos ? input.npos : end - at));
    at = end == input.npos ? input.size() : end + 1;
  }

  tally::PrintRequest print;
  std::string misuse;
  const tally::CommandOption option = tally::ParseCommandLine(words, print, misuse);
  if ((option != tally::CommandOption::kMisuse) != IsWellFormed(words)) __builtin_trap();
  switch (option) {
    case tally::CommandOption::kMisuse:
      if (misuse.empty() || !print.name.empty()) __builtin_trap();
      break;
    case tally::CommandOption::kPrint:
      if (words[0] != "--print") __builtin_trap();
      CheckPrint(words, print);
      break;
    case tally::CommandOption::kHelp:
      if (words[0] != "--help") __builtin_trap();
      break;
    case tally::CommandOption::kVersion:
      if (words[0] != "--version") __builtin_trap();
      break;
    case tally::CommandOption::kSettings:
      if (words[0] != "--settings") __builtin_trap();
      break;
    case tally::CommandOption::kDesktop:
      if (words[0] != "--desktop") __builtin_trap();
      break;
    case tally::CommandOption::kList:
      if (words[0] != "--list") __builtin_trap();
      break;
  }
  return 0;
}
