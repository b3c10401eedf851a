/*
 * Runs the copying of the saved formats file between the current folder and a drive, with
 * temporary folders acting as drives through environment settings. CopyTest prepares the folders
 * and the shared checks, and the parameterised fixtures build on it. The dialogue asks for a drive
 * letter, looks at the source, asks for confirmation and asks again before overwriting a file. To
 * read a message, a test runs the dialogue with keys that stop at it, then runs it again with the
 * key that leaves, and checks the files and the closed window.
 */
#include "formats/copy_format_file.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/formats_fixture.hpp"
#include "support/idle_fifo.hpp"
#include "support/read_only_folder.hpp"
#include "support/scratch_files.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::FormatsTest;
using testing::Rec;
using testing::RunHasColours;
using testing::ScratchFiles;

// Lines written by other means, with a comma in a name.
const std::string kLoose =
    "\"Smith, Jo\" ,\"Addition\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n"
    "\n"
    "\"Tens\",\"Subtraction\", 4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\n";
// These are the two records of kLoose in the form that a copy writes: the blank line and the
// spaces outside the quotes go, the comma inside the quoted name stays. Globals in one source file
// are initialised in order of definition, so these strings must stand above the tables that copy
// them.
const std::string kLooseStandard = Rec("Smith, Jo", "Addition") + Rec("Tens", "Subtraction");
const std::string kOld = Rec("Old", "Division");

class CopyTest : public FormatsTest {
 protected:
  CopyTest() {
    // drive_a already has its value here, because default member initialisers run after the base
    // class is built and before this body.
    fs::create_directory(drive_a);
    env["TALLYPAD_DRIVE_A"] = drive_a.string();
    // Drive B is set to a folder that is never created, which differs from a drive with no setting
    // at all, such as D below.
    env["TALLYPAD_DRIVE_B"] = (root.path() / "missing").string();
  }
  bool Copy(CopyMode mode, const std::string& keys) {
    // Each call starts the dialogue from its first question, so a second call within a test has to
    // type the earlier keys again.
    h().keys.Type(keys);
    return h().Run([mode](Context& c) { CopyFormatFile(c, mode); });
  }
  // The data file here and on drive A, absent as nullopt.
  void Files(const std::optional<std::string>& here, const std::optional<std::string>& on_a) {
    // Nothing is deleted for nullopt, so it means absent only while the folder holds no such file.
    // An empty string does write a file, and the dialogue then reports no saved formats instead of
    // a file not found.
    if (here) Put(Here("TLYPAD3.DAT"), *here);
    if (on_a) Put(drive_a / "TLYPAD3.DAT", *on_a);
  }
  std::optional<std::string> Data(const fs::path& folder) const {
    const fs::path file = folder / "TLYPAD3.DAT";
    // A missing file must stay distinct from an empty one, as tests compare this result with the
    // optional contents they gave to Files.
    if (!fs::exists(file)) return std::nullopt;
    return Contents(file);
  }
  void ExpectNoScratch() const {
    // Both folders are searched, since a load writes to the current one and a backup to drive A.
    EXPECT_EQ(ScratchFiles(cur), std::vector<std::string>{});
    EXPECT_EQ(ScratchFiles(drive_a), std::vector<std::string>{});
  }
  void ExpectClosed() const {
    for (int row = 12; row <= 22; ++row) EXPECT_EQ(h().Text(row, 1, 76), std::string(76, ' '));
    EXPECT_EQ(h().Row(25).substr(0, 15), "   Arrow keys <");
  }
  fs::path drive_a = root.path() / "a";
};

// A screen that waits on row 13, and the key that leaves it without a copy.
struct WaitCase {
  std::string name;
  CopyMode mode;
  std::optional<std::string> here;
  std::optional<std::string> on_a;
  std::string keys;
  // First column of the text, whose leading blank counts as part of it.
  int column;
  std::string text;
  bool alert;  // light grey on red with the Esc line, else black on cyan
  std::string leave;
};

