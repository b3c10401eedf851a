// The lock that keeps two copies of the program from rewriting one data file
// at the same time: whoever reads, changes and writes back the file holds it.
#pragma once

#include <string>
#include <string_view>

#include "console/files/file_lock.hpp"
#include "shell/context.hpp"

namespace tally {

// Beside the data file, wherever a drive letter puts it.
inline constexpr std::string_view kLockFileName = "TLYPAD3.LCK";
// Writes are short, so a holder normally lets go well within this.
inline constexpr int kLockWaitMs = 3000;

// The lock file of the data file that name (TLYPAD3.DAT or "A:TLYPAD3.DAT")
// leads to.
std::string LockFileFor(std::string_view data_name);

// Takes the lock of the data file named, under the FormatSet boxes: while
// another copy holds it past the wait, the in-use box offers to wait again
// (any key) or give up (Esc). False when given up.
bool LockDataFile(Context& ctx, FileLock& lock, std::string_view data_name);

}  // namespace tally
