// Any file name and any TALLYPAD_DRIVE_A to _H settings: a name resolves to
// a plain name inside an existing folder, or to one of the drive conditions,
// whichever case its letter is in.
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/conditions.hpp"
#include "console/files/drives.hpp"
#include "fuzz_folder.hpp"

namespace {

using tally::Condition;
using tally::fuzzing::Fail;

constexpr int kDriveCount = 8;  // A to H
constexpr std::string_view kDriveVariable = "TALLYPAD_DRIVE_";

// The current directory of the run: a folder "usb" for the drive settings to
// name, and a file "plain" that is no folder.
const std::string& Folder() {
  static const std::string path = [] {
    const std::filesystem::path folder = tally::fuzzing::FuzzFolder().path();
    std::filesystem::create_directory(folder / "usb");
    std::ofstream(folder / "plain") << "x";
    return folder.string();
  }();
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that stays in its folder: not empty, not ".", no "..", no separator,
// colon or NUL.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name.find("..") == name.npos &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == name.npos;
}

struct Drives {
  std::array<std::string, kDriveCount> settings;
  bool strange_lookup = false;  // asked for a variable that is not a drive's
};

Condition Resolve(Drives& drives, const std::string& folder, std::string_view name,
                  std::string& path, tally::SystemFailure& failure) {
  tally::DriveMap map;
  map.current_dir = folder;
  map.lookup = [&drives](const char* var) -> const char* {
    const std::string_view text = var;
    if (text.size() != kDriveVariable.size() + 1 || !text.starts_with(kDriveVariable) ||
        text.back() < 'A' || text.back() >= 'A' + kDriveCount) {
      drives.strange_lookup = true;
      return nullptr;
    }
    return drives.settings[text.back() - 'A'].c_str();
  };
  return tally::ResolveFileName(map, name, path, &failure);
}

}  // namespace

// Input: the name, then the settings of A, B, ... each after a NUL (an
// environment value holds no NUL); settings not given are empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t at = input.find('\0');
  const std::string_view name = input.substr(0, at);
  Drives drives;
  for (int drive = 0; drive < kDriveCount && at < input.size(); ++drive) {
    const std::size_t next = input.find('\0', at + 1);
    drives.settings[drive] = input.substr(at + 1, next == input.npos ? next : next - at - 1);
    at = next;
  }

  std::string path;
  tally::SystemFailure failure;
  const Condition condition = Resolve(drives, Folder(), name, path, failure);
  if (drives.strange_lookup) Fail();
  // A drive whose folder is not there is told with that folder and why;
  // nothing else notes a failure.
  if ((condition == Condition::kDiskNotReady) != (failure.error != 0)) Fail();
  if (failure.error != 0 && (!failure.path.starts_with('/') || IsFolder(failure.path))) Fail();
  if (condition != Condition::kNone && condition != Condition::kBadFileName &&
      condition != Condition::kDeviceUnavailable && condition != Condition::kDiskNotReady) {
    Fail();
  }

  const bool has_drive = name.size() >= 2 && name[1] == ':';
  const char letter = has_drive ? name[0] : 0;
  const std::string_view base = has_drive ? name.substr(2) : name;
  if (condition == Condition::kNone) {
    // The plain name, in a folder that is there.
    if (!IsPlainName(base) || !path.ends_with("/" + std::string(base))) Fail();
    if (!IsFolder(path.substr(0, path.size() - base.size()))) Fail();
    // Off the current directory only through a drive that is set.
    const int drive = (letter | 0x20) - 'a';
    if (letter != 0 && drive != 'c' - 'a' &&
        (drive < 0 || drive >= kDriveCount || drives.settings[drive].empty())) {
      Fail();
    }
  }
  if (condition == Condition::kDiskNotReady && !has_drive) Fail();

  // The letter's case does not matter.
  const bool alphabetic = (letter | 0x20) >= 'a' && (letter | 0x20) <= 'z';
  if (alphabetic) {
    std::string other_name(name);
    other_name[0] = static_cast<char>(letter ^ 0x20);
    std::string other_path;
    tally::SystemFailure other_failure;
    if (Resolve(drives, Folder(), other_name, other_path, other_failure) != condition) Fail();
    if (condition == Condition::kNone && other_path != path) Fail();
    if (other_failure != failure) Fail();
  }
  return 0;
}
