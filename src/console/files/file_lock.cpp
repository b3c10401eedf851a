#include "console/files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "console/files/open_channels.hpp"
#include "console/signal_notes.hpp"

namespace tally {

using enum Condition;
namespace {

// TakeLock: the file system has no locks. Never returned past LockFile.
constexpr auto kNoLocks = static_cast<Condition>(-1);
constexpr int kLockWaitTickMs = 50;

// kNone once fd is locked; kFileAlreadyOpen when another holder keeps it
// past wait_ms; else the errno of the lock that failed, in error.
Condition TakeLock(int fd, int wait_ms, int& error) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return kNone;
  if (errno == ENOLCK || errno == EOPNOTSUPP) return kNoLocks;
  if (errno != EWOULDBLOCK && errno != EINTR) {
    error = errno;
    return ConditionFromErrno(error);
  }
  if (wait_ms <= 0) return kFileAlreadyOpen;
  // Wait in the kernel's queue rather than by polling, so that a holder
  // that locks again at once cannot keep a waiter out for good. A repeating
  // timer breaks the wait now and then to look at the clock.
  const WaitTimer timer = ArmWaitTimer(kLockWaitTickMs);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  Condition condition = kFileAlreadyOpen;
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) {
      condition = kNone;
      break;
    }
    if (errno != EINTR) {
      error = errno;
      condition = ConditionFromErrno(error);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  DisarmWaitTimer(timer);
  return condition;
}

}  // namespace

FileLock::~FileLock() { UnlockFile(*this); }

Condition LockFile(Files& files, std::string_view name, int wait_ms, FileLock& lock) {
  UnlockFile(lock);
  files.last_failure = {};
  std::string path;
  if (const Condition condition = ResolveName(files, name, path); condition != kNone)
    return condition;
  // The lock file is the program's own: a link in its place is not followed
  // (ELOOP), so a save cannot be led to create or lock a file elsewhere, and
  // a FIFO is not waited on.
  constexpr int kOwnFileOnly = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | kOwnFileOnly, 0666);
  } while (fd < 0 && errno == EINTR);
  std::string failed_path = path;
  // Another user's lock file, or a folder of someone else's: flock needs no
  // write access.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    const int create_error = errno;
    do {
      fd = open(path.c_str(), O_RDONLY | kOwnFileOnly);
    } while (fd < 0 && errno == EINTR);
    // No lock file there and none can be made: the folder is at fault, not
    // a missing file.
    if (fd < 0 && errno == ENOENT) {
      errno = create_error;
      failed_path = FolderOf(path);
    }
  }
  if (fd < 0) {
    const int error = errno;
    // A link refused is the program's refusal, not the system's failure.
    if (error != ELOOP) files.last_failure = FailureAt(failed_path, error);
    return OpenFailure(path, error);
  }
  struct stat st {};
  Condition refused = kNone;
  if (fstat(fd, &st) != 0) {
    refused = SystemFailed(files, path, errno);
  } else if (!S_ISREG(st.st_mode)) {
    refused = kBadFileName;
  }
  if (refused != kNone) {
    close(fd);
    return refused;
  }

  int error = 0;
  const Condition condition = TakeLock(fd, wait_ms, error);
  if (error != 0) files.last_failure = FailureAt(path, error);
  if (condition != kNone) {
    close(fd);
    return condition == kNoLocks ? kNone : condition;
  }
  lock.fd = fd;
  return kNone;
}

void UnlockFile(FileLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}

}  // namespace tally
