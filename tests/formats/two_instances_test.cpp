// Two copies of the program on one data file, as two processes: neither loses
// the other's changes, and one that finds the file held too long says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/files/file_lock.hpp"
#include "formats/data_lock.hpp"
#include "formats/formats_fixture.hpp"
#include "formats/save_format.hpp"
#include "formats/sort_formats.hpp"

namespace tally {
namespace {

using Clock = std::chrono::steady_clock;
using testing::FormatsTest;
using testing::Harness;
using testing::Line;
using testing::TensFormat;

// The line of a saved two-digit subtraction; nh tells a replaced design from
// the first one saved.
std::string SavedLine(const std::string& name, int nh) {
  return Line(name, "Subtraction", nh, 5, 2, 0, 2, 1, 0, {"10", "99", "10", "99"});
}

// One save through the dialog: the name, Enter, Y; and Y again at the
// overwrite question when the name is taken.
struct Save {
  std::string name;
  int nh;
  bool replaces;
};

void ScriptSave(Harness& h, const Save& save) {
  h.keys.Type(save.name).Press("Enter").Type("y").Press("Enter");
  if (save.replaces) h.keys.Type("y").Press("Enter");
}

// Runs fn in a child process; the child's exit status is fn's verdict.
pid_t Spawn(const std::function<bool()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn() ? 0 : 1);
  return pid;
}

bool Succeeded(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class TwoInstancesTest : public FormatsTest {
 protected:
  // A program of its own on the test's folder, saving one after another.
  bool SaveAll(const std::vector<Save>& saves) {
    Harness& h = NewRun();
    for (const Save& save : saves) ScriptSave(h, save);
    return h.Run([&](Context& ctx) {
      for (const Save& save : saves) {
        WorksheetFormat design = TensFormat();
        design.nh = save.nh;
        SaveFormat(ctx, design);
      }
    });
  }

  // 500 new names, and after every tenth a replacement of an earlier one.
  static std::vector<Save> SavesOf(const std::string& prefix, int count) {
    std::vector<Save> saves;
    for (int i = 0; i < count; ++i) {
      saves.push_back({prefix + std::to_string(i), 4, false});
      if (i % 10 == 9) saves.push_back({prefix + std::to_string(i - 5), 7, true});
    }
    return saves;
  }

  // The lines the saves leave, by name.
  static void Expect(const std::vector<Save>& saves, std::map<std::string, std::string>& lines) {
    for (const Save& save : saves) lines[save.name] = SavedLine(save.name, save.nh);
  }

  // Every line of the data file is one of the expected lines, whole, and each
  // expected line stands there exactly once.
  void ExpectFileHolds(const std::map<std::string, std::string>& expected) {
    std::istringstream data(Contents());
    std::map<std::string, int> seen;
    std::string line;
    std::size_t count = 0;
    while (std::getline(data, line)) {
      ++count;
      line += "\n";
      const std::size_t end = line.find("\",\"");
      const std::string name = end == std::string::npos ? "" : line.substr(1, end - 1);
      const auto it = expected.find(name);
      if (it == expected.end() || it->second != line) {
        ADD_FAILURE() << "line " << count << " is not a whole saved record: " << line;
        continue;
      }
      ++seen[name];
    }
    EXPECT_EQ(count, expected.size());
    for (const auto& [name, wanted] : expected) {
      EXPECT_EQ(seen[name], 1) << name << " is in the file " << seen[name] << " times";
    }
  }
};

TEST_F(TwoInstancesTest, TwoProcessesSavingAtOnceKeepEveryRecord) {
  const std::vector<Save> first = SavesOf("One ", 500);
  const std::vector<Save> second = SavesOf("Two ", 500);
  const pid_t a = Spawn([&] { return SaveAll(first); });
  const pid_t b = Spawn([&] { return SaveAll(second); });
  ASSERT_TRUE(Succeeded(a));
  ASSERT_TRUE(Succeeded(b));
  std::map<std::string, std::string> expected;
  Expect(first, expected);
  Expect(second, expected);
  ASSERT_EQ(expected.size(), 1000u);
  ExpectFileHolds(expected);
  EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
}

TEST_F(TwoInstancesTest, ASaveRacingSortsKeepsEveryRecord) {
  std::vector<Save> before;
  for (const char* name : {"kilo", "Alpha", "echo", "Bravo", "delta"})
    before.push_back({name, 4, false});
  ASSERT_TRUE(SaveAll(before));
  const std::vector<Save> saves = SavesOf("New ", 300);
  const pid_t saver = Spawn([&] { return SaveAll(saves); });
  const pid_t sorter = Spawn([&] {
    for (int i = 0; i < 40; ++i) {
      Harness& h = NewRun();
      h.keys.Type(i % 2 ? "NY" : "TY");
      if (!h.Run([&](Context& ctx) { SortFormats(ctx); })) return false;
    }
    return true;
  });
  ASSERT_TRUE(Succeeded(saver));
  ASSERT_TRUE(Succeeded(sorter));
  std::map<std::string, std::string> expected;
  Expect(before, expected);
  Expect(saves, expected);
  ExpectFileHolds(expected);
}

TEST_F(TwoInstancesTest, AReplacementWhoseFormatAnotherCopyRemovedIsAddedAtTheEnd) {
  // The other copy deleted Tens while this one asked whether to overwrite it.
  Put(SavedLine("Old", 4));
  h().keys.Type("y").Press("Enter");
  WorksheetFormat design = TensFormat();
  design.nh = 7;
  ASSERT_TRUE(h().Run([&](Context& ctx) { ReplaceFormat(ctx, "Tens", design); }));
  EXPECT_EQ(Contents(), SavedLine("Old", 4) + SavedLine("Tens", 7));
}

// Another copy of the program holding the lock, as a process of its own
// that lets go after hold_ms.
pid_t HoldLock(const std::string& dir, int hold_ms) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = Spawn([&] {
    Files files;
    files.drives.current_dir = dir;
    FileLock lock;
    if (LockFile(files, kLockFileName, 0, lock) != Condition::kNone) return false;
    (void)!write(ready[1], "x", 1);
    usleep(hold_ms * 1000);
    return true;
  });
  char byte = 0;
  if (read(ready[0], &byte, 1) != 1) byte = 0;
  close(ready[0]);
  close(ready[1]);
  return byte == 'x' ? pid : -1;
}

TEST_F(TwoInstancesTest, AFileHeldTooLongShowsTheInUseBoxAndEscGivesUp) {
  const pid_t holder = HoldLock(Here(""), 2 * kLockWaitMs + 2000);
  ASSERT_GT(holder, 0);
  Put(SavedLine("Old", 4));

  ScriptSave(h(), {"Tens", 4, false});
  const auto start = Clock::now();
  ASSERT_FALSE(h().Run([](Context& ctx) { SaveFormat(ctx, TensFormat()); }));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kLockWaitMs));
  EXPECT_EQ(h().Text(18, 8, 26), "The data file is in use by");
  EXPECT_EQ(h().Text(19, 7, 28), "another copy of the program.");
  EXPECT_EQ(h().Text(20, 8, 27), "Press any key to try again.");
  EXPECT_EQ(h().Text(21, 15, 13), "<Esc> to exit");
  EXPECT_TRUE(testing::RunHasColours(h().screen(), 18, 8, 26, kLightGrey, kRed));

  Harness& esc = NewRun();
  ScriptSave(esc, {"Tens", 4, false});
  esc.keys.Press("Esc");
  ASSERT_TRUE(esc.Run([](Context& ctx) { SaveFormat(ctx, TensFormat()); }));
  EXPECT_EQ(Contents(), SavedLine("Old", 4)) << "nothing saved after Esc";
  EXPECT_EQ(esc.Text(18, 3, 39), std::string(39, ' ')) << "the box erased";
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

TEST_F(TwoInstancesTest, AnyKeyAtTheInUseBoxWaitsAgainAndSavesOnceTheOtherLetsGo) {
  const pid_t holder = HoldLock(Here(""), kLockWaitMs + kLockWaitMs / 2);
  ASSERT_GT(holder, 0);
  Put(SavedLine("Old", 4));
  ScriptSave(h(), {"Tens", 4, false});
  h().keys.Type("x");
  ASSERT_TRUE(h().Run([](Context& ctx) { SaveFormat(ctx, TensFormat()); }));
  EXPECT_EQ(Contents(), SavedLine("Old", 4) + SavedLine("Tens", 4));
  EXPECT_TRUE(Succeeded(holder));
}

}  // namespace
}  // namespace tally
