// Blanks around a text, as names, codes and messages are shown and compared.
#pragma once

#include <string>
#include <string_view>

namespace tally {

// The text without the blanks (spaces) before and after it.
inline std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace tally
