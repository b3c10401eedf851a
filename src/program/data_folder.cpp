#include "program/data_folder.hpp"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "console/system_failure.hpp"

namespace tally {
namespace {

constexpr std::string_view kPrinterVariable = "TALLYPAD_PRINTER";
constexpr std::string_view kPdfPrefix = "pdf:";
constexpr std::string_view kDriveVariablePrefix = "TALLYPAD_DRIVE_";
constexpr std::string_view kDriveLetters = "ABCDEFGH";

std::string FromStartFolder(std::string_view path, std::string_view start_folder) {
  if (path.empty() || path.starts_with('/')) return std::string(path);
  std::string full(start_folder);
  if (!full.ends_with('/')) full += '/';
  return full + std::string(path);
}

// The printer setting as the printer reads it: "|command", "pdf:|command",
// "pdf:DIR", "" for the default PDF folder, or the path of a device or file.
std::string PrinterSettingFrom(std::string_view setting, std::string_view start_folder,
                               std::string_view data_folder) {
  std::string_view rest = setting;
  const bool pdf = rest.starts_with(kPdfPrefix);
  if (pdf) rest.remove_prefix(kPdfPrefix.size());
  if (rest.starts_with('|')) return std::string(setting);
  if (rest.empty()) return std::string(kPdfPrefix) + std::string(data_folder);
  return (pdf ? std::string(kPdfPrefix) : std::string()) + FromStartFolder(rest, start_folder);
}

std::string Reason(int error) {
  if (error == ENOENT) return "no such folder";
  if (error == ENOTDIR) return "not a folder";
  std::string words = std::strerror(error);
  if (!words.empty()) words[0] = static_cast<char>(std::tolower(words[0]));
  return words;
}

}  // namespace

std::vector<SettingChange> SettingsForDataFolder(
    const std::function<const char*(const char*)>& lookup, std::string_view start_folder,
    std::string_view data_folder) {
  std::vector<SettingChange> changes;
  const std::string printer_variable(kPrinterVariable);
  const char* printer = lookup(printer_variable.c_str());
  const std::string printer_setting =
      PrinterSettingFrom(printer ? printer : "", start_folder, data_folder);
  if (printer == nullptr || printer_setting != printer) {
    changes.push_back({printer_variable, printer_setting});
  }
  for (char letter : kDriveLetters) {
    const std::string variable = std::string(kDriveVariablePrefix) + letter;
    const char* folder = lookup(variable.c_str());
    if (folder == nullptr) continue;
    const std::string absolute = FromStartFolder(folder, start_folder);
    if (absolute != folder) changes.push_back({variable, absolute});
  }
  return changes;
}

bool EnterDataFolder(std::ostream& err) {
  const char* home = std::getenv(kDataFolderVariable);
  if (home == nullptr || *home == '\0') return true;
  const std::string start_folder = CurrentFolder();
  if (start_folder.empty()) {
    err << "tallypad: cannot tell the folder it was started from: " << Reason(errno) << "\n";
    return false;
  }
  if (chdir(home) != 0) {
    err << "tallypad: " << kDataFolderVariable << " '" << home << "': " << Reason(errno) << "\n";
    return false;
  }
  const std::string data_folder = CurrentFolder();
  const auto lookup = [](const char* variable) { return std::getenv(variable); };
  for (const SettingChange& change : SettingsForDataFolder(lookup, start_folder, data_folder)) {
    setenv(change.variable.c_str(), change.value.c_str(), 1);
  }
  return true;
}

}  // namespace tally
