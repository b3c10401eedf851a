// Blanks around a text, as names, codes and messages are shown and compared.
#pragma once

#include <string>
#include <string_view>

namespace tally {

// The text without the blanks (spaces, or the characters given) before and
// after it.
inline std::string TrimBlanks(std::string_view text, std::string_view blanks = " ") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace tally
