/*
 * Checks the channel file layer against real files in a temporary folder. The fixture hands its
 * Files object a current folder and a lookup for drive settings; tests then prepare files with
 * plain streams, drive the layer through channels 1 and 2, and compare conditions, fields and raw
 * bytes. Reading goes line by line, with SplitRecordFields cutting a line into fields afterwards.
 * Failures come from three sources: faults queued in the Files object, special system files, and a
 * size limit set in a child process. Channels still open when a test ends are closed in TearDown,
 * which also checks that closing worked.
 */
#include "console/files/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "support/idle_fifo.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostFields = 15;  // as many as a data file record has

// Counts the entries of /proc/self/fd. The directory being listed has a descriptor of its own that
// is counted too, so the result is only good for comparing with another call: the extra one is in
// both and cancels out.
int OpenDescriptorCount() {
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Each test gets its own folder as the current directory, and an environment
// of its own for the drive settings; the process's are left alone.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFolder(files_); }
  void TearDown() override { EXPECT_EQ(CloseAll(files_), Condition::kNone); }

  // The lookup reads env_ each time it is called, so a test may change drive settings after SetUp
  // and they take effect. It captures the fixture and returns a pointer into the map's own string:
  // the pointer holds until that entry is changed or erased, and a Files object prepared here must
  // not use its lookup once the fixture is gone.
  void UseFolder(Files& files) {
    files.drives.current_dir = dir_;
    files.drives.lookup = [this](const char* var) -> const char* {
      auto it = env_.find(var);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next call opens it. An existing file is replaced.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Reads through a stream of its own, apart from the channels. While a channel is still open for
  // writing it therefore sees just what has really reached the file. A missing file gives the same
  // result as an empty one, so tests that care about the difference ask fs::exists.
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The fields of every line of channel 1 up to its end, in order.
  std::vector<std::string> AllFields() {
    // Fields of successive lines are joined into one list, so line ends are not visible in the
    // result: lines holding a,b and c give a, b, c.
    std::vector<std::string> fields;
    while (!EndOfFile(files_, 1)) {
      std::string line;
      const Condition condition = ReadLine(files_, 1, line);
      if (condition != Condition::kNone) {
        // ADD_FAILURE is used since the ASSERT macros return without a value and this method
        // returns one. Leaving the loop matters as well: after a failed read EndOfFile stays
        // false, and the loop would go round for ever.
        ADD_FAILURE() << "read failed with " << ConditionNumber(condition);
        break;
      }
      for (std::string& field : SplitRecordFields(line, kMostFields)) fields.push_back(field);
    }
    return fields;
  }

  // The order of these members counts. dir_ is built from temp_, and destruction runs backwards,
  // so files_ goes first, while the settings and the folder it refers to still exist.
  testing::TempDir temp_{"tally-files"};
  std::string dir_ = temp_.string();
  std::map<std::string, std::string> env_;
  Files files_;
};

TEST_F(FilesTest, RecordLinesAreWrittenByteExactAndReadBack) {
  ASSERT_EQ(OpenFile(files_, 2, "TLYPAD3.DAT", FileMode::kOutput), Condition::kNone);
  // Text is put in quotes and numbers are written bare, with no blank before a positive one. The
  // comma in the name stays inside the quotes and so does not split the field when read back.
  ASSERT_EQ(WriteRecord(files_, 2, {"Smith, Jo", "", -12L, 0L, 32767L, "Addition"}),
            Condition::kNone);
  ASSERT_EQ(WriteRecord(files_, 2, {"Name", 4L}), Condition::kNone);
  ASSERT_EQ(CloseFile(files_, 2), Condition::kNone);
  EXPECT_EQ(Contents("TLYPAD3.DAT"),
            "\"Smith, Jo\",\"\",-12,0,32767,\"Addition\"\r\n\"Name\",4\r\n");

  ASSERT_EQ(OpenFile(files_, 1, "TLYPAD3.DAT", FileMode::kInput), Condition::kNone);
  // Numbers come back as text, since the line reader keeps no types: six fields from the first
  // record and two from the second.
  EXPECT_EQ(AllFields(), (std::vector<std::string>{"Smith, Jo", "", "-12", "0", "32767", "Addition",
                                                   "Name", "4"}));
  EXPECT_TRUE(EndOfFile(files_, 1));
}

// A quote, a line end or an end-of-file mark inside a text would cut the
// record, or every record after it.
TEST_F(FilesTest, TextThatWouldBreakTheLineIsMadeSafe) {
  ASSERT_EQ(OpenFile(files_, 2, "T.DAT", FileMode::kOutput), Condition::kNone);
  // The replacements go byte for byte, so the length is kept: a double quote turns into a single
  // one, and carriage return, line feed and character 26 turn into one blank each. That is why two
  // blanks stand between "two" and "lines".
  ASSERT_EQ(WriteRecord(files_, 2, {"say \"hi\"", "two\r\nlines", "end\x1amark"}),
            Condition::kNone);
  ASSERT_EQ(WriteRecord(files_, 2, {"after", 1L}), Condition::kNone);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);
  EXPECT_EQ(Contents("T.DAT"), "\"say 'hi'\",\"two  lines\",\"end mark\"\r\n\"after\",1\r\n");
  ASSERT_EQ(OpenFile(files_, 1, "T.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_EQ(AllFields(),
            (std::vector<std::string>{"say 'hi'", "two  lines", "end mark", "after", "1"}));
}

// Editors on other systems may start a file with a UTF-8 byte-order mark; it
// is not part of the first field or line.
TEST_F(FilesTest, AByteOrderMarkAtTheStartIsSkipped) {
  Put("B.DAT", "\xEF\xBB\xBF\"Name\",4\r\n");
  ASSERT_EQ(OpenFile(files_, 1, "B.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_EQ(AllFields(), (std::vector<std::string>{"Name", "4"}));
  // Position 1 is the first byte of the file, which here belongs to the mark. Going back there
  // must skip the mark again, not just on opening.
  ASSERT_EQ(SeekFile(files_, 1, 1), Condition::kNone);
  std::string line;
  ASSERT_EQ(ReadLine(files_, 1, line), Condition::kNone);
  EXPECT_EQ(line, "\"Name\",4");

  // A file holding nothing but the mark is at its end at once; otherwise a caller would read one
  // line that is not there.
  Put("B.DAT", "\xEF\xBB\xBF");
  ASSERT_EQ(OpenFile(files_, 1, "B.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_TRUE(EndOfFile(files_, 1));

  // Only at the start: further on the bytes are text.
  Put("B.DAT",
      "a\r\n\xEF\xBB\xBF"
      "b\r\n");
  ASSERT_EQ(OpenFile(files_, 1, "B.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_EQ(AllFields(), (std::vector<std::string>{"a",
                                                   "\xEF\xBB\xBF"
                                                   "b"}));
}

// The rules are those of a single line without its line end. Blanks around a field are dropped but
// those inside quotes stay, and whatever follows a closing quote is ignored up to the next comma.
// A quote opens quoted text only at the start of a field. Even a blank line gives one field, so
// the result is not an empty list.
TEST(SplitRecordFieldsTest, SplitsALineAsItsRecordWasWritten) {
  const std::string kLongest(kLongestLine, 'x');
  struct Case {
    const char* name;
    std::string line;
    std::size_t most_fields;
    std::vector<std::string> fields;
  };
  // In the case with a limit of 3, the fourth field is dropped and not joined to the third. In the
  // last case the line is cut to kLongestLine characters before its end is reached: the opening
  // quote takes one of them, which leaves kLongestLine - 1 of the x's, and the closing quote and
  // "next" are lost.
  const Case cases[] = {
      {"text and number", "\"a\",1", kMostFields, {"a", "1"}},
      {"comma inside quotes", "\"Smith, Jo\",4", kMostFields, {"Smith, Jo", "4"}},
      {"blanks around fields", "  \"x, y\" ,  plain  ,z", kMostFields, {"x, y", "plain", "z"}},
      {"empty quoted text", "\"\",\"b\"", kMostFields, {"", "b"}},
      {"empty field between commas", "a,,b", kMostFields, {"a", "", "b"}},
      {"comma at the end", "a,", kMostFields, {"a", ""}},
      {"text after the closing quote", "\"ab\"cd,e", kMostFields, {"ab", "e"}},
      {"no closing quote", "\"open, to the end", kMostFields, {"open, to the end"}},
      {"a quote inside a plain field", "ab\"c,d", kMostFields, {"ab\"c", "d"}},
      {"one plain field", "last", kMostFields, {"last"}},
      {"empty line", "", kMostFields, {""}},
      {"blank line", "   ", kMostFields, {""}},
      {"fields past the most", "1,2,3,4", 3, {"1", "2", "3"}},
      {"longer than a line", "\"" + kLongest + "\",next", kMostFields, {kLongest.substr(1)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitRecordFields(c.line, c.most_fields), c.fields) << c.name;
  }
}

TEST_F(FilesTest, FieldsAreReadAcrossCommasAndLineEnds) {
  struct Case {
    const char* bytes;
    std::vector<std::string> fields;
  };
  // Carriage return with line feed, line feed alone and carriage return alone each end a line, and
  // the pair counts once, or an extra field would turn up between "1" and "b". The end of the file
  // ends the last line too.
  const Case cases[] = {
      {"\"a\",1\r\n\"b\",2\r\n", {"a", "1", "b", "2"}},
      {"a\nb\n", {"a", "b"}},                    // bare LF
      {"a,\r\nb\r\n", {"a", "", "b"}},           // an empty last field before the line end
      {"\"open\r\nnext\r\n", {"open", "next"}},  // a missing closing quote ends at the line
      {"a\rb\r", {"a", "b"}},
      {"last", {"last"}},
  };
  for (const Case& c : cases) {
    Put("F.DAT", c.bytes);
    ASSERT_EQ(OpenFile(files_, 1, "F.DAT", FileMode::kInput), Condition::kNone);
    EXPECT_EQ(AllFields(), c.fields) << c.bytes;
    std::string line;
    // Reading on after the end is a condition of its own and does not look like a blank line.
    EXPECT_EQ(ReadLine(files_, 1, line), Condition::kInputPastEnd) << c.bytes;
    ASSERT_EQ(CloseAll(files_), Condition::kNone);
  }
}

// ReadLine hands over the line untouched: leading blanks, quotes and commas stay, as splitting is
// a separate step. The blank line in the middle counts as a line and must not be taken for the end
// of the file.
TEST_F(FilesTest, WholeLinesComeWithoutTheirLineEnds) {
  Put("L.DAT", "Epson LX-800\r\nNLQ,27,120\n  \"quoted\" , x\r\n\r\nlast");
  ASSERT_EQ(OpenFile(files_, 1, "L.DAT", FileMode::kInput), Condition::kNone);
  std::vector<std::string> lines;
  while (!EndOfFile(files_, 1)) {
    std::string line;
    ASSERT_EQ(ReadLine(files_, 1, line), Condition::kNone);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Epson LX-800", "NLQ,27,120", "  \"quoted\" , x", "",
                                             "last"}));
  std::string line;
  EXPECT_EQ(ReadLine(files_, 1, line), Condition::kInputPastEnd);
}

TEST_F(FilesTest, CharacterTwentySixEndsTheFile) {
  // The mark stands at the start of a line here, so the end is seen before another line begins,
  // and the record behind it is not read.
  Put("Z.DAT", "\"a\",1\r\n\x1a\"b\",2\r\n");
  ASSERT_EQ(OpenFile(files_, 1, "Z.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_EQ(AllFields(), (std::vector<std::string>{"a", "1"}));
  std::string text;
  EXPECT_EQ(ReadLine(files_, 1, text), Condition::kInputPastEnd);

  // Here the mark comes in the middle of a line: what stands before it is still given as a line,
  // and the end follows. The literal is in two pieces because \x takes in every hex digit after
  // it, and "cd" would become part of the number.
  Put("Z.DAT",
      "ab\x1a"
      "cd\r\n");
  ASSERT_EQ(OpenFile(files_, 1, "Z.DAT", FileMode::kInput), Condition::kNone);
  ASSERT_EQ(ReadLine(files_, 1, text), Condition::kNone);
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(EndOfFile(files_, 1));

  Put("E.DAT", "");
  ASSERT_EQ(OpenFile(files_, 1, "E.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_TRUE(EndOfFile(files_, 1));
}

// Enough records that the read-ahead is refilled many times.
TEST_F(FilesTest, PositionsSurviveRepositioning) {
  std::string bytes;
  std::vector<long> starts;
  const int kRecords = 1000;
  for (int k = 0; k < kRecords; ++k) {
    // Positions count from 1. Record 0 is "Format 0",-100 with its line end, 17 bytes, so record 1
    // starts at position 18.
    starts.push_back(static_cast<long>(bytes.size()) + 1);
    bytes += "\"Format " + std::to_string(k) + "\"," + std::to_string(k * 7 - 100) + "\r\n";
  }
  // Guards the data and not the code: with too few bytes everything might be read ahead in one go,
  // and positions would not be tested across a refill.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  Put("P.DAT", bytes);
  ASSERT_EQ(OpenFile(files_, 1, "P.DAT", FileMode::kInput), Condition::kNone);

  for (int k = 0; k < kRecords; ++k) {
    // The position has to be where the next line begins for the caller, not how far the file has
    // been read ahead.
    ASSERT_EQ(FilePosition(files_, 1), starts[k]) << k;
    std::string line;
    ASSERT_EQ(ReadLine(files_, 1, line), Condition::kNone);
  }
  EXPECT_TRUE(EndOfFile(files_, 1));

  // Jumps to the last record, backwards, to the first one, and to two neighbours, so what was read
  // ahead for the earlier place must not be served at the new one. Record 250, for example, has to
  // give 250 * 7 - 100 = 1650.
  for (int k : {999, 250, 0, 437, 438, 5}) {
    ASSERT_EQ(SeekFile(files_, 1, starts[k]), Condition::kNone);
    std::string line;
    ASSERT_EQ(ReadLine(files_, 1, line), Condition::kNone);
    EXPECT_EQ(
        SplitRecordFields(line, kMostFields),
        (std::vector<std::string>{"Format " + std::to_string(k), std::to_string(k * 7 - 100)}));
  }

  // Seeking past the end is allowed and shows up only when reading. Position 0 is refused, as the
  // first byte is number 1.
  ASSERT_EQ(SeekFile(files_, 1, static_cast<long>(bytes.size()) + 50), Condition::kNone);
  EXPECT_TRUE(EndOfFile(files_, 1));
  std::string line;
  EXPECT_EQ(ReadLine(files_, 1, line), Condition::kInputPastEnd);
  EXPECT_EQ(SeekFile(files_, 1, 0), Condition::kBadRecordNumber);
}

TEST_F(FilesTest, OutputReplacesAndAppendAddsOrCreates) {
  Put("A.DAT", "old\r\n");
  // Append puts the new line after the old bytes; output, further down, drops them. Append also
  // creates a file that is not there, and does so even if nothing is written.
  ASSERT_EQ(OpenFile(files_, 2, "A.DAT", FileMode::kAppend), Condition::kNone);
  ASSERT_EQ(WriteLine(files_, 2, "new"), Condition::kNone);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);
  EXPECT_EQ(Contents("A.DAT"), "old\r\nnew\r\n");

  ASSERT_EQ(OpenFile(files_, 2, "A.DAT", FileMode::kOutput), Condition::kNone);
  ASSERT_EQ(WriteLine(files_, 2, "only"), Condition::kNone);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);
  EXPECT_EQ(Contents("A.DAT"), "only\r\n");

  ASSERT_EQ(OpenFile(files_, 1, "NEW.DAT", FileMode::kAppend), Condition::kNone);
  ASSERT_EQ(CloseFile(files_, 1), Condition::kNone);
  ASSERT_TRUE(fs::exists(Path("NEW.DAT")));
  EXPECT_EQ(fs::file_size(Path("NEW.DAT")), 0u);
}

// Load or backup onto the same drive opens one file under two names.
TEST_F(FilesTest, WritingAFileOpenUnderAnotherNameFailsAndLeavesItAlone) {
  const std::string kData = "\"Keep\",1\r\n";
  Put("TLYPAD3.DAT", kData);
  // A hard link is a second name for the same file, with no path in common that would show it. The
  // clash can only be found by comparing the files themselves and not their names.
  ASSERT_EQ(link(Path("TLYPAD3.DAT").c_str(), Path("LINK.DAT").c_str()), 0);
  env_["TALLYPAD_DRIVE_A"] = dir_;
  // These reach one file through the default of drive C, through drive A set to the same folder,
  // through the hard link, and through the plain name.
  for (const char* name : {"C:TLYPAD3.DAT", "a:TLYPAD3.DAT", "LINK.DAT", "TLYPAD3.DAT"}) {
    for (FileMode mode : {FileMode::kOutput, FileMode::kAppend}) {
      SCOPED_TRACE(std::string(name) + (mode == FileMode::kOutput ? " output" : " append"));
      ASSERT_EQ(OpenFile(files_, 1, "TLYPAD3.DAT", FileMode::kInput), Condition::kNone);
      EXPECT_EQ(OpenFile(files_, 2, name, mode), Condition::kFileAlreadyOpen);
      // Output mode replaces the contents, so the refusal has to come before anything is cut off;
      // a check made after that would lose the data being read.
      EXPECT_EQ(Contents("TLYPAD3.DAT"), kData);
      EXPECT_EQ(WriteLine(files_, 2, "x"), Condition::kBadFileNumber);  // channel 2 stayed closed
      std::string line;
      EXPECT_EQ(ReadLine(files_, 1, line), Condition::kNone);
      EXPECT_EQ(line, "\"Keep\",1");
      ASSERT_EQ(CloseAll(files_), Condition::kNone);
    }
  }
  EXPECT_EQ(Contents("TLYPAD3.DAT"), kData);

  // Reading it twice is fine, and once the other channel is closed so is writing.
  ASSERT_EQ(OpenFile(files_, 1, "TLYPAD3.DAT", FileMode::kInput), Condition::kNone);
  EXPECT_EQ(OpenFile(files_, 2, "LINK.DAT", FileMode::kInput), Condition::kNone);
  ASSERT_EQ(CloseFile(files_, 1), Condition::kNone);
  // Channel 1 is free again, but channel 2 still reads the file through the link, and one reader
  // is enough to block writing.
  EXPECT_EQ(OpenFile(files_, 1, "C:TLYPAD3.DAT", FileMode::kOutput), Condition::kFileAlreadyOpen);
  ASSERT_EQ(CloseFile(files_, 2), Condition::kNone);
  EXPECT_EQ(OpenFile(files_, 1, "C:TLYPAD3.DAT", FileMode::kOutput), Condition::kNone);
  EXPECT_EQ(Contents("TLYPAD3.DAT"), "");
}

TEST_F(FilesTest, ReopeningAChannelClosesItsFileFirst) {
  Put("R.DAT", "abc\r\n");
  // One descriptor more than this is expected after the second open: the channel's first file must
  // have been closed, or the count would be two higher.
  const int before = OpenDescriptorCount();
  ASSERT_EQ(OpenFile(files_, 1, "R.DAT", FileMode::kInput), Condition::kNone);
  // The file on the channel itself does not count as open elsewhere.
  ASSERT_EQ(OpenFile(files_, 1, "R.DAT", FileMode::kAppend), Condition::kNone);
  EXPECT_EQ(OpenDescriptorCount(), before + 1);
  ASSERT_EQ(WriteLine(files_, 1, "def"), Condition::kNone);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);
  EXPECT_EQ(Contents("R.DAT"), "abc\r\ndef\r\n");
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(FilesTest, DriveLettersLeadToFolders) {
  fs::create_directory(Path("usb"));
  Put("plainfile", "");
  env_["TALLYPAD_DRIVE_A"] = Path("usb");
  // Taken from the current_dir of the Files object, not from the working directory of the process,
  // which the tests leave alone.
  env_["TALLYPAD_DRIVE_D"] = "usb";  // relative to the current directory
  env_["TALLYPAD_DRIVE_E"] = Path("missing");
  env_["TALLYPAD_DRIVE_F"] = Path("plainfile");
  env_["TALLYPAD_DRIVE_G"] = "";
  env_["TALLYPAD_DRIVE_H"] = Path("usb") + "/";
  struct Case {
    const char* name;
    Condition condition;
    std::string path;
  };
  // Three kinds of refusal are kept apart. A letter without a setting, such as B or I, is an
  // unavailable device; a setting that leads to no folder, as for E and F, is a disk that is not
  // ready; a malformed name is a bad file name. Names must be a single part without slash or
  // backslash and not a dot name, so they cannot lead out of the drive's folder. A drive is
  // exactly one letter, which rules out AB: and 1:.
  const Case cases[] = {
      {"TLYPAD3.DAT", Condition::kNone, Path("TLYPAD3.DAT")},
      {"c:TLYPAD3.DAT", Condition::kNone, Path("TLYPAD3.DAT")},
      {"A:TLYPAD3.DAT", Condition::kNone, Path("usb/TLYPAD3.DAT")},
      {"a:X", Condition::kNone, Path("usb/X")},
      {"D:X", Condition::kNone, Path("usb/X")},
      {"H:X", Condition::kNone, Path("usb/X")},
      {"B:X", Condition::kDeviceUnavailable, ""},
      {"G:X", Condition::kDeviceUnavailable, ""},
      {"I:X", Condition::kDeviceUnavailable, ""},
      {"E:X", Condition::kDiskNotReady, ""},
      {"F:X", Condition::kDiskNotReady, ""},
      {"A:../X", Condition::kBadFileName, ""},
      {"..", Condition::kBadFileName, ""},
      {"../X", Condition::kBadFileName, ""},
      {"usb/X", Condition::kBadFileName, ""},
      {"usb\\X", Condition::kBadFileName, ""},
      {"/etc/passwd", Condition::kBadFileName, ""},
      {"A:", Condition::kBadFileName, ""},
      {"", Condition::kBadFileName, ""},
      {".", Condition::kBadFileName, ""},
      {"AB:X", Condition::kBadFileName, ""},
      {"1:X", Condition::kBadFileName, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(ResolveFileName(files_.drives, c.name, path), c.condition) << c.name;
    if (c.condition == Condition::kNone) {
      // Compared as paths and not as strings, so that a doubled slash does not count. Drive H,
      // whose setting ends in a slash, may thus give either spelling.
      EXPECT_EQ(fs::path(path), fs::path(c.path)) << c.name;
    }
  }

  // Drive C stands for the current folder only as long as it has no setting. The same letter was
  // resolved above, so this also shows that the earlier answer is not kept.
  env_["TALLYPAD_DRIVE_C"] = Path("usb");
  std::string path;
  ASSERT_EQ(ResolveFileName(files_.drives, "C:X", path), Condition::kNone);
  EXPECT_EQ(fs::path(path), fs::path(Path("usb/X")));
}

TEST_F(FilesTest, OpenReportsDriveAndFileConditions) {
  fs::create_directory(Path("usb"));
  env_["TALLYPAD_DRIVE_A"] = Path("usb");
  env_["TALLYPAD_DRIVE_B"] = Path("gone");
  EXPECT_EQ(OpenFile(files_, 1, "NOFILE.DAT", FileMode::kInput), Condition::kFileNotFound);
  EXPECT_EQ(OpenFile(files_, 1, "A:NOFILE.DAT", FileMode::kInput), Condition::kFileNotFound);
  EXPECT_EQ(OpenFile(files_, 1, "B:TLYPAD3.DAT", FileMode::kOutput), Condition::kDiskNotReady);
  EXPECT_EQ(OpenFile(files_, 1, "E:TLYPAD3.DAT", FileMode::kOutput), Condition::kDeviceUnavailable);
  EXPECT_EQ(OpenFile(files_, 1, "A:../TLYPAD3.DAT", FileMode::kOutput), Condition::kBadFileName);
  // Had the ".." in the last name been followed, the file would have appeared here, one level
  // above the folder of drive A.
  EXPECT_FALSE(fs::exists(Path("TLYPAD3.DAT")));
  std::string line;
  // A failed open leaves the channel closed, so reading gives the same condition as on a channel
  // that was not opened at all.
  EXPECT_EQ(ReadLine(files_, 1, line), Condition::kBadFileNumber);

  ASSERT_EQ(OpenFile(files_, 2, "a:TLYPAD3.DAT", FileMode::kOutput), Condition::kNone);
  ASSERT_EQ(WriteLine(files_, 2, "on the stick"), Condition::kNone);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);
  std::ifstream in(Path("usb/TLYPAD3.DAT"), std::ios::binary);
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function.
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "on the stick\r\n");
}

TEST_F(FilesTest, ChannelsAndModesAreChecked) {
  Put("M.DAT", "a\r\n");
  std::string text;
  // Channels are numbered 1 and 2, so 0 and 3 are the nearest numbers outside. A valid channel
  // that is not open gives the same condition.
  EXPECT_EQ(OpenFile(files_, 0, "M.DAT", FileMode::kInput), Condition::kBadFileNumber);
  EXPECT_EQ(OpenFile(files_, 3, "M.DAT", FileMode::kInput), Condition::kBadFileNumber);
  EXPECT_EQ(ReadLine(files_, 2, text), Condition::kBadFileNumber);
  ASSERT_EQ(OpenFile(files_, 1, "M.DAT", FileMode::kInput), Condition::kNone);
  ASSERT_EQ(OpenFile(files_, 2, "O.DAT", FileMode::kOutput), Condition::kNone);
  // Both channels are open from here on, so the answers change from a bad number to a bad mode.
  // FilePosition has no condition to return and uses -1, which cannot be a real position because
  // those start at 1.
  EXPECT_EQ(WriteLine(files_, 1, "x"), Condition::kBadFileMode);
  EXPECT_EQ(ReadLine(files_, 2, text), Condition::kBadFileMode);
  EXPECT_EQ(SeekFile(files_, 2, 1), Condition::kBadFileMode);
  EXPECT_EQ(FilePosition(files_, 2), -1);
  EXPECT_EQ(Contents("M.DAT"), "a\r\n");
}

// Tests run as root, for whom permission bits protect nothing; sysfs refuses
// new files even to root. A full disk is a file size limit (below).
TEST_F(FilesTest, AWriteProtectedDiskGivesItsCondition) {
  if (!fs::is_directory("/sys/kernel")) GTEST_SKIP() << "needs /sys/kernel";
  // The folder has to come in through a drive setting, since a file name with a slash in it is
  // refused.
  env_["TALLYPAD_DRIVE_A"] = "/sys/kernel";
  EXPECT_EQ(OpenFile(files_, 2, "A:TLYPAD3.DAT", FileMode::kOutput),
            Condition::kDiskWriteProtected);
}

// Reading /proc/self/mem at offset 0 fails with EIO: a failing read must not
// look like the end of the file, or a bad disk would pass for an empty one.
TEST_F(FilesTest, AReadFailureIsReportedNotTakenForTheEnd) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem";
  env_["TALLYPAD_DRIVE_A"] = "/proc/self";
  ASSERT_EQ(OpenFile(files_, 1, "A:mem", FileMode::kInput), Condition::kNone);
  // EndOfFile returns only true or false and cannot report an error. It says false, so that the
  // caller goes on to ReadLine and gets the condition there.
  EXPECT_FALSE(EndOfFile(files_, 1));
  std::string text;
  EXPECT_EQ(ReadLine(files_, 1, text), Condition::kDeviceIoError);
  // The failed read has not moved the position, so the caller may try the same line again.
  EXPECT_EQ(FilePosition(files_, 1), 1);
}

// A file size limit makes the second line stop part way, as a disk filling up
// would; the part that did reach the file must be taken out again.
// A page with nothing mapped after it: reading its last bytes through
// /proc/self/mem succeeds, and the read that goes on past them fails.
TEST_F(FilesTest, AFailureInsideALineGivesBackWhatItRead) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem";
  const long page = sysconf(_SC_PAGESIZE);
  // Two pages are mapped and the second is given back, which leaves a gap right behind the first.
  // With a single page, something else might already be mapped next to it and the read would carry
  // on.
  void* mapped =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* first = static_cast<char*>(mapped);
  ASSERT_EQ(munmap(first + page, page), 0);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the line runs into the unmapped page
  std::memcpy(first + page - 4, " abc", 4);

  env_["TALLYPAD_DRIVE_A"] = "/proc/self";
  ASSERT_EQ(OpenFile(files_, 1, "A:mem", FileMode::kInput), Condition::kNone);
  // The offset in /proc/self/mem is the memory address, and positions are one higher than offsets.
  // With a page of 4096 bytes at address 8192, the last four bytes start at offset 12284, which is
  // position 12285.
  const long start = static_cast<long>(reinterpret_cast<uintptr_t>(first + page - 4)) + 1;
  ASSERT_EQ(SeekFile(files_, 1, start), Condition::kNone);
  std::string text;
  // The four bytes arrive but hold no line end, so ReadLine has to read on and fails there.
  // Afterwards the position must be back before the leading blank, or a second try would miss the
  // start of the line.
  EXPECT_EQ(ReadLine(files_, 1, text), Condition::kDeviceIoError);
  EXPECT_EQ(FilePosition(files_, 1), start);
  munmap(first, page);
}

// Runs in a child process: the size limit would outlive the test otherwise.
[[noreturn]] void WriteUnderSizeLimit(Files& files) {
  // By default this signal ends the process when the limit is passed. With it ignored, the write
  // returns an error that can be turned into a condition.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{12, 12};
  setrlimit(RLIMIT_FSIZE, &limit);
  if (OpenFile(files, 2, "S.DAT", FileMode::kOutput) != Condition::kNone) _exit(2);
  if (WriteRecord(files, 2, {"ab", 1L}) != Condition::kNone) _exit(3);          // 8 bytes
  if (WriteRecord(files, 2, {"cdefgh", 2L}) != Condition::kDiskFull) _exit(4);  // 12 more
  if (WriteLine(files, 2, "xy") != Condition::kNone) _exit(5);                  // 4 fit
  if (WriteLine(files, 2, "z") != Condition::kDiskFull) _exit(6);               // 3 more
  _exit(0);
}

// A file size limit makes the second line stop part way, as a disk filling up
// would; the part that did reach the file must be taken out again.
TEST_F(FilesTest, APartlyWrittenLineIsTakenBack) {
  // The child works on its own copy of files_, so channel 2 stays closed in the parent, but the
  // file it wrote is in the folder they share. It leaves without closing the channel, so what is
  // found there got to the file through the writes alone.
  EXPECT_EXIT(WriteUnderSizeLimit(files_), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Contents("S.DAT"), "\"ab\",1\r\nxy\r\n");
}

// What real failures of the system come to, as the error boxes see them.
TEST_F(FilesTest, SystemFailuresGiveTheirConditions) {
  fs::create_directory(Path("TLYPAD3.DAT"));  // a folder where the data file belongs
  struct Case {
    const char* name;
    std::function<Condition()> op;
    Condition condition;
  };
  // The system lets a folder be opened for reading, so that case needs a check of the file's type
  // and cannot rely on the open failing. A folder gives the write-protected condition in all three
  // modes, unlike the other kinds of non-files, which count as bad names.
  const Case cases[] = {
      {"missing file", [&] { return OpenFile(files_, 1, "NONE.DAT", FileMode::kInput); },
       Condition::kFileNotFound},
      {"folder read as a file",
       [&] { return OpenFile(files_, 1, "TLYPAD3.DAT", FileMode::kInput); },
       Condition::kDiskWriteProtected},
      {"folder written as a file",
       [&] { return OpenFile(files_, 2, "TLYPAD3.DAT", FileMode::kOutput); },
       Condition::kDiskWriteProtected},
      {"folder appended to", [&] { return OpenFile(files_, 2, "TLYPAD3.DAT", FileMode::kAppend); },
       Condition::kDiskWriteProtected},
      {"missing file deleted", [&] { return DeleteFile(files_, "NONE.DAT"); },
       Condition::kFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(), c.condition) << c.name;
  EXPECT_TRUE(fs::is_directory(Path("TLYPAD3.DAT")));
}

// Whatever a user puts where a file belongs: the open never waits on it, and
// nothing but a regular file is taken, whether or not a link leads there.
TEST_F(FilesTest, OnlyARegularFileOpens) {
  testing::IdleFifo fifo(Path("FIFO.DAT"));
  fs::create_symlink("/dev/zero", Path("ZERO.DAT"));
  fs::create_symlink("/dev/null", Path("NULL.DAT"));
  // This link points to itself, so following it comes to no file at all.
  fs::create_symlink(Path("LOOP.DAT"), Path("LOOP.DAT"));
  Put("REAL.DAT", "kept\r\n");
  fs::create_symlink(Path("REAL.DAT"), Path("LINK.DAT"));
  struct Case {
    const char* name;
    const char* file;
    Condition condition;
  };
  const Case cases[] = {
      {"fifo", "FIFO.DAT", Condition::kBadFileName},
      {"link to a device", "ZERO.DAT", Condition::kBadFileName},
      {"link to null", "NULL.DAT", Condition::kBadFileName},
      {"link loop", "LOOP.DAT", Condition::kBadFileName},
      {"link to a file", "LINK.DAT", Condition::kNone},
  };
  for (const Case& c : cases) {
    for (FileMode mode : {FileMode::kInput, FileMode::kAppend, FileMode::kOutput}) {
      SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(static_cast<int>(mode)));
      EXPECT_EQ(OpenFile(files_, 1, c.file, mode), c.condition);
      // Channel 1 is at index 0, and a negative descriptor means closed. A file that was opened
      // and then refused must not stay on the channel.
      const int fd = files_.channels[0].fd;
      EXPECT_EQ(fd >= 0, c.condition == Condition::kNone);
      // Once it is known to be a file, reads and writes wait as usual.
      if (fd >= 0) {
        // The flag keeps an open from waiting on a FIFO that has nobody at its other end. Left on,
        // it would also apply to later reads and writes.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      }
      ASSERT_EQ(CloseAll(files_), Condition::kNone);
    }
  }
  // The refused opens, output mode among them, must not have put a regular file in place of the
  // FIFO or the link.
  EXPECT_EQ(fs::status(Path("FIFO.DAT")).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::read_symlink(Path("ZERO.DAT")), "/dev/zero");
}

// A file of one endless line holds no more than the longest line a record
// can be; the rest of it is read and dropped.
TEST_F(FilesTest, ALineLongerThanAnyRecordIsCutAndTheNextOneReads) {
  const std::string kHuge(10'000'000, 'x');
  const std::string kLongest(kLongestLine, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::string first;
  };
  // The second case is one byte too long and the third fits exactly, which pins the limit from
  // both sides. In the second, the "y" must vanish and not turn up as a line of its own.
  const Case cases[] = {
      {"line", kHuge + "\r\nnext\r\n", kLongest},
      {"line just longer", kLongest + "y\r\nnext\r\n", kLongest},
      {"line at the limit", kLongest + "\r\nnext\r\n", kLongest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("LONG.DAT", c.bytes);
    ASSERT_EQ(OpenFile(files_, 1, "LONG.DAT", FileMode::kInput), Condition::kNone);
    std::string first;
    std::string next;
    ASSERT_EQ(ReadLine(files_, 1, first), Condition::kNone);
    EXPECT_EQ(first.size(), c.first.size());
    EXPECT_EQ(first, c.first);
    // The part beyond the limit must not pile up in the channel's buffer while the rest of the ten
    // million bytes is read past.
    EXPECT_LE(files_.channels[0].buffer.size(), kLongestLine);
    ASSERT_EQ(ReadLine(files_, 1, next), Condition::kNone);
    EXPECT_EQ(next, "next");
    EXPECT_TRUE(EndOfFile(files_, 1));
    ASSERT_EQ(CloseAll(files_), Condition::kNone);
  }
}

TEST_F(FilesTest, RenameAndDelete) {
  Put("TEMP.DAT", "new\r\n");
  Put("TLYPAD3.DAT", "old\r\n");
  // The system's own rename would replace the target without a word, so the refusal has to come
  // from a check made beforehand. Replacing a file thus takes two calls, deleting the old one and
  // then renaming, as done further down.
  EXPECT_EQ(RenameFile(files_, "TEMP.DAT", "TLYPAD3.DAT"), Condition::kFileAlreadyExists);
  EXPECT_EQ(Contents("TEMP.DAT"), "new\r\n");
  EXPECT_EQ(Contents("TLYPAD3.DAT"), "old\r\n");

  ASSERT_EQ(OpenFile(files_, 1, "TLYPAD3.DAT", FileMode::kInput), Condition::kNone);
  // The system would permit both on an open file. Here a channel that is merely reading is enough
  // to refuse them.
  EXPECT_EQ(DeleteFile(files_, "TLYPAD3.DAT"), Condition::kFileAlreadyOpen);
  EXPECT_EQ(RenameFile(files_, "TLYPAD3.DAT", "OTHER.DAT"), Condition::kFileAlreadyOpen);
  ASSERT_EQ(CloseAll(files_), Condition::kNone);

  EXPECT_EQ(DeleteFile(files_, "TLYPAD3.DAT"), Condition::kNone);
  EXPECT_FALSE(fs::exists(Path("TLYPAD3.DAT")));
  EXPECT_EQ(DeleteFile(files_, "TLYPAD3.DAT"), Condition::kFileNotFound);
  EXPECT_EQ(RenameFile(files_, "TEMP.DAT", "TLYPAD3.DAT"), Condition::kNone);
  EXPECT_FALSE(fs::exists(Path("TEMP.DAT")));
  EXPECT_EQ(Contents("TLYPAD3.DAT"), "new\r\n");
  EXPECT_EQ(RenameFile(files_, "TEMP.DAT", "X.DAT"), Condition::kFileNotFound);
  // The new name has to pass the same rules as any other file name.
  EXPECT_EQ(RenameFile(files_, "TLYPAD3.DAT", "../X.DAT"), Condition::kBadFileName);
}

TEST_F(FilesTest, InjectedWriteFaultsLeaveNothingBehindAndRetryWorks) {
  ASSERT_EQ(OpenFile(files_, 2, "W.DAT", FileMode::kOutput), Condition::kNone);
  // Lets the first write through and makes the next two fail, whether they are records or plain
  // lines. The write after those is the fourth and succeeds.
  files_.faults.push_back({FileOp::kWrite, 2, Condition::kDiskFull, 2});
  ASSERT_EQ(WriteRecord(files_, 2, {"one", 1L}), Condition::kNone);
  EXPECT_EQ(WriteRecord(files_, 2, {"two", 2L}), Condition::kDiskFull);
  EXPECT_EQ(WriteLine(files_, 2, "three"), Condition::kDiskFull);
  // Read while the channel is still open: the first record has already reached the file, and the
  // two failed writes left no part of theirs.
  EXPECT_EQ(Contents("W.DAT"), "\"one\",1\r\n");
  EXPECT_EQ(WriteRecord(files_, 2, {"two", 2L}), Condition::kNone);
  EXPECT_EQ(Contents("W.DAT"), "\"one\",1\r\n\"two\",2\r\n");
}

// An injected fault on each kind of operation: the call fails with the
// condition, changes nothing, and the same call made again goes through.
TEST_F(FilesTest, InjectedFaultChangesNothingAndTheRetryWorks) {
  struct Case {
    const char* name;
    FileOp op;
    std::function<void()> prepare;
    std::function<Condition()> run;
    std::function<std::string()> state;  // what the failed call must leave as it was
  };
  // An ASSERT in here leaves only the lambda, not the test; the comparisons in the loop below then
  // fail as well.
  auto open_for_reading = [&] {
    Put("R.DAT", "\"a\",\"b\"\r\nline two\r\n");
    ASSERT_EQ(OpenFile(files_, 1, "R.DAT", FileMode::kInput), Condition::kNone);
  };
  auto open_for_writing = [&] {
    Put("W.DAT", "\"one\",1\r\n");
    ASSERT_EQ(OpenFile(files_, 2, "W.DAT", FileMode::kAppend), Condition::kNone);
  };
  // Goes from 1 to 10 when the first line is read: two quoted letters, a comma and the line end
  // make 9 bytes.
  auto position = [&] { return std::to_string(FilePosition(files_, 1)); };
  auto written = [&] { return Contents("W.DAT"); };
  // One digit for D.DAT and one for N.DAT. A delete takes "10" to "00", a rename takes it to "01".
  auto names = [&] {
    return std::to_string(fs::exists(Path("D.DAT"))) + std::to_string(fs::exists(Path("N.DAT")));
  };
  std::string text;
  const Case cases[] = {
      {"open for output does not truncate", FileOp::kOpen, [&] { Put("D.DAT", "keep\r\n"); },
       [&] { return OpenFile(files_, 2, "D.DAT", FileMode::kOutput); },
       [&] { return Contents("D.DAT") + std::to_string(files_.channels[1].fd >= 0); }},
      {"line", FileOp::kRead, open_for_reading, [&] { return ReadLine(files_, 1, text); },
       position},
      {"record", FileOp::kWrite, open_for_writing,
       [&] {
         return WriteRecord(files_, 2, {"two", 2L});
       },
       written},
      {"whole line", FileOp::kWrite, open_for_writing,
       [&] { return WriteLine(files_, 2, "three"); }, written},
      {"close", FileOp::kClose, open_for_reading, [&] { return CloseFile(files_, 1); },
       [&] { return std::to_string(files_.channels[0].fd >= 0); }},
      {"delete", FileOp::kDelete, [&] { Put("D.DAT", "old\r\n"); },
       [&] { return DeleteFile(files_, "D.DAT"); }, names},
      {"rename", FileOp::kRename, [&] { Put("D.DAT", "new\r\n"); },
       [&] { return RenameFile(files_, "D.DAT", "N.DAT"); }, names},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const std::string before = c.state();
    // Set only after the case is prepared, so that counting starts with the call under test. It
    // hits the first such operation, once, and the second run finds it used up.
    files_.faults = {{c.op, 1, Condition::kDiskNotReady, 1}};
    EXPECT_EQ(c.run(), Condition::kDiskNotReady);
    EXPECT_EQ(c.state(), before);
    EXPECT_EQ(c.run(), Condition::kNone);
    // The retry has to change the state; if it did not, the comparison above would have proved
    // nothing about the failed call.
    EXPECT_NE(c.state(), before);
    files_.faults.clear();
    ASSERT_EQ(CloseAll(files_), Condition::kNone);
    // The next case must start without these names, since a leftover would change what its state
    // function returns. Removing a file that is not there does no harm.
    fs::remove(Path("D.DAT"));
    fs::remove(Path("N.DAT"));
  }
}

TEST_F(FilesTest, EveryOpenFileIsClosedOnTheWayOut) {
  Put("A.DAT", "a\r\n");
  const int before = OpenDescriptorCount();
  {
    // Lives only in this block, with both channels left open on purpose: its destructor has to
    // close them, as the count after the block shows.
    Files files;
    UseFolder(files);
    ASSERT_EQ(OpenFile(files, 1, "A.DAT", FileMode::kInput), Condition::kNone);
    ASSERT_EQ(OpenFile(files, 2, "B.DAT", FileMode::kOutput), Condition::kNone);
    ASSERT_EQ(OpenDescriptorCount(), before + 2);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);

  ASSERT_EQ(OpenFile(files_, 1, "A.DAT", FileMode::kInput), Condition::kNone);
  ASSERT_EQ(OpenFile(files_, 2, "B.DAT", FileMode::kAppend), Condition::kNone);
  EXPECT_EQ(CloseAll(files_), Condition::kNone);
  EXPECT_EQ(OpenDescriptorCount(), before);
  // A closed channel counts as being at its end, so a loop that reads until EndOfFile stops
  // instead of running on.
  EXPECT_TRUE(EndOfFile(files_, 1));
  EXPECT_EQ(WriteLine(files_, 2, "x"), Condition::kBadFileNumber);
  EXPECT_EQ(CloseFile(files_, 1), Condition::kNone);  // closing a closed channel is harmless
}

}  // namespace
}  // namespace tally
