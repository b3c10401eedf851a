// The file lock that keeps copies of the program from changing one file at
// the same time. Its failures are the conditions of files.hpp.
#pragma once

#include <string_view>

#include "console/files/files.hpp"

namespace tally {

// An advisory lock (flock) on a file of its own, held while one copy of the
// program reads, changes and writes back a file that other copies, or other
// users of a shared folder, may be changing too. The lock goes with the
// object.
struct FileLock {
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  int fd = -1;
};

// Takes the lock of the file name, which is created empty when missing and
// never removed. A holder in another process is waited for up to wait_ms; then
// 55. A folder that cannot be written still locks, through a lock file opened
// for reading; one whose file system has no locks gives kNone and holds nothing,
// as there is nobody to keep out that way. A lock file that is a link (to
// anything), a FIFO or a device gives 64. Otherwise the condition of the
// failed open, noted in files.last_failure (the folder, where it is the
// folder that could not take the lock file). A lock the object already holds
// is let go first.
[[nodiscard]] Condition LockFile(Files& files, std::string_view name, int wait_ms, FileLock& lock);
// Lets go of the lock; nothing to do when none is held. Closing a lock file
// loses nothing, so there is nothing to report.
void UnlockFile(FileLock& lock);

}  // namespace tally
