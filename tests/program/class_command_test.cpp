// --print NAME --class FILE: a sheet for every pupil, the answer sheets apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "console/files/files.hpp"
#include "console/printer/printer.hpp"
#include "printing/job_text.hpp"
#include "program/command_line.hpp"
#include "support/pdf_info.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::JobLines;

// A subtraction and a division: the two types whose problems are redrawn.
const std::string kFormats =
    "\"Take away\",\"Subtraction\",5,4,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n"
    "\"Share\",\"Division\",3,4,1,0,3,1,1,\"2\",\"9\",\"100\",\"999\",\"\",\"\"\r\n";

// Blanks, CR LF, a byte-order mark, empty lines, letters past ASCII, a
// control byte and a name longer than the page's field.
const std::string kClass =
    "\xEF\xBB\xBF  Ann Lee \t\r\n\r\nZo\xC3\xAB \xC3\x9Cnal\r\n\n"
    "Bo\x1b[2J\nAlexandra Konstantinopoulou-Smith\n";
// The names as the pages show them: in the page's code page, cut to the field.
const std::vector<std::string> kShown = {"Ann Lee", "Zo\x89 \x9Anal", "Bo?[2J",
                                         "Alexandra Konstantin"};
const std::vector<std::string> kSaid = {"Ann Lee", "Zo\xC3\xAB \xC3\x9Cnal", "Bo?[2J",
                                        "Alexandra Konstantinopoulou-Smith"};

struct Printed {
  int status;
  std::string out;
  std::string err;
};

class ClassCommandTest : public ::testing::Test {
 protected:
  ClassCommandTest() {
    fs::create_directories(cur);
    fs::create_directories(paper);
    files.drives.current_dir = cur.string();
    std::ofstream(cur / "TLYPAD3.DAT", std::ios::binary) << kFormats;
    std::ofstream(class_list, std::ios::binary) << kClass;
  }

