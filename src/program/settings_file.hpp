// The settings file: lines of "key = value", with blanks around the key and
// the value allowed; a line that is blank, or whose first character other
// than a blank is "#", says nothing. Each key at most once. The form of a
// sheet's words and of an Esc delay is checked here; whether a path leads
// anywhere is told when it is used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "program/settings.hpp"

namespace tally {

// Far more than every key with a long command needs; a longer file is no
// settings file, and is not read on.
inline constexpr std::size_t kMostSettingsFileBytes = 16 * 1024;

struct SettingsFileEntry {
  SettingKey key;
  std::string value;  // as written, without the blanks around it
  int line;

  bool operator==(const SettingsFileEntry&) const = default;
};

// Why the file was refused: at line (counted from 1), or 0 for the file as a
// whole; what is one phrase, control bytes of the file masked.
struct SettingsFileRefusal {
  int line;
  std::string what;

  bool operator==(const SettingsFileRefusal&) const = default;
};

using SettingsFileRead = std::variant<std::vector<SettingsFileEntry>, SettingsFileRefusal>;

// The entries of the file name in folder, in the file's order; none for a
// file or folder that is missing. What stands there is opened without a wait
// and refused unless it is a regular file.
SettingsFileRead ReadSettingsFile(std::string_view folder, std::string_view name);

// The same for a file's lines, as they would be read from it.
SettingsFileRead ReadSettingsLines(const std::vector<std::string>& lines);

}  // namespace tally
