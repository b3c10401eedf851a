/*
 * Exercises LockFile and UnlockFile against real files in a temporary folder: contention, the
 * timed wait, drive names, and lock paths that must be refused. The fixture makes that folder the
 * current directory and maps drive A to a subfolder, so a test reaches two separate places through
 * plain and "A:" names. Contention is staged both inside one process and with a forked child. Some
 * tests change process or system state, namely the SIGALRM handler and timer or a mount, and put
 * it back themselves.
 */
#include "console/files/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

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
    // The lookup reads stick at each call, so a test can point drive A elsewhere by assigning to
    // it. Other drive letters get a null pointer and count as unmapped.
    files.drives.lookup = [this](const char* var) -> const char* {
      return std::string(var) == "TALLYPAD_DRIVE_A" ? stick.c_str() : nullptr;
    };
  }
  // The order of these members matters: stick is initialised from dir, so dir has to be declared
  // first.
  testing::TempDir dir{"tally-lock"};
  std::string stick = (dir.path() / "stick").string();
  Files files;
};

// The cast truncates to whole milliseconds, so 149.9 counts as 149 and a wait that ends early is
// not rounded up to a pass.
long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(FileLockTest, AHolderKeepsOthersOutUntilItLetsGo) {
  FileLock held;
  ASSERT_EQ(LockFile(files, "A:TLYPAD3.LCK", 0, held), Condition::kNone);
  EXPECT_TRUE(fs::exists(dir.path() / "stick" / "TLYPAD3.LCK")) << "beside the drive's file";

  // A second lock of the same file, as another copy of the program takes it.
  FileLock other;
  const auto start = Clock::now();
  EXPECT_EQ(LockFile(files, "A:TLYPAD3.LCK", 150, other), Condition::kFileAlreadyOpen);
  EXPECT_GE(MillisecondsSince(start), 150) << "it waits before giving up";
  EXPECT_EQ(other.fd, -1);
  EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 0, other), Condition::kNone)
      << "another folder, another lock";

  // At this point other still holds the lock in the current folder; only the one on drive A is
  // free again.
  UnlockFile(held);
  FileLock after;
  EXPECT_EQ(LockFile(files, "A:TLYPAD3.LCK", 0, after), Condition::kNone);
}

// A volatile sig_atomic_t is the type a signal handler may write and the interrupted code read.
volatile std::sig_atomic_t g_alarms = 0;
void CountAlarm(int) { g_alarms = g_alarms + 1; }

// The wait breaks flock with a timer of its own: the program's SIGALRM
// handling and timer are as they were once it is over.
TEST_F(FileLockTest, AWaitPutsBackTheAlarmItFound) {
  struct sigaction counting {};
  counting.sa_handler = CountAlarm;
  sigemptyset(&counting.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGALRM, &counting, &before), 0);
  // The interval comes first and is zero, so this is a single alarm 600 seconds away. It cannot
  // fire during the test, and more than 500 seconds must remain after a wait of 120 ms.
  const itimerval far_off{{0, 0}, {600, 0}};
  itimerval timer_before{};
  ASSERT_EQ(setitimer(ITIMER_REAL, &far_off, &timer_before), 0);
  g_alarms = 0;

  FileLock held;
  ASSERT_EQ(LockFile(files, "TLYPAD3.LCK", 0, held), Condition::kNone);
  FileLock other;
  EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 120, other), Condition::kFileAlreadyOpen);

  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGALRM, nullptr, &after), 0);
  itimerval timer_after{};
  ASSERT_EQ(getitimer(ITIMER_REAL, &timer_after), 0);
  // The timer is restored before the handler: with the default action back in place, an alarm
  // still pending from this test would end the process. Both happen before the expectations are
  // checked.
  setitimer(ITIMER_REAL, &timer_before, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(after.sa_handler, &CountAlarm) << "the handler found is put back";
  EXPECT_GT(timer_after.it_value.tv_sec, 500) << "the timer found runs on";
  EXPECT_EQ(g_alarms, 0) << "the wait's ticks do not reach the program's handler";
}

