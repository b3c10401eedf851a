/*
 * Settles which folder the program works in and rewrites the settings that name files to match.
 * UseDesktopDataFolder fills in an empty home setting and makes that folder; EnterDataFolder then
 * reads the same setting, so for a desktop start it has to come second. EnterDataFolder changes
 * the current folder of the whole process and hands the old and new folders to
 * SettingsForDataFolder. Failures put one line on err and return false.
 */
#include "program/data_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "console/system_failure.hpp"
#include "console/text/cp437.hpp"

namespace tally {
namespace {

constexpr std::string_view kPdfPrefix = "pdf:";

// An empty path stays empty, so an unset drive does not turn into the start folder. "disks/a" from
// "/home/x" gives "/home/x/disks/a"; from "/" no second slash is added.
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
  // Tested after the prefix is off, so "|lp" and "pdf:|lp" both come back whole.
  if (rest.starts_with('|')) return std::string(setting);
  // Reached by "" and by a bare "pdf:" alike.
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

// The home setting for a message: "TALLYPAD_HOME 'x'", "FILE:3: home 'x'".
std::string HomeNamed(const Settings& settings) {
  const Setting& home = settings[SettingKey::kHome];
  const std::string value = QuotedWord(home.value);
  const std::string origin = SettingOrigin(settings, SettingKey::kHome);
  if (home.source == SettingSource::kFile) {
    return origin + ": " + std::string(RowOf(SettingKey::kHome).word) + " " + value;
  }
  if (home.source == SettingSource::kEnvironment) return origin + " " + value;
  return "the data folder " + value;
}

// mkdir -p, each folder it makes 0700: a pupil's worksheets are nobody else's.
int MakeFolders(const std::string& folder) {
  // The search starts at 1 to pass over the leading slash. "/a/b" makes "/a", then finds no
  // further slash, and substr up to npos gives the whole "/a/b" as the last round.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so only this check tells a
  // folder from a file.
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

void SettingsForDataFolder(Settings& settings, std::string_view start_folder,
                           std::string_view data_folder) {
  Setting& printer = settings[SettingKey::kPrinter];
  printer.value = PrinterSettingFrom(printer.value, start_folder, data_folder);
  for (const SettingRow& row : SettingRows()) {
    // Relies on the drive keys standing together in SettingKey, from kDriveA to kDriveH.
    if (row.key < SettingKey::kDriveA || row.key > SettingKey::kDriveH) continue;
    Setting& drive = settings[row.key];
    drive.value = FromStartFolder(drive.value, start_folder);
  }
}

bool UseDesktopDataFolder(Settings& settings, std::ostream& err) {
  Setting& home = settings[SettingKey::kHome];
  if (!home.value.empty()) return true;
  if (settings.desktop_folder.empty()) {
    err << "tallypad: no home folder to keep the data folder in\n";
    return false;
  }
  if (const int error = MakeFolders(settings.desktop_folder); error != 0) {
    err << "tallypad: cannot make the data folder " << QuotedWord(settings.desktop_folder) << ": "
        << Reason(error) << "\n";
    return false;
  }
  // Only the value changes, not the source, which HomeNamed goes by when it words a message.
  home.value = settings.desktop_folder;
  return true;
}

bool EnterDataFolder(Settings& settings, std::ostream& err) {
  const std::string home = settings[SettingKey::kHome].value;
  if (home.empty()) return true;
  // Must be asked before chdir, after which the starting folder can no longer be learned this way.
  const std::string start_folder = CurrentFolder();
  if (start_folder.empty()) {
    err << "tallypad: cannot tell the folder it was started from: " << Reason(errno) << "\n";
    return false;
  }
  if (chdir(home.c_str()) != 0) {
    // Kept at once, as building and writing the message may change errno.
    const int error = errno;
    err << "tallypad: " << HomeNamed(settings) << ": " << Reason(error) << "\n";
    return false;
  }
  SettingsForDataFolder(settings, start_folder, CurrentFolder());
  return true;
}

}  // namespace tally
