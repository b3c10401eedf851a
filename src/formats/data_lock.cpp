/*
 * Derives the lock file's name from the data file's name and tries for that lock under the
 * FormatSet boxes, which repeat the attempt or give up.
 */
#include "formats/data_lock.hpp"

#include "shell/error_box.hpp"

namespace tally {

std::string LockFileFor(std::string_view data_name) {
  const std::size_t colon = data_name.find(':');
  // The colon stays with the drive: "A:TLYPAD3.DAT" gives "A:TLYPAD3.LCK", and a bare name gives
  // no prefix.
  const std::string_view drive =
      colon == std::string_view::npos ? std::string_view() : data_name.substr(0, colon + 1);
  return std::string(drive) + std::string(kLockFileName);
}

bool LockDataFile(Context& ctx, FileLock& lock, std::string_view data_name) {
  const std::string name = LockFileFor(data_name);
  return GuardedStep(ctx, ErrorBoxSet::kFormatSet,
                     [&] { return LockFile(ctx.con.files, name, kLockWaitMs, lock); });
}

}  // namespace tally
