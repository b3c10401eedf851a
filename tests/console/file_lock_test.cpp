/*
 * Tests that LockFile keeps a second holder out, waits up to the given milliseconds and resolves
 * names through the drive map. The fixture gives each test a temporary folder as the current
 * directory, with drive A mapped to a subfolder of it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "console/files.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() {
    files.drives.current_dir = dir.string();
    fs::create_directory(dir.path() / "stick");
    // Only drive A has a folder; the nullptr for other variables is what makes drive B unavailable
    // in the last test.
    files.drives.lookup = [this](const char* var) -> const char* {
      return std::string(var) == "TALLYPAD_DRIVE_A" ? stick.c_str() : nullptr;
    };
  }
  // Declared before stick, whose initialiser reads it.
  testing::TempDir dir{"tally-lock"};
  std::string stick = (dir.path() / "stick").string();
  Files files;
};

long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(FileLockTest, AHolderKeepsOthersOutUntilItLetsGo) {
  FileLock held;
  ASSERT_EQ(LockFile(files, "A:TLYPAD3.LCK", 0, held), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "stick" / "TLYPAD3.LCK")) << "beside the drive's file";

  // A second lock of the same file, as another copy of the program takes it.
  FileLock other;
  const auto start = Clock::now();
  // Both locks belong to this one process, so the lock has to exclude a second holder there too,
  // not just other processes.
  EXPECT_EQ(LockFile(files, "A:TLYPAD3.LCK", 150, other), kFileAlreadyOpen);
  EXPECT_GE(MillisecondsSince(start), 150) << "it waits before giving up";
  EXPECT_EQ(other.fd, -1);
  EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 0, other), 0) << "another folder, another lock";

  UnlockFile(held);
  FileLock after;
  EXPECT_EQ(LockFile(files, "A:TLYPAD3.LCK", 0, after), 0);
}

TEST_F(FileLockTest, AWaiterGetsTheLockWhenAnotherProcessLetsGo) {
  // The pipe orders the two processes: the parent's read blocks until the child has tried for the
  // lock. The byte is sent even if that failed, so the parent does not hang.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock;
    const bool locked = LockFile(files, "TLYPAD3.LCK", 0, lock) == 0;
    (void)!write(ready[1], "x", 1);
    usleep(300 * 1000);
    // _exit skips destructors, so the child does not remove the temporary folder the parent still
    // uses.
    _exit(locked ? 0 : 1);  // the lock goes with the process
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  FileLock lock;
  const auto start = Clock::now();
  EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 5000, lock), 0);
  // The child holds the lock for 300 ms; asking for 200 allows for the time before the parent's
  // clock starts.
  EXPECT_GE(MillisecondsSince(start), 200);
  int status = 0;
  waitpid(child, &status, 0);
  // A zero status means the child exited normally and really had the lock.
  EXPECT_EQ(status, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FileLockTest, NamesGoThroughTheDriveMap) {
  FileLock lock;
  EXPECT_EQ(LockFile(files, "B:TLYPAD3.LCK", 0, lock), kDeviceUnavailable);
  EXPECT_EQ(LockFile(files, "../TLYPAD3.LCK", 0, lock), kBadFileName);
  // Neither refusal may leave a descriptor open in the lock.
  EXPECT_EQ(lock.fd, -1);
}

}  // namespace
}  // namespace tally