  Printed Print(std::vector<std::string_view> words, Printer printer) {
    std::ostringstream out, err;
    CommandLineSetup setup{files, std::move(printer), clock, out, err};
    setup.seed_wait = std::chrono::milliseconds(0);
    words.insert(words.begin(), "--print");
    const int status = RunCommandLine(words, setup);
    return {status, out.str(), err.str()};
  }
  Printed Print(const std::vector<std::string_view>& words) {
    return Print(words, MakePrinter(raw.string(), "", clock));
  }
  std::string PrintedBytes() const {
    std::ifstream in(raw, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::TempDir root{"tally-class"};
  fs::path cur = root.path() / "cur";
  fs::path paper = root.path() / "paper";
  fs::path raw = paper / "job.prn";
  std::string class_list = (root.path() / "class.txt").string();
  Files files;
  FakeClock clock;
};

// The codes "sheet CODE  NAME" gives, in order.
std::vector<std::string> Codes(const std::string& err, const std::vector<std::string>& names) {
  std::vector<std::string> codes;
  std::istringstream lines(err);
  std::string line;
  for (const std::string& name : names) {
    if (!std::getline(lines, line)) break;
    const std::smatch found = [&] {
      std::smatch m;
      std::regex_match(line, m, std::regex("sheet ([0-9A-Z]+)  (.*)"));
      return m;
    }();
    if (found.empty() || found[2] != name) break;
    codes.push_back(found[1]);
  }
  return codes;
}

// The problems of a page: its lines after the header.
std::string Problems(const std::vector<std::string>& lines, std::size_t first) {
  std::string text;
  for (std::size_t i = first + kWorksheetHeaderLines; i < first + kPageLines; ++i) {
    text += lines[i] + "\n";
  }
  return text;
}

TEST_F(ClassCommandTest, EveryPupilHasPagesOfTheirOwnWithTheirNameAndACodeThatPrintsThemAgain) {
  struct Case {
    const char* format;
    const char* option;  // a practice option, or nullptr
  };
  const Case cases[] = {
      {"Take away", nullptr},   {"Share", nullptr},          {"Take away", "--no-carry"},
      {"Take away", "--carry"}, {"Take away", "--distinct"}, {"Share", "--exact"},
      {"Share", "--distinct"},
  };
  for (const Case& c : cases) {
    const char* format = c.format;
    SCOPED_TRACE(std::string(format) + " " + (c.option ? c.option : "plain"));
    fs::remove(raw);
    std::vector<std::string_view> words = {format, "--class",   class_list, "--pages",
                                           "3",    "--answers", "1"};
    if (c.option) words.emplace_back(c.option);
    const Printed run = Print(words);
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> codes = Codes(run.err, kSaid);
    ASSERT_EQ(codes.size(), kSaid.size()) << run.err;
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    // A code that names its rules is one character longer than a plain one.
    for (const std::string& code : codes) EXPECT_EQ(code.size(), c.option ? 15u : 14u) << code;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), static_cast<long>(kSaid.size()));

    const std::string printed = PrintedBytes();
    const std::vector<std::string> lines = JobLines(printed);
    std::set<std::string> pages_seen;
    std::size_t at = 0;
    for (std::size_t pupil = 0; pupil < kShown.size(); ++pupil) {
      for (int page = 0; page < 3; ++page, at += kPageLines) {
        ASSERT_LE(at + kPageLines, lines.size());
        // The pupil's name, and no other, in the name field of the page tag's line.
        EXPECT_NE(lines[at + 2].find("Name " + kShown[pupil]), std::string::npos) << lines[at + 2];
        EXPECT_LE(lines[at + 2].size(), 80u);
        EXPECT_NE(lines[at + 1].find("Sheet " + codes[pupil]), std::string::npos);
        EXPECT_TRUE(pages_seen.insert(Problems(lines, at)).second)
            << "pupil " << pupil << " page " << page + 1 << " repeats another page";
      }
    }
    // The answer sheets follow, in the same order, each headed with its pupil.
    std::size_t worksheets_end = 0;
    for (std::size_t i = 0; i < at; ++i) worksheets_end += lines[i].size() + 2;
    std::size_t from = 0;
    for (const std::string& shown : kShown) {
      for (int page = 1; page <= 3; ++page) {
        const std::size_t block = printed.find("ANSWER SHEET", from);
        ASSERT_NE(block, std::string::npos);
        const std::string heading = printed.substr(block, printed.find('\r', block) - block);
        EXPECT_TRUE(heading.ends_with(shown)) << heading;
        EXPECT_GE(block, worksheets_end);
        from = block + 1;
      }
    }
    EXPECT_EQ(printed.find("ANSWER SHEET", from), std::string::npos);

    // Each pupil's code gives that pupil's problems and answers again.
    for (std::size_t pupil = 0; pupil < codes.size(); ++pupil) {
      fs::remove(raw);
      const Printed again = Print({format, "--sheet", codes[pupil], "--answers", "1", "--header"});
      ASSERT_EQ(again.status, kExitDone) << again.err;
      const std::vector<std::string> reprint = JobLines(PrintedBytes());
      ASSERT_GE(reprint.size(), 3u * kPageLines);
      for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(Problems(reprint, page * kPageLines),
                  Problems(lines, (pupil * 3 + page) * kPageLines))
            << "pupil " << pupil << " page " << page + 1;
      }
    }
  }
}

TEST_F(ClassCommandTest, APdfFolderGetsTheWorksheetsAndTheKeysInTwoFilesTitledForTheJob) {
  const Printed run = Print({"Share", "--class", class_list, "--pages", "2", "--answers", "1"},
                            MakePrinter("pdf:" + paper.string(), "", clock));
  ASSERT_EQ(run.status, kExitDone) << run.err;
  const std::string sheets = (paper / "TALLYPAD-2026-12-20-090500.pdf").string();
  const std::string keys = (paper / "TALLYPAD-2026-12-20-090500-keys.pdf").string();
  EXPECT_EQ(run.out, sheets + "\n" + keys + "\n");
  EXPECT_EQ(testing::PdfInfoField(sheets, "Title"), "TALLY-PAD worksheets: Share");
  EXPECT_EQ(testing::PdfInfoField(keys, "Title"), "TALLY-PAD answer sheets: Share");
  EXPECT_EQ(testing::PdfInfoField(sheets, "Pages"), std::to_string(kShown.size() * 2));
  auto text_of = [](const std::string& pdf) {
    std::string all;
    for (const testing::PdfSheet& sheet : testing::PdfWords(pdf)) {
      for (const testing::PdfWord& word : sheet.words) all += word.text + " ";
    }
    return all;
  };
  const std::string sheet_text = text_of(sheets);
  const std::string key_text = text_of(keys);
  EXPECT_EQ(sheet_text.find("ANSWER"), std::string::npos);
  EXPECT_NE(sheet_text.find("Zo\xC3\xAB"), std::string::npos);  // as written, in the PDF
  EXPECT_EQ(key_text.find("Name"), std::string::npos);
  EXPECT_NE(key_text.find("ANSWER"), std::string::npos);
}

