// Every rewrite of a data file, here or on a drive, goes through a scratch
// file of its own making: nothing found under a scratch name is followed,
// written or read, the file keeps its mode and owner, and a rewrite that
// stops leaves no scratch file behind.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/copy_format_file.hpp"
#include "formats/delete_format.hpp"
#include "formats/format_file.hpp"
#include "formats/formats_fixture.hpp"
#include "formats/rename_format.hpp"
#include "formats/save_format.hpp"
#include "formats/sort_formats.hpp"
#include "support/scratch_files.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::FormatsTest;
using testing::Line;
using testing::Rec;
using testing::ScratchFiles;
using testing::TensFormat;
using testing::TensLine;

// Someone else's: a user id and group that no test process runs as.
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4321;

const std::string kHere = Rec("b", "Addition") + Rec("a", "Addition");
const std::string kOnA = Rec("Old", "Division");

struct RewriteCase {
  std::string name;
  std::function<void(Context&)> run;
  std::string keys;
  bool on_drive_a;    // the file rewritten is the one on drive A
  std::string after;  // what that file holds afterwards
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

void SortByName(Context& ctx) { SortFormats(ctx); }

const std::vector<RewriteCase> kRewrites = {
    {"SortByName", SortByName, "NY", false, Rec("a", "Addition") + Rec("b", "Addition")},
    {"Rename",
     [](Context& c) {
       RenameFormat(c, {"b", 0, "b"});
     },
     "c\ry\r", false, Rec("c", "Addition") + Rec("a", "Addition")},
    {"Delete",
     [](Context& c) {
       DeleteFormat(c, {"b", 0, "b"});
     },
     "yy\r", false, Rec("a", "Addition")},
    {"Replace", [](Context& c) { ReplaceFormat(c, "a", TensFormat()); }, "y\r", false,
     Rec("b", "Addition") + Rec("a", "Subtraction")},
    {"Backup", [](Context& c) { CopyFormatFile(c, CopyMode::kBackup); }, "AYY", true, kHere},
    {"Load", [](Context& c) { CopyFormatFile(c, CopyMode::kLoad); }, "AYY", false, kOnA},
};

class RewriteSafetyTest : public FormatsTest, public ::testing::WithParamInterface<RewriteCase> {
 protected:
  RewriteSafetyTest() {
    fs::create_directory(drive_a);
    env["TALLYPAD_DRIVE_A"] = drive_a.string();
    Put(Here("TLYPAD3.DAT"), kHere);
    Put(drive_a / "TLYPAD3.DAT", kOnA);
    Put(victim, "private\n");
  }
  // The folder of the file the rewrite replaces.
  const fs::path& Folder() const { return GetParam().on_drive_a ? drive_a : cur; }
  fs::path Data() const { return Folder() / "TLYPAD3.DAT"; }
  bool Rewrite(const std::string& more_keys = "") {
    h().keys.Type(GetParam().keys + more_keys);
    return h().Run(GetParam().run);
  }
  static struct stat Stat(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
  }

  fs::path drive_a = root.path() / "a";
  fs::path victim = root.path() / "victim.txt";
};

TEST_P(RewriteSafetyTest, ALinkPlantedAtTheScratchNameIsNotFollowed) {
  fs::create_symlink(victim, Folder() / "TEMP.DAT");
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Contents(victim), "private\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Data())));
  EXPECT_EQ(Contents(Data()), GetParam().after);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Folder() / "TEMP.DAT")));
}

TEST_P(RewriteSafetyTest, TheFileKeepsItsMode) {
  ASSERT_EQ(chmod(Data().c_str(), 0600), 0);
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Contents(Data()), GetParam().after);
  EXPECT_EQ(Stat(Data()).st_mode & 07777, 0600u);
}