// The source is checked right after the letter, so a missing or empty file is reported before any
// Y/N, and the overwrite question follows the first Y. A lowercase letter works too, and the
// message still shows a capital. The keys holding NUL bytes are built with an explicit length of
// 7, because a string made from the bare literal would end at the first NUL.
const std::vector<WaitCase> kWaitCases = {
    {"DrivePrompt", CopyMode::kLoad, kOld, kLoose, "", 23, "Load data file from which drive ?",
     false, "\x1b"},
    // Other keys, arrows and F7 among them (their scan codes are H and A), are ignored.
    {"KeysOutsideAToHIgnored", CopyMode::kBackup, kOld, kLoose, std::string("xI\0H\0A1", 7), 23,
     "Backup data file to which drive ?", false, "\x1b"},
    {"LoadNotFound", CopyMode::kLoad, kOld, std::nullopt, "a", 23,
     " File TLYPAD3.DAT not found on A ", true, "\x1b"},
    {"BackupNotFound", CopyMode::kBackup, std::nullopt, kOld, "A", 17,
     " File TLYPAD3.DAT not found on current drive ", true, "\x1b"},
    {"LoadNoFormats", CopyMode::kLoad, kOld, "\r\n\r\n", "A", 28, " No Saved Formats on A ", true,
     "\x1b"},
    {"BackupNoFormats", CopyMode::kBackup, "", kOld, "A", 23, " No Saved Formats on current drive ",
     true, "\x1b"},
    {"LoadConfirm", CopyMode::kLoad, std::nullopt, kLoose, "A", 17,
     " TLYPAD3.DAT will be copied from drive A: Y/N", false, "n"},
    {"BackupConfirm", CopyMode::kBackup, kLoose, std::nullopt, "A", 17,
     " TLYPAD3.DAT will be copied to drive A: Y/N", false, "N"},
    {"LoadOverwrite", CopyMode::kLoad, kOld, kLoose, "AY", 18,
     " TLYPAD3.DAT already exists - Overwrite Y/N ", true, "N"},
    {"BackupOverwrite", CopyMode::kBackup, kLoose, kOld, "Ay", 17,
     " TLYPAD3.DAT exists on drive A: Overwrite Y/N ", true, "n"},
};

// WithParamInterface adds parameters to a fixture that plain TEST_F tests use as well.
class CopyWaitTest : public CopyTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CopyWaitTest, ShowsTheMessageAndLeavesBothFilesAlone) {
  const WaitCase& c = GetParam();
  Files(c.here, c.on_a);
  ASSERT_FALSE(Copy(c.mode, c.keys));
  EXPECT_EQ(h().Text(13, c.column, static_cast<int>(c.text.size())), c.text);
  if (c.alert) {
    EXPECT_TRUE(RunHasColours(h().screen(), 13, c.column, static_cast<int>(c.text.size()),
                              kLightGrey, kRed));
  } else {
    EXPECT_TRUE(
        RunHasColours(h().screen(), 13, c.column, static_cast<int>(c.text.size()), kBlack, kCyan));
  }
  // Nothing else on the message row of the window.
  EXPECT_EQ(h().Text(13, 16, c.column - 16), std::string(c.column - 16, ' '));

  // The files are compared with their original bytes, so even a rewrite of kLoose into the
  // standard form would show as a change.
  ASSERT_TRUE(Copy(c.mode, c.keys + c.leave));
  EXPECT_EQ(Data(cur), c.here);
  EXPECT_EQ(Data(drive_a), c.on_a);
  ExpectNoScratch();
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Copy, CopyWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return info.param.name; });

struct CopyCase {
  std::string name;
  CopyMode mode;
  std::optional<std::string> here;
  std::optional<std::string> on_a;
  std::string keys;
};

// The last Y completes the copy without a further key: AY is enough where the destination has no
// file, and AYY is needed where one must be overwritten.
const std::vector<CopyCase> kCopyCases = {
    {"LoadWithoutFileHere", CopyMode::kLoad, std::nullopt, kLoose, "ay"},
    {"LoadOverwriting", CopyMode::kLoad, kOld, kLoose, "AYY"},
    {"BackupWithoutFileThere", CopyMode::kBackup, kLoose, std::nullopt, "AY"},
    {"BackupOverwriting", CopyMode::kBackup, kLoose, kOld, "AYY"},
};

