// An input in parts parted by NULs, as the settings of the environment come
// (a value there holds no NUL), and the variables set from them.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace tally::fuzzing {

// The part at index; none when the input has fewer. With rest, the part runs
// to the input's end, NULs and all, as a file's bytes may.
inline std::optional<std::string_view> Part(std::string_view input, int index, bool rest = false) {
  for (int i = 0; i < index; ++i) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    input.remove_prefix(nul + 1);
  }
  return rest ? input : input.substr(0, input.find('\0'));
}

// The variable set to the part, or unset when there is none.
inline void SetOrUnset(const char* variable, std::optional<std::string_view> value) {
  if (value) {
    setenv(variable, std::string(*value).c_str(), 1);
  } else {
    unsetenv(variable);
  }
}

}  // namespace tally::fuzzing