TEST_F(ClassCommandTest, KeysThatFailAfterTheWorksheetsLeaveTheWorksheetsAndSaySo) {
  const std::vector<std::string_view> words = {"Share", "--class", class_list, "--answers", "1"};
  const fs::path sheets = paper / "TALLYPAD-2026-12-20-090500.pdf";
  auto fail_at = [&](int nth) {
    fs::remove_all(paper);
    fs::create_directories(paper);
    Printer printer = MakePrinter("pdf:" + paper.string(), "", clock);
    printer.faults.push_back({.nth = nth, .condition = Condition::kPrinterFault});
    return Print(words, std::move(printer));
  };
  // The first printer operation past the worksheets' job: the first at which
  // a failure leaves the worksheets made.
  int high = 1;
  for (fail_at(high); !fs::exists(sheets); fail_at(high)) {
    high *= 2;
    ASSERT_LT(high, 1 << 20);
  }
  int low = high / 2 + 1;
  while (low < high) {
    const int middle = (low + high) / 2;
    fail_at(middle);
    if (fs::exists(sheets)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const Printed run = fail_at(low);
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(run.out, sheets.string() + "\n");
  EXPECT_TRUE(fs::exists(sheets));
  EXPECT_EQ(std::distance(fs::directory_iterator(paper), fs::directory_iterator()), 1);
  EXPECT_NE(run.err.find("tallypad: cannot print the answer sheets of 'Share': printer fault\n"
                         "tallypad: the worksheets were printed, their answer sheets were not\n"),
            std::string::npos)
      << run.err;
  // The codes are given all the same, so that the keys can be printed later.
  EXPECT_EQ(Codes(run.err.substr(run.err.find("were not\n") + 9), kSaid).size(), kSaid.size());
}

TEST_F(ClassCommandTest, ABadListOrRequestIsRefusedBeforeAnythingIsPrinted) {
  const std::string fifo = (root.path() / "fifo").string();
  const std::string folder = root.string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string many;
  for (int i = 0; i <= 500; ++i) many += "P" + std::to_string(i) + "\n";
  std::ofstream(root.path() / "many.txt") << many;
  std::ofstream(root.path() / "blank.txt") << "\n  \t\r\n";
  const std::string blank = (root.path() / "blank.txt").string();
  const std::string too_many = (root.path() / "many.txt").string();
  const std::string missing = (root.path() / "none.txt").string();
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"no names",
       {"Share", "--class", blank},
       kExitMisuse,
       "tallypad: class list '" + blank + "' has no names\n"},
      {"too many names",
       {"Share", "--class", too_many},
       kExitMisuse,
       "tallypad: class list '" + too_many + "' has more than 500 names\n"},
      {"missing file",
       {"Share", "--class", missing},
       kExitFailed,
       "tallypad: cannot read class list '" + missing + "': No such file or directory\n"},
      {"a FIFO",
       {"Share", "--class", fifo},
       kExitFailed,
       "tallypad: cannot read class list '" + fifo + "': not a regular file\n"},
      {"a device",
       {"Share", "--class", "/dev/zero"},
       kExitFailed,
       "tallypad: cannot read class list '/dev/zero': not a regular file\n"},
      {"a folder",
       {"Share", "--class", folder},
       kExitFailed,
       "tallypad: cannot read class list '" + folder + "': Is a directory\n"},
      {"with a sheet code",
       {"Share", "--class", class_list, "--sheet", "0396DMK781"},
       kExitMisuse,
       "tallypad: --class cannot go with --sheet (try --help)\n"},
      {"without a file",
       {"Share", "--class"},
       kExitMisuse,
       "tallypad: --class needs a file of names (try --help)\n"},
      {"twice",
       {"Share", "--class", class_list, "--class", class_list},
       kExitMisuse,
       "tallypad: --class is given twice (try --help)\n"},
      {"no such format",
       {"Nothing", "--class", class_list},
       kExitFailed,
       "tallypad: no format named 'Nothing' in TLYPAD3.DAT\n"},
  };
  for (const Case& c : cases) {
    const Printed run = Print(c.words);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_FALSE(fs::exists(raw)) << c.name;
  }
}

}  // namespace
}  // namespace tally
