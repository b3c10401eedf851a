/*
 * Checks the saved-format records at three levels: one record through a file channel, one line
 * through the parser alone, and whole-file searches, counts and rewrites. Tests built on
 * FormatsTest lay down raw bytes with Put, let the program's own file calls act on them, and
 * compare the raw bytes or the records that come back. Two tables of cases feed the write-and-read
 * test and the malformed-line test. NewRun destroys the harness that h() returned before, so a
 * reference to it or to its files must not be kept across that call.
 */
#include "formats/format_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/formats_fixture.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Harness;
using testing::Line;
using testing::TensFormat;
using testing::TensLine;

// The line holds the whole expected file, CR LF included, because the test compares it with the
// file's full contents.
struct RecordCase {
  const char* name;
  WorksheetFormat format;
  std::string line;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in a failure instead
// of a dump of the struct's bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordLineTest : public FormatsTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordLineTest, IsWrittenByteForByteAndReadsBackTheSame) {
  const RecordCase& c = GetParam();
  Files& files = h().con.files;
  ASSERT_EQ(OpenFile(files, 2, "TLYPAD3.DAT", FileMode::kOutput), Condition::kNone);
  ASSERT_EQ(WriteFormatRecord(files, 2, c.format), Condition::kNone);
  // Closing comes before the comparison, which opens the file separately and must see it finished,
  // and before the same file is opened for input on channel 1.
  ASSERT_EQ(CloseAll(files), Condition::kNone);
  EXPECT_EQ(Contents(), c.line);

  WorksheetFormat read;
  ASSERT_EQ(OpenFile(files, 1, "TLYPAD3.DAT", FileMode::kInput), Condition::kNone);
  ASSERT_EQ(ReadFormatRecord(files, 1, read), Condition::kNone);
  EXPECT_EQ(read, c.format);
  // A second read has to hit the end: the first took the line with its CR LF and left no empty
  // record behind.
  EXPECT_EQ(ReadFormatRecord(files, 1, read), Condition::kInputPastEnd);
}

// WorksheetFormat keeps minimums and maximums in separate arrays by row, while Line takes them as
// min, max pairs. The division row minimums 1 and 1000 with maximums 9 and 9999 are therefore
// given as 1, 9, 1000, 9999, and the unused third row becomes two empty quoted fields.
INSTANTIATE_TEST_SUITE_P(
    Formats, RecordLineTest,
    ::testing::Values(
        RecordCase{
            "TwoDigitSubtraction", TensFormat("Tens"),
            "\"Tens\",\"Subtraction\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n"},
        RecordCase{"NameWithAComma", TensFormat("Smith, Jo"), TensLine("Smith, Jo")},
        RecordCase{"LowerCaseNameKept", TensFormat("tens (week 2)"), TensLine("tens (week 2)")},
        RecordCase{
            "Division",
            {.name = "Long division",
             .problem_type = ProblemType::kDivision,
             .nh = 3,
             .nv = 10,
             .top_digits = 1,
             .bottom_digits = 4,
             .dt = 2,
             .db = 3,
             .min_text = {"1", "1000", ""},
             .max_text = {"9", "9999", ""}},
            Line("Long division", "Division", 3, 10, 1, 0, 4, 2, 3, {"1", "9", "1000", "9999"})}),
    [](const auto& info) { return std::string(info.param.name); });

// The fields checked are spread along the line: dt is the eighth and the last maximum the
// fifteenth, so a line cut short or with a field too many shows up in them.
struct ParseCase {
  const char* name;
  std::string line;
  std::string format_name;
  std::string type;
  int nh;
  int dt;
  std::string last_max;  // MaxText of row 3
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class MalformedLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MalformedLineTest, ReadsWhatItCanAndNeverMore) {
  const ParseCase& c = GetParam();
  const WorksheetFormat f = ParseFormatRecord(c.line);
  EXPECT_EQ(f.name, c.format_name);
  // Compared as a word, not as a problem type, so that an unknown type can be told from a known
  // one, down to its trailing blank.
  EXPECT_EQ(RecordTypeWord(f), c.type);
  EXPECT_EQ(f.nh, c.nh);
  EXPECT_EQ(f.dt, c.dt);
  EXPECT_EQ(f.max_text[2], c.last_max);
}