class CopyDoneTest : public CopyTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyDoneTest, DestinationHoldsTheRecordsInTheStandardForm) {
  const CopyCase& c = GetParam();
  Files(c.here, c.on_a);
  const fs::path source = c.mode == CopyMode::kLoad ? drive_a : cur;
  const fs::path destination = c.mode == CopyMode::kLoad ? cur : drive_a;
  ASSERT_TRUE(Copy(c.mode, c.keys));
  // The destination holds the records written anew, not a byte copy, while the source keeps its
  // loose spacing.
  EXPECT_EQ(Data(destination), kLooseStandard);
  EXPECT_EQ(Data(source), kLoose);
  ExpectNoScratch();
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Copy, CopyDoneTest, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return info.param.name; });

// Drive and file under two names: the ToolSet box, only Esc leaves it.
struct SameFileCase {
  std::string name;
  CopyMode mode;
  std::string keys;
};

class CopySameFileTest : public CopyTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(CopySameFileTest, WritingAFileToItselfIsRefused) {
  const SameFileCase& c = GetParam();
  // The link gives the current folder a second path, so comparing path texts would not reveal that
  // drive E is the same place.
  fs::create_directory_symlink(cur, root.path() / "here");
  env["TALLYPAD_DRIVE_E"] = (root.path() / "here").string();
  Files(kLoose, std::nullopt);
  // A file replaced under the same name would have a different inode, even with equal contents.
  const ino_t before = Inode(Here("TLYPAD3.DAT"));

  // The added x shows that the box ignores keys other than Esc.
  ASSERT_FALSE(Copy(c.mode, c.keys + "x"));
  EXPECT_EQ(h().Text(18, 7, 30), "You are trying to write a file");
  EXPECT_EQ(h().Text(19, 7, 30), "to itself. Load or backup must");
  EXPECT_EQ(h().Text(20, 7, 28), "be between different drives.");
  EXPECT_TRUE(RunHasColours(h().screen(), 18, 5, 35, kLightGrey, kRed));

  ASSERT_TRUE(Copy(c.mode, c.keys + "x\x1b"));
  EXPECT_EQ(Data(cur), kLoose);
  EXPECT_EQ(Inode(Here("TLYPAD3.DAT")), before);
  ExpectNoScratch();
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Copy, CopySameFileTest,
    ::testing::Values(SameFileCase{"BackupToTheCurrentDrive", CopyMode::kBackup, "CYY"},
                      SameFileCase{"LoadFromADriveMappedHere", CopyMode::kLoad, "EYY"}),
    [](const auto& info) { return info.param.name; });

struct DriveBoxCase {
  std::string name;
  CopyMode mode;
  std::string keys;
  int row, column;
  std::string line;
  std::string why;  // row 25 while the box waits, after its blank and the test's folder
};

class CopyDriveBoxTest : public CopyTest, public ::testing::WithParamInterface<DriveBoxCase> {};

TEST_P(CopyDriveBoxTest, BoxThenEscChangesNothing) {
  const DriveBoxCase& c = GetParam();
  Files(kLoose, std::nullopt);
  ASSERT_FALSE(Copy(c.mode, c.keys));
  EXPECT_EQ(h().Text(c.row, c.column, static_cast<int>(c.line.size())), c.line);
  // The reason is padded with blanks to the 80 columns of the row, or cut there when the folder's
  // path is long. With an empty why the whole row must be blank.
  std::string row_25 = c.why.empty() ? std::string() : " " + root.string() + c.why;
  row_25.resize(80, ' ');
  EXPECT_EQ(h().Row(25), row_25);
  ASSERT_TRUE(Copy(c.mode, c.keys + "\x1b"));
  EXPECT_EQ(Data(cur), kLoose);
  // A backup must not create the folder of a drive that is missing.
  EXPECT_FALSE(fs::exists(root.path() / "missing"));
  ExpectNoScratch();
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Copy, CopyDriveBoxTest,
    ::testing::Values(
        DriveBoxCase{"LoadFromMissingFolder", CopyMode::kLoad, "B", 18, 6,
                     "The disk-drive door is open or no", "/missing: No such file or directory"},
        DriveBoxCase{"BackupToMissingFolder", CopyMode::kBackup, "BY", 18, 6,
                     "The disk-drive door is open or no", "/missing: No such file or directory"},
        DriveBoxCase{"LoadFromUnsetDrive", CopyMode::kLoad, "D", 19, 12, "Device unavailable", ""}),
    [](const auto& info) { return info.param.name; });