// In a shared folder: one user's file, open to all, rewritten by another.
TEST_P(RewriteSafetyTest, TheFileKeepsItsOwnerAndGroupWhereTheUserMayGiveThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(chown(Data().c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(chmod(Data().c_str(), 0666), 0);
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Contents(Data()), GetParam().after);
  const struct stat st = Stat(Data());
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// What a stop or another user left: only this user's own scratch files go,
// and none is read.
TEST_P(RewriteSafetyTest, OnlyTheUsersOwnLeftScratchFilesAreRemoved) {
  const bool root_user = geteuid() == 0;
  const fs::path theirs = Folder() / "TEMP.DAT";
  const std::string own_left = std::string(kScratchPrefix) + "LEFT01";
  const std::string link_left = std::string(kScratchPrefix) + "LEFT02";
  const std::string their_left = std::string(kScratchPrefix) + "LEFT03";
  Put(theirs, "theirs\n");
  ASSERT_EQ(chmod(theirs.c_str(), 0444), 0);
  Put(Folder() / own_left, "part of a copy");
  fs::create_symlink(victim, Folder() / link_left);
  std::vector<std::string> kept = {"TEMP.DAT", link_left};
  if (root_user) {
    Put(Folder() / their_left, "their part");
    ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(chown((Folder() / their_left).c_str(), kOtherUser, kOtherGroup), 0);
    kept.push_back(their_left);
  }

  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Contents(Data()), GetParam().after);
  EXPECT_EQ(ScratchFiles(Folder()), kept);
  EXPECT_EQ(Contents(theirs), "theirs\n");
  EXPECT_EQ(Contents(victim), "private\n");
  if (root_user) {
    EXPECT_EQ(Contents(Folder() / their_left), "their part");
  }
}

// A write that fails as on a full disk, the box left with Esc: the partial
// copy goes, so it takes none of the room that was short.
TEST_P(RewriteSafetyTest, AnAbandonedRewriteLeavesNoScratchFile) {
  const std::string before = Contents(Data());
  h().con.files.faults.push_back({FileOp::kWrite, 2, Condition::kDiskFull, 1'000});
  ASSERT_TRUE(Rewrite("\x1b"));
  EXPECT_GE(h().con.files.faults[0].seen, 2);
  EXPECT_EQ(Contents(Data()), before);
  EXPECT_EQ(ScratchFiles(Folder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rewrites, RewriteSafetyTest, ::testing::ValuesIn(kRewrites),
                         [](const auto& info) { return info.param.name; });

// A DOS end-of-file mark inside the file, here in the second record: no read
// gets past it, and every change writes its records before it and keeps it
// and every byte after it as they were. A saved format goes before it, where
// it is listed.
const std::string kPastTheMark =
    "\x1aName\",\"Addition\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n" +
    Rec("Last", "Division") + "\x1a\r\n";
const std::string kMarked = Rec("Zed", "Addition") + "\"Mid" + kPastTheMark;
// What a rewrite makes of the part of the second record before the mark.
const std::string kMidRead = Line("Mid", "", 0, 0, 0, 0, 0, 0, 0, {});

struct EndMarkCase {
  std::string name;
  std::function<void(Context&)> run;
  std::string keys;
  std::string before_mark;  // what the file holds before the mark afterwards
};

void PrintTo(const EndMarkCase& c, std::ostream* os) { *os << c.name; }

const std::vector<EndMarkCase> kEndMarkCases = {
    {"SaveANewName", [](Context& c) { SaveFormat(c, TensFormat()); }, "New\ry\r",
     Rec("Zed", "Addition") + kMidRead + TensLine("New")},
    {"SaveOverAName", [](Context& c) { SaveFormat(c, TensFormat()); }, "Zed\ry\ry\r",
     TensLine("Zed") + kMidRead},
    {"Replace", [](Context& c) { ReplaceFormat(c, "Mid", TensFormat()); }, "y\r",
     Rec("Zed", "Addition") + TensLine("Mid")},
    {"Rename",
     [](Context& c) {
       RenameFormat(c, {"Zed", 0, "Zed"});
     },
     "A\ry\r", Rec("A", "Addition") + kMidRead},
    {"Delete",
     [](Context& c) {
       DeleteFormat(c, {"Zed", 0, "Zed"});
     },
     "yy\r", kMidRead},
    {"SortByName", SortByName, "NY", kMidRead + Rec("Zed", "Addition")},
};

class EndMarkTest : public FormatsTest, public ::testing::WithParamInterface<EndMarkCase> {};

TEST_P(EndMarkTest, EveryByteFromAMarkInsideTheFileIsKept) {
  Put(kMarked);
  h().keys.Type(GetParam().keys);
  ASSERT_TRUE(h().Run(GetParam().run));
  EXPECT_EQ(Contents(), GetParam().before_mark + kPastTheMark);
  EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Changes, EndMarkTest, ::testing::ValuesIn(kEndMarkCases),
                         [](const auto& info) { return info.param.name; });

// A real disk too small for the new copy: the box, Esc, and the room back.
class FullDiskTest : public FormatsTest {};

TEST_F(FullDiskTest, ASortThatCannotBeWrittenLeavesTheFileAndNoScratchFile) {
  if (mount("tmpfs", cur.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    const fs::path& at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{cur};
  std::string unsorted;
  for (int i = 150; i > 0; --i) unsorted += Rec("Format " + std::to_string(i), "Addition");
  Put(Here("TLYPAD3.DAT"), unsorted);
  ASSERT_EQ(Contents(Here("TLYPAD3.DAT")), unsorted) << "the file fits the disk";

  h().keys.Type("NY");
  ASSERT_FALSE(h().Run([&](Context& c) { SortFormats(c); }));
  EXPECT_EQ(h().Text(18, 6, 31), "Disk is write protected or full");
  h().keys.Type("NY\x1b");
  ASSERT_TRUE(h().Run([&](Context& c) { SortFormats(c); }));
  EXPECT_EQ(Contents(Here("TLYPAD3.DAT")), unsorted);
  EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
}

}  // namespace
}  // namespace tally