// A missing or unreadable number gives 0, and one out of range stops at the 16-bit limits: 99999
// reads as 32767 and -99999 as -32768. In the overlong line the opening quote takes one of the
// kLongestLine bytes kept, so the name has one letter fewer and the type after it is lost.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLineTest,
    ::testing::Values(
        ParseCase{"TooFewFields", "\"Short\",\"Addition\",3", "Short", "Addition", 3, 0, ""},
        ParseCase{"NotANumber", "\"Bad\",\"Addition\",x,5,2,0,2,oops,0", "Bad", "Addition", 0, 0,
                  ""},
        ParseCase{"OutOfRange", "\"Big\",\"Addition\",99999,5,2,0,2,-99999,0", "Big", "Addition",
                  32767, -32768, ""},
        ParseCase{"ExtraFields",
                  "\"X\",\"Addition\",3,3,1,1,1,1,0,\"0\",\"9\",\"0\",\"9\",\"0\",\"9\",\"extra\"",
                  "X", "Addition", 3, 1, "9"},
        ParseCase{"OtherSpacing", "  \"Y\" , \"Division\",  4 ,5", "Y", "Division", 4, 0, ""},
        ParseCase{"QuotedOrPaddedNumbers", "\"Q\",\"Addition\",\"4\",5,2,0,2,  1 ,0", "Q",
                  "Addition", 4, 1, ""},
        ParseCase{"UnknownTypeKeepsItsWord", "\"F\",\"addition \",3", "F", "addition ", 3, 0, ""},
        ParseCase{"NoQuotes", "plain words", "plain words", "", 0, 0, ""},
        ParseCase{"UnclosedQuote", "\"open, to the end", "open, to the end", "", 0, 0, ""},
        // Read only as far as the file reader keeps of a line.
        ParseCase{"LongerThanAnyRecord",
                  "\"" + std::string(kLongestLine + 10, 'L') + "\",\"Addition\",3",
                  std::string(kLongestLine - 1, 'L'), "", 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatsTest, FindFormatComparesTrimmedNamesWithCaseCounting) {
  Put(TensLine("Tens") + TensLine("  Twos  ") + TensLine("smith, jo"));
  struct Case {
    const char* name;
    const char* sought;
    FormatSearch search;
  };
  const Case cases[] = {
      {"exact", "Tens", FormatSearch::kFound},
      {"other case", "tens", FormatSearch::kAbsent},
      {"stored with blanks", "Twos", FormatSearch::kFound},
      {"comma and lower case", "smith, jo", FormatSearch::kFound},
      {"absent", "Fives", FormatSearch::kAbsent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty if the search never assigns it, and an empty optional equals neither expected
    // result.
    std::optional<FormatSearch> search;
    ASSERT_TRUE(NewRun().Run([&](Context& ctx) { search = FindFormat(ctx, c.sought); }));
    EXPECT_EQ(search, c.search);
    // Whether the name was found or not, the first channel must hold no open file after the run.
    EXPECT_EQ(h().con.files.channels[0].fd, -1);
  }
}

// A line far longer than any record is one malformed record, read as far as
// a line is kept, and the records after it read as usual.
TEST_F(FormatsTest, AnEndlessLineIsOneMalformedRecordBetweenTheOthers) {
  Put(TensLine("A") + "\"" + std::string(10'000'000, 'L') + "\",\"Addition\",3\r\n" +
      TensLine("B"));
  // An ASSERT that fails in here returns from the lambda alone; the failure is still recorded
  // against the test.
  ASSERT_TRUE(h().Run([](Context& ctx) {
    Files& files = ctx.con.files;
    ASSERT_EQ(OpenFile(files, 1, kFormatFileName, FileMode::kInput), Condition::kNone);
    const std::optional<long> count = CountFormats(ctx, ErrorBoxSet::kFormatSet, 1);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 3);
    // Counting has read on through the file, so the channel goes back to its first byte, position
    // 1, before the records are read.
    ASSERT_EQ(SeekFile(files, 1, 1), Condition::kNone);
    std::vector<WorksheetFormat> records(3);
    for (WorksheetFormat& record : records)
      ASSERT_EQ(ReadFormatRecord(files, 1, record), Condition::kNone);
    EXPECT_EQ(records[0].name, "A");
    EXPECT_EQ(records[1].name, std::string(kLongestLine - 1, 'L'));
    EXPECT_EQ(RecordTypeWord(records[1]), "");
    // A full match shows that the reader skipped the unkept rest of the long line instead of
    // taking it for further records.
    EXPECT_EQ(records[2], TensFormat("B"));
  }));
}

// Records read one after another into one record: each reads as it does on
// its own, nothing left of the one before.
TEST_F(FormatsTest, ARecordReadOverAnotherKeepsNothingOfIt) {
  // The order matters: a full record with an unknown type comes before one that stops after nh, so
  // any range, digit count or type word not reset would show in the second.
  const std::string lines[] = {
      "\"Fractions first\",\"Fractions\",4,5,2,1,2,1,3,\"10\",\"99\",\"1\",\"9\",\"10\",\"99\"",
      "\"S\",\"Addition\",3",
      Line("Long division", "Division", 3, 10, 1, 0, 4, 2, 3, {"1", "9", "1000", "9999"}),
      "\"Unknown again\",\"Fractions\"",
  };
  std::string file;
  // Line already ends its text with CR LF, the literals do not; a second CR LF would put a blank
  // line in the file.
  for (const std::string& line : lines) file += line.ends_with("\r\n") ? line : line + "\r\n";
  Put(file);
  Files& files = h().con.files;
  ASSERT_EQ(OpenFile(files, 1, kFormatFileName, FileMode::kInput), Condition::kNone);
  WorksheetFormat read;
  for (const std::string& line : lines) {
    ASSERT_EQ(ReadFormatRecord(files, 1, read), Condition::kNone) << line;
    // The expected record is parsed into a fresh object. Where the line has no CR, find returns
    // npos and substr takes the whole line.
    EXPECT_EQ(read, ParseFormatRecord(line.substr(0, line.find('\r')))) << line;
  }
  EXPECT_EQ(ReadFormatRecord(files, 1, read), Condition::kInputPastEnd);
  ASSERT_EQ(CloseAll(files), Condition::kNone);
}

// Leaves out the second record and renames the first: the content a rewrite
// of the three-record file below must give.
std::optional<WorksheetFormat> DropSecondRenameFirst(long place, const WorksheetFormat& record) {
  // Places count from 0 and an empty result drops the record: A, B, C becomes First, C.
  if (place == 1) return std::nullopt;
  WorksheetFormat kept = record;
  if (place == 0) kept.name = "First";
  return kept;
}

TEST_F(FormatsTest, RewriteCopiesEveryRecordThroughTheEditInOrder) {
  // A is place 0 and is dropped by the edit. The two lines that are no proper records come back in
  // the full 15-field form, with their text as the name, zeros for the numbers and empty ranges.
  Put(TensLine("A") + "\r\nnot a record at all\r\n" + TensLine("C") + "\x01\xff stray\r\n");
  ASSERT_TRUE(h().Run([&](Context& ctx) {
    EXPECT_TRUE(RewriteFormatRecords(ctx, [](long place, const WorksheetFormat& r) {
      return place == 0 ? std::nullopt : std::optional<WorksheetFormat>(r);
    }));
  }));
  // Blank lines are no records; every line that reads as one is kept.
  EXPECT_EQ(Contents(), Line("not a record at all", "", 0, 0, 0, 0, 0, 0, 0, {}) + TensLine("C") +
                            Line("\x01\xff stray", "", 0, 0, 0, 0, 0, 0, 0, {}));
  EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
}

// A failure injected at each file statement of a rewrite, left with Esc,
// leaves the data file as it was; past the replacement it is the new one.
TEST_F(FormatsTest, RewriteLeftAtAnyStatementLeavesTheFileWhole) {
  const std::string old_content = TensLine("A") + TensLine("B") + TensLine("C");
  const std::string new_content = TensLine("First") + TensLine("C");
  for (FileOp op :
       {FileOp::kOpen, FileOp::kRead, FileOp::kWrite, FileOp::kClose, FileOp::kRename}) {
    // A first run counts the statements of the kind.
    Put(old_content);
    // The fault is set at a statement number the run never reaches, so it counts the statements
    // without failing one.
    NewRun().con.files.faults.push_back({op, 1'000'000, Condition::kDiskFull, 1});
    ASSERT_TRUE(h().Run([](Context& ctx) { RewriteFormatRecords(ctx, DropSecondRenameFirst); }));
    ASSERT_EQ(Contents(), new_content);
    const int statements = h().con.files.faults[0].seen;
    // With a count of 0 the loop below would pass without testing anything.
    ASSERT_GT(statements, 0);
    for (int nth = 1; nth <= statements; ++nth) {
      SCOPED_TRACE("fault at statement " + std::to_string(nth) + " of kind " +
                   std::to_string(static_cast<int>(op)));
      // Same content and a fresh harness each time, so the nth statement is the same one the first
      // run counted.
      Put(old_content);
      Harness& run = NewRun();
      run.con.files.faults.push_back({op, nth, Condition::kDiskFull, 1'000});
      run.keys.Press("Esc").Press("Esc");
      // Starts as true so that a rewrite which never returns a result fails the check wherever
      // false is expected.
      bool done = true;
      ASSERT_TRUE(
          run.Run([&](Context& ctx) { done = RewriteFormatRecords(ctx, DropSecondRenameFirst); }));
      // Only the closing of all files comes after the new file is in place.
      const bool after_replacement = op == FileOp::kClose && nth == statements;
      // If the first run counted three closes, say, faults at the first two must give false and
      // the old records, and a fault at the third true and the new ones.
      EXPECT_EQ(done, after_replacement);
      if (after_replacement) {
        EXPECT_EQ(Contents(), new_content);
      } else {
        EXPECT_EQ(Contents(), old_content);
      }
      EXPECT_EQ(ScratchLeft(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace tally
