/*
 * Resolves a name in stages: split off the drive letter, check the rest, choose a folder, join the
 * two. The path is assigned only on success. A folder from a drive setting must exist, but the
 * named file itself is not looked at.
 */
#include "console/files/drives.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "console/conditions.hpp"

namespace tally {

using enum Condition;
namespace {

std::string InFolder(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // A NUL would cut the path short once it is used as a C string.
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  }
  return true;
}

}  // namespace

Condition ResolveFileName(const DriveMap& drives, std::string_view name, std::string& path,
                          SystemFailure* failure) {
  std::string_view base = name;
  char drive = 0;
  if (name.size() >= 2 && name[1] == ':') {
    char letter = name[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return kBadFileName;
    // This comes before the check of the rest, so "J:" gives kDeviceUnavailable but "B:" gives
    // kBadFileName.
    if (letter > 'H') return kDeviceUnavailable;
    drive = letter;
    base = name.substr(2);
  }
  if (!IsPlainName(base)) return kBadFileName;

  if (drive == 0) {
    path = InFolder(drives.current_dir, base);
    return kNone;
  }
  const std::string var = std::string("TALLYPAD_DRIVE_") + drive;
  const char* setting = drives.lookup ? drives.lookup(var.c_str()) : nullptr;
  if (setting == nullptr || *setting == '\0') {
    if (drive != 'C') return kDeviceUnavailable;
    path = InFolder(drives.current_dir, base);
    return kNone;
  }
  std::string folder = setting;
  // The setting is not empty here, so front() is valid; "disk" under "/home/u" becomes
  // "/home/u/disk".
  if (folder.front() != '/') folder = InFolder(drives.current_dir, folder);
  struct stat st {};
  // A successful stat sets no errno, so a path that is no folder gets ENOTDIR explicitly.
  const int error = stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (error != 0) {
    if (failure != nullptr) {
      *failure = FailureAt(folder, error);
      if (drives.origin) failure->named_at = drives.origin(var.c_str());
    }
    return kDiskNotReady;
  }
  path = InFolder(folder, base);
  return kNone;
}

}  // namespace tally