// A FIFO where the drive's data file belongs, as the source of a load or the
// destination of a backup: the device box, and any key ends the copy with
// nothing copied and nothing waited for.
TEST_F(CopyTest, AFifoOnTheDriveShowsTheDeviceBoxAndCopiesNothing) {
  const struct {
    const char* name;
    CopyMode mode;
    std::string keys;
  } cases[] = {{"LoadFromFifo", CopyMode::kLoad, "A"}, {"BackupToFifo", CopyMode::kBackup, "AY"}};
  // One FIFO serves both cases. For the backup the box appears after the confirming Y, in place of
  // the overwrite question that a regular file would bring.
  Files(kLoose, std::nullopt);
  testing::IdleFifo fifo(drive_a / "TLYPAD3.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(Copy(c.mode, c.keys));
    EXPECT_EQ(h().Text(19, 12, 18), "Device unavailable");
    ASSERT_TRUE(Copy(c.mode, c.keys + "x"));
    EXPECT_EQ(Data(cur), kLoose);
    // Only the type is checked, because reading the contents would mean opening the FIFO, which
    // can block until a writer appears.
    EXPECT_EQ(fs::status(drive_a / "TLYPAD3.DAT").type(), fs::file_type::fifo);
    ExpectNoScratch();
    ExpectClosed();
  }
}

// A stick too small for the new copy: the old file on it stays whole.
TEST_F(CopyTest, FullDestinationKeepsTheOldFile) {
  const fs::path stick = root.path() / "stick";
  fs::create_directory(stick);
  // Mounting needs privileges that a test run may lack, so a refusal skips the test instead of
  // failing it.
  if (mount("tmpfs", stick.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  // The destructor unmounts even when an ASSERT leaves the test early, since a folder cannot be
  // removed while something is mounted on it. It keeps a reference, so stick must be declared
  // before it.
  struct Unmount {
    const fs::path& at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{stick};
  env["TALLYPAD_DRIVE_F"] = stick.string();
  std::string big;
  // A record takes more than 28 bytes, so 600 of them exceed 16800 bytes and cannot fit into the
  // 16384 of the mount.
  for (int i = 0; i < 600; ++i) big += Rec("Format number " + std::to_string(i), "Addition");
  Files(big, std::nullopt);
  Put(stick / "TLYPAD3.DAT", kOld);

  ASSERT_FALSE(Copy(CopyMode::kBackup, "FYY"));
  EXPECT_EQ(h().Text(18, 15, 12), "Disk is full");
  ASSERT_TRUE(Copy(CopyMode::kBackup, "FYY\x1b"));
  EXPECT_EQ(Contents(stick / "TLYPAD3.DAT"), kOld);
  // ExpectNoScratch does not look into this folder, so the check for a leftover partial copy is
  // made here.
  EXPECT_EQ(ScratchFiles(stick), std::vector<std::string>{});
  EXPECT_EQ(Data(cur), big);
  ExpectClosed();
}

// A write-protected stick is named as such, with the system's reason on row
// 25 while the box waits, and Esc leaves both sides alone.
TEST_F(CopyTest, WriteProtectedDestinationSaysSo) {
  const testing::ReadOnlyFolder locked(root.path() / "locked");
  if (!locked.mounted()) GTEST_SKIP() << locked.why();
  const fs::path& stick = locked.path();
  env["TALLYPAD_DRIVE_F"] = stick.string();
  Files(kLoose, std::nullopt);

  // One Y is enough, as the stick has no data file to overwrite, and the box then reports the
  // failed write.
  ASSERT_FALSE(Copy(CopyMode::kBackup, "FY"));
  EXPECT_EQ(h().Text(18, 6, 31), "Disk is write protected or full");
  std::string row_25 = " " + stick.string() + ": Read-only file system";
  row_25.resize(80, ' ');
  EXPECT_EQ(h().Row(25), row_25);
  ASSERT_TRUE(Copy(CopyMode::kBackup, "FY\x1b"));
  // An empty folder proves that neither a data file nor a temporary one was left behind.
  EXPECT_TRUE(fs::is_empty(stick));
  EXPECT_EQ(Data(cur), kLoose);
  ExpectClosed();
}

}  // namespace
}  // namespace tally
