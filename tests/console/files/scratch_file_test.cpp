// Scratch files made new beside the file they replace, what is left of
// earlier ones, and the end of a file that is about to be appended to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/files/files.hpp"
#include "support/scratch_files.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFiles;

// Exercises creating, removing and sweeping scratch files, and trimming a data file's end before
// an append, against real files in a temporary directory. The fixture points the Files state's
// current directory there, so the bare names passed to the functions under test and the paths the
// helpers build reach the same files. Tests lay out files, links or a FIFO, make one call and then
// read the directory back. Channels a test leaves open are closed by the fixture's destructor,
// which also checks that closing succeeds.
constexpr std::string_view kPrefix = "TEMP.DAT.";

class ScratchFileTest : public ::testing::Test {
 protected:
  ScratchFileTest() { files.drives.current_dir = dir.string(); }
  ~ScratchFileTest() override { EXPECT_EQ(CloseAll(files), Condition::kNone); }

  fs::path Path(const std::string& name) const { return dir.path() / name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so tests that care about absence ask
  // fs::exists instead.
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // lstat looks at the entry itself, not at what a link leads to; the mask drops the file type and
  // keeps the permission bits.
  mode_t Mode(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(lstat(Path(name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }

  testing::TempDir dir{"tally-scratch"};
  Files files;
};

// A link under the name the letters give first, even one that leads
// nowhere yet, is passed over: the file is made new under another name.
TEST_F(ScratchFileTest, ANameThatExistsIsPassedOverForANewFile) {
  int calls = 0;
  // One name takes six draws, so six calls in a row give the same letter: calls 0-5 return 10
  // (AAAAAA), 6-11 return 11 (BBBBBB) and 12-17 return 12 (CCCCCC), the first free name.
  files.scratch_random = [&calls] { return static_cast<unsigned>(10 + calls++ / 6); };
  Put("victim.txt", "private\n");
  fs::create_symlink(Path("made-through-the-link"), Path("TEMP.DAT.AAAAAA"));
  fs::create_symlink(Path("victim.txt"), Path("TEMP.DAT.BBBBBB"));

  std::string name;
  ASSERT_EQ(CreateScratchFile(files, 2, "TLYPAD3.DAT", kPrefix, name), Condition::kNone);
  EXPECT_EQ(name, "TEMP.DAT.CCCCCC");
  ASSERT_EQ(WriteLine(files, 2, "new"), Condition::kNone);
  ASSERT_EQ(CloseAll(files), Condition::kNone);
  EXPECT_EQ(Contents(name), "new\r\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path(name))));
  EXPECT_FALSE(fs::exists(Path("made-through-the-link")));
  EXPECT_EQ(Contents("victim.txt"), "private\n");
}

TEST_F(ScratchFileTest, TheNewFileHasTheModeOfTheOneBesideItOrTheDefault) {
  // umask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = umask(022);
  umask(mask);
  struct Case {
    const char* name;
    mode_t beside;  // 0: no file beside
    mode_t made;
  };
  // With a mask of 022 the last case expects 0644, while the shared file's 0666 shows that a
  // copied mode is not cut by the mask.
  const Case cases[] = {
      {"private file", 0600, 0600},
      {"shared file", 0666, 0666},
      {"read-only file", 0444, 0444},
      {"no file", 0, 0666 & ~mask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case needs the name absent, and a 0444 file left by the case before could refuse
    // Put's open for writing.
    fs::remove(Path("TLYPAD3.DAT"));
    if (c.beside != 0) {
      Put("TLYPAD3.DAT", "old\r\n");
      ASSERT_EQ(chmod(Path("TLYPAD3.DAT").c_str(), c.beside), 0);
    }
    std::string name;
    ASSERT_EQ(CreateScratchFile(files, 2, "TLYPAD3.DAT", kPrefix, name), Condition::kNone);
    EXPECT_EQ(Mode(name), c.made);
    RemoveScratchFile(files, name);
    // Channel numbers start at 1, so channel 2 is element 1; -1 means it holds no open file.
    EXPECT_EQ(files.channels[1].fd, -1);
    EXPECT_EQ(ScratchFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(ScratchFileTest, OnlyRegularFilesWithTheScratchPatternThatAreNotOpenAreStale) {
  const std::vector<std::string> stale = {"TEMP.DAT.7QX2ZA", "TEMP.DAT.000000"};
  // Near misses: no suffix, five or seven characters, lower case, a hyphen, or the prefix not at
  // the start.
  const std::vector<std::string> others = {
      "TEMP.DAT",        "TEMP.DAT.7QX2Z", "TEMP.DAT.7QX2ZAB", "TEMP.DAT.7qx2za",
      "TEMP.DAT.7QX-ZA", "TEMPLATE.DAT",   "XTEMP.DAT.7QX2ZA", "TLYPAD3.DAT"};
  for (const std::string& name : stale) Put(name, "left");
  for (const std::string& name : others) Put(name, "kept");
  // FOLDER and LINK01 both fit the six-character pattern, so only their file type spares them.
  fs::create_directory(Path("TEMP.DAT.FOLDER"));
  fs::create_symlink(Path("TLYPAD3.DAT"), Path("TEMP.DAT.LINK01"));
  std::string open_one;
  ASSERT_EQ(CreateScratchFile(files, 2, "TLYPAD3.DAT", kPrefix, open_one), Condition::kNone);

  RemoveStaleScratchFiles(files, "TLYPAD3.DAT", kPrefix);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(Path(name))) << name;
  for (const std::string& name : others) EXPECT_EQ(Contents(name), "kept") << name;
  EXPECT_TRUE(fs::is_directory(Path("TEMP.DAT.FOLDER")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("TEMP.DAT.LINK01"))));
  EXPECT_TRUE(fs::exists(Path(open_one)));
}

struct EndCase {
  const char* name;
  std::string before;
  std::string after;
  bool marked_inside = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EndCase's namespace.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndLastLineTest : public ScratchFileTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndLastLineTest, LeavesTheFileEndedAtALineEnd) {
  Put("TLYPAD3.DAT", GetParam().before);
  // Starts as the opposite of the expected value, so the check passes only if EndLastLine sets it.
  bool marked_inside = !GetParam().marked_inside;
  // One final mark is cut before the line is ended: "a\x1a" becomes "a\r\n", while "a\r\n\x1a"
  // only loses its mark. Two marks leave the file unchanged and set the flag.
  ASSERT_EQ(EndLastLine(files, "TLYPAD3.DAT", marked_inside), Condition::kNone);
  EXPECT_EQ(Contents("TLYPAD3.DAT"), GetParam().after);
  EXPECT_EQ(marked_inside, GetParam().marked_inside);
}

// Puts the mark at offset 70,000; it must stay longer than one read chunk for the cases named
// after that to mean anything.
const std::string kLong(70'000, 'x');

// A mark with anything after it is left with what follows it.
INSTANTIATE_TEST_SUITE_P(
    Ends, EndLastLineTest,
    ::testing::Values(
        EndCase{"Empty", "", ""}, EndCase{"Ended", "a\r\n", "a\r\n"},
        EndCase{"EndedByLineFeed", "a\n", "a\n"}, EndCase{"EndedByCarriageReturn", "a\r", "a\r"},
        EndCase{"Unended", "a", "a\r\n"}, EndCase{"MarkAfterLineEnd", "a\r\n\x1a", "a\r\n"},
        EndCase{"MarkInsideTheLastLine", "a\x1a", "a\r\n"}, EndCase{"MarkAlone", "\x1a", ""},
        EndCase{"Marks", "a\r\n\x1a\x1a", "a\r\n\x1a\x1a", true},
        EndCase{"BytesAfterTheMark", "a\r\n\x1a\r\nb\r\n", "a\r\n\x1a\r\nb\r\n", true},
        EndCase{"MarkInsideALine",
                "a\x1a"
                "b",
                "a\x1a"
                "b",
                true},
        EndCase{"MarkPastTheFirstReadChunk", kLong + "\x1a" + kLong, kLong + "\x1a" + kLong, true},
        EndCase{"LastMarkPastTheFirstReadChunk", kLong + "\x1a", kLong + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the program did not make is not followed, blocked on or created.
TEST_F(ScratchFileTest, EndLastLineLeavesAnythingButARegularFileAlone) {
  // Has no line end, so following the link would show as an added "\r\n".
  Put("target.txt", "a");
  fs::create_symlink(Path("target.txt"), Path("LINK.DAT"));
  // Nobody opens the other end, so a plain blocking open would hang the test.
  ASSERT_EQ(mkfifo(Path("FIFO.DAT").c_str(), 0600), 0);
  for (const char* name : {"LINK.DAT", "FIFO.DAT", "NONE.DAT"}) {
    bool marked_inside = true;
    EXPECT_EQ(EndLastLine(files, name, marked_inside), Condition::kNone) << name;
    EXPECT_FALSE(marked_inside) << name;
  }
  EXPECT_EQ(Contents("target.txt"), "a");
  EXPECT_FALSE(fs::exists(Path("NONE.DAT")));
}

}  // namespace
}  // namespace tally