// The pipe fixes the order: the parent tries for the lock only after the child has written its
// byte, otherwise it might get there first. The child opens its lock after the fork, so the parent
// shares no descriptor that would keep it held.
TEST_F(FileLockTest, AWaiterGetsTheLockWhenAnotherProcessLetsGo) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock;
    // The byte is sent even when locking failed, so the parent does not hang in read; the failure
    // shows in the exit status instead.
    const bool locked = LockFile(files, "TLYPAD3.LCK", 0, lock) == Condition::kNone;
    (void)!write(ready[1], "x", 1);
    usleep(300 * 1000);
    // _exit ends the child here, before it can return into the test runner and go on with the
    // tests itself.
    _exit(locked ? 0 : 1);  // the lock goes with the process
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  FileLock lock;
  const auto start = Clock::now();
  // The limit of 5000 ms is far above the child's 300 ms. The lower bound of 200 ms allows for the
  // parent starting its clock somewhat after the child began to sleep.
  EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 5000, lock), Condition::kNone);
  EXPECT_GE(MillisecondsSince(start), 200);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FileLockTest, NamesGoThroughTheDriveMap) {
  FileLock lock;
  EXPECT_EQ(LockFile(files, "B:TLYPAD3.LCK", 0, lock), Condition::kDeviceUnavailable);
  // A path that climbs out of the folder is rejected as a name, while the unmapped drive above is
  // a device fault.
  EXPECT_EQ(LockFile(files, "../TLYPAD3.LCK", 0, lock), Condition::kBadFileName);
  EXPECT_EQ(lock.fd, -1);
}

// The lock file is the program's own: a link is not followed, so a save
// cannot be made to create or lock a file elsewhere, and a FIFO or a device
// in its place is refused.
TEST_F(FileLockTest, ALockFileThatIsNoFileOfOursIsRefused) {
  const fs::path lock_path = dir.path() / "TLYPAD3.LCK";
  const fs::path elsewhere = dir.path() / "elsewhere";
  // This target exists and is an ordinary file, so a refusal of the link to it can only be due to
  // the link.
  std::ofstream(dir.path() / "real").close();
  const struct {
    const char* name;
    // Creation is deferred to the loop because the cases share one path and cannot exist side by
    // side.
    std::function<void()> make;
  } cases[] = {
      {"link to a missing file", [&] { fs::create_symlink(elsewhere, lock_path); }},
      {"link to a file", [&] { fs::create_symlink(dir.path() / "real", lock_path); }},
      {"link to a device", [&] { fs::create_symlink("/dev/null", lock_path); }},
      {"fifo", [&] { ASSERT_EQ(mkfifo(lock_path.c_str(), 0666), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    FileLock lock;
    EXPECT_EQ(LockFile(files, "TLYPAD3.LCK", 0, lock), Condition::kBadFileName);
    EXPECT_EQ(lock.fd, -1);
    EXPECT_FALSE(fs::exists(elsewhere));
    // symlink_status looks at the path itself, so this checks that the link or FIFO was not
    // replaced by a regular file.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(lock_path)));
    // Removes the link, not its target, and frees the path for the next case.
    fs::remove(lock_path);
  }
}

// A write-protected stick: a lock file already there is shared for reading;
// with none, the protection is the fault, not a missing file.
TEST_F(FileLockTest, AReadOnlyFolderLocksOrSaysItIsProtected) {
  const struct {
    const char* name;
    bool lock_file_there;
    Condition condition;
  } cases[] = {
      {"LockFileThere", true, Condition::kNone},
      {"NoLockFile", false, Condition::kDiskWriteProtected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path ro = dir.path() / c.name;
    fs::create_directory(ro);
    // Mounting needs privileges; without them the whole test is skipped at the first case. A
    // read-only mount also binds root, whom permission bits would not stop.
    if (mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=16k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    // The destructor unmounts at the end of each pass and also when a failed ASSERT leaves the
    // test early.
    struct Unmount {
      const fs::path& at;
      ~Unmount() { umount(at.c_str()); }
    } unmount{ro};
    // The file has to be made before the remount, after which nothing can be created there.
    if (c.lock_file_there) std::ofstream(ro / "TLYPAD3.LCK").close();
    ASSERT_EQ(mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k"), 0)
        << std::strerror(errno);
    stick = ro.string();
    FileLock lock;
    EXPECT_EQ(LockFile(files, "A:TLYPAD3.LCK", 0, lock), c.condition);
    EXPECT_EQ(lock.fd >= 0, c.condition == Condition::kNone);
    // A descriptor still open on the mount would make umount fail as busy, so the lock is released
    // before unmount is destroyed.
    UnlockFile(lock);
  }
}

}  // namespace
}  // namespace tally
