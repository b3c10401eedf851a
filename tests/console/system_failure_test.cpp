/*
 * Checks how a failed system call is put into words: a path joined to the system's reason, cut to
 * a given width, and a relative path made absolute. The first test feeds SystemFailure values
 * straight to FailureWords; the second changes the process's current folder to see what FailureAt
 * and AbsolutePath make of it.
 */
#include "console/system_failure.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace tally {
namespace {

TEST(FailureWordsTest, ThePathAndTheSystemsReasonWithinTheRoomGiven) {
  struct Case {
    const char* name;
    SystemFailure failure;
    std::size_t room;
    std::string words;
  };
  const std::string reason = ": No such file or directory";  // 27 characters
  // Room counts bytes and the reason is kept before the path. With room 36, 27 go to the reason
  // and 9 to the path: three dots and its last 6 bytes. With room 34 the last 4 bytes would start
  // inside a letter, so that stray byte is dropped and the result is 33 long.
  const Case cases[] = {
      {"nothing failed", {"/srv/x", 0}, std::string::npos, ""},
      {"a path", {"/srv/x", ENOENT}, std::string::npos, "/srv/x" + reason},
      {"just room", {"/srv/x", ENOENT}, 33, "/srv/x" + reason},
      {"the path gives way from its front", {"/srv/sheets/x", ENOENT}, 36, "...eets/x" + reason},
      {"a letter of two bytes goes whole",
       {"/srv/\xC3\xA9t\xC3\xA9", ENOENT},
       34,
       "...t\xC3\xA9" + reason},
      {"no room for the path", {"/srv/x", ENOENT}, 28, "..." + reason.substr(0, 25)},
      {"control bytes",
       {"/srv/a\nb\x1b", EACCES},
       std::string::npos,
       "/srv/a?b?: Permission denied"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureWords(c.failure, c.room), c.words) << c.name;
  }
}

TEST(FailureWordsTest, ARelativePathIsTakenFromTheCurrentFolder) {
  testing::TempDir dir;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::string folder = CurrentFolder();
  const SystemFailure bare = FailureAt("TLYPAD3.DAT", ENOENT);
  const SystemFailure dotted = FailureAt("./out/job.prn", ENOENT);
  const std::string current = AbsolutePath(".");
  const SystemFailure absolute = FailureAt("/dev/full", ENOSPC);
  // The current folder belongs to the whole process, so it is put back before the comparisons.
  ASSERT_EQ(chdir(here), 0);
  // The temporary path may lead through a symbolic link, while getcwd reports the resolved one.
  EXPECT_EQ(folder, std::filesystem::canonical(dir.path()).string());
  EXPECT_EQ(bare, (SystemFailure{folder + "/TLYPAD3.DAT", ENOENT}));
  EXPECT_EQ(dotted, (SystemFailure{folder + "/out/job.prn", ENOENT}));
  EXPECT_EQ(current, folder);
  EXPECT_EQ(absolute, (SystemFailure{"/dev/full", ENOSPC}));
}

}  // namespace
}  // namespace tally
