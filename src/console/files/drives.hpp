// Drive letters A to H on a machine that has none: each letter is a folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/conditions.hpp"
#include "console/system_failure.hpp"

namespace tally {

// Where file names lead. "X:NAME" is NAME in the folder that lookup gives for
// TALLYPAD_DRIVE_X (X from A to H, either case). A name
// without a drive is in the current directory, and so is C: while
// TALLYPAD_DRIVE_C is unset or empty; any other unset letter is a drive that
// is not there. A relative folder is taken from the current directory.
struct DriveMap {
  // The drive settings by variable name, nullptr for none; unset, no drive
  // has a folder of its own. The program's come from its settings, a test's
  // from its own table.
  std::function<const char*(const char*)> lookup;
  // Where a drive setting was named, by variable name, for a message: a
  // settings file's "FILE:LINE", or empty.
  std::function<std::string(const char*)> origin;
  // The current directory; empty means the process's own.
  std::string current_dir;
};

// Turns a file name into a path. Returns kNone, or 68 for a letter without a
// drive, 71 for a drive whose folder does not exist, 64 for a name that is
// empty, has a colon elsewhere than after a single letter, or could leave its
// folder ("/", "\", "..", "."): the program only ever uses plain 8.3 names.
// For 71, failure (when given) gets the drive's folder, the system's reason
// and where the folder was named.
Condition ResolveFileName(const DriveMap& drives, std::string_view name, std::string& path,
                          SystemFailure* failure = nullptr);

}  // namespace tally
