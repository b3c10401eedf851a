#include "program/command_line.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/clock.hpp"
#include "formats/format_file.hpp"
#include "printing/golden_jobs.hpp"
#include "printing/job_sender.hpp"
#include "printing/job_text.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_generation.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_code.hpp"
#include "printing/sheet_options.hpp"
#include "program/print_command.hpp"
#include "program/saved_records.hpp"
#include "program/seed_record.hpp"
#include "support/fake_lp.hpp"
#include "support/idle_fifo.hpp"
#include "support/pdf_info.hpp"
#include "support/read_only_folder.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_files.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::JobLines;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path GoldenPath(const std::string& name) {
  return fs::path(__FILE__).parent_path().parent_path() / "printing" / "golden" / (name + ".prn");
}

// Four designs of the kinds the Create screens make.
const std::string kFourFormats =
    "\"Weekly sums\",\"Addition\",5,4,2,0,3,2,0,\"10\",\"99\",\"100\",\"999\",\"\",\"\"\r\n"
    "\"Times\",\"Multiplication\",4,5,3,0,2,2,1,\"100\",\"999\",\"10\",\"99\",\"\",\"\"\r\n"
    "\"Share, fairly\",\"Division\",3,4,2,0,4,1,2,\"10\",\"99\",\"1000\",\"9999\",\"\",\"\"\r\n"
    "\"Three\",\"Addition\",3,3,1,2,4,1,0,\"0\",\"9\",\"10\",\"99\",\"1000\",\"9999\"\r\n";

struct Result {
  int status;
  std::string out;
  std::string err;
};

// A data file in a folder of its own, a fixed clock, and a folder for what is printed.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    fs::create_directory(cur);
    fs::create_directory(paper);
    files.drives.current_dir = cur.string();
  }

  Result Run(std::vector<std::string_view> words, Printer printer) {
    std::ostringstream out, err;
    CommandLineSetup setup{files, std::move(printer), clock, out, err};
    setup.seed_wait = std::chrono::milliseconds(0);
    const int status = RunCommandLine(words, setup);
    return {status, out.str(), err.str()};
  }
  Result Run(const std::vector<std::string_view>& words) { return Run(words, RawPrinter()); }
  // A run that keeps apart from the run before, on a clock that moves a
  // millisecond for every millisecond the run waits; pauses counts them.
  Result RunApart(const std::vector<std::string_view>& words, int& pauses) {
    std::ostringstream out, err;
    CommandLineSetup setup{files, RawPrinter(), clock, out, err};
    pauses = 0;
    setup.seed_pause = [&] {
      clock.Advance(0.001);
      ++pauses;
    };
    const int status = RunCommandLine(words, setup);
    return {status, out.str(), err.str()};
  }

  Printer RawPrinter() { return MakePrinter(raw.string(), "", clock); }
  Printer PdfPrinter() { return MakePrinter("pdf:" + paper.string(), "", clock); }

  void PutRecords(const std::vector<WorksheetFormat>& formats) {
    ASSERT_EQ(OpenFile(files, 1, kFormatFileName, FileMode::kOutput), Condition::kNone);
    for (const WorksheetFormat& f : formats)
      ASSERT_EQ(WriteFormatRecord(files, 1, f), Condition::kNone);
    ASSERT_EQ(CloseAll(files), Condition::kNone);
  }

  std::vector<std::string> PaperFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(paper)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::TempDir root{"tally-cli"};
  fs::path cur = root.path() / "cur";
  fs::path paper = root.path() / "paper";
  fs::path raw = paper / "job.prn";
  Files files;
  FakeClock clock;
};

// --list ---------------------------------------------------------------------

struct ListCase {
  const char* name;
  const char* file;  // nullptr: no data file
  const char* out;
};

const ListCase kListCases[] = {
    {"FourFormats", kFourFormats.c_str(),
     "Weekly sums    Addition        5 x 4  dd.dd + ddd.dd       10-99  100-999\n"
     "Times          Multiplication  4 x 5  ddd.dd x dd.d        100-999  10-99\n"
     "Share, fairly  Division        3 x 4  dd.d / dddd.dd       10-99  1000-9999\n"
     "Three          Addition        3 x 3  d.d + dd.d + dddd.d  0-9  10-99  1000-9999\n"},
    {"MissingFile", nullptr, ""},
    {"EmptyFile", "", ""},
    {"BlankLinesOnly", "\r\n  \r\n", ""},
    // A file written by other means: nothing from it reaches the terminal as a
    // control code, and values no design has still line up.
    {"StrayBytesAndOddValues",
     "\"Bell\x07\x1b[2J\",\"Addition\",5,4,2,0,3,2,0,\"10\",\"99\",\"100\",\"999\",\"\",\"\"\r\n"
     "\"  Odd  \",\"Sums\",12,-1,40,0,2,1,0,\"1\",\"2\"\r\n",
     "Bell??[2J  Addition  5 x 4    dd.dd + ddd.dd  10-99  100-999\n"
     "Odd        Sums      12 x -1  ? ? dd          1-2\n"},
};

class ListOptionTest : public CommandLineTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListOptionTest, OneAlignedLinePerRecord) {
  const ListCase& c = GetParam();
  if (c.file != nullptr) WriteFile(cur / "TLYPAD3.DAT", c.file);
  const Result r = Run({"--list"});
  EXPECT_EQ(r.status, kExitDone);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  // Listing never creates the data file.
  EXPECT_EQ(fs::exists(cur / "TLYPAD3.DAT"), c.file != nullptr);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ListOptionTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return info.param.name; });

// Each line is written as its record is read, not after the whole file: a
// read that fails on the last record leaves the lines before it written.
TEST_F(CommandLineTest, ListWritesEachLineAsItReadsItsRecord) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  files.faults.push_back({.op = FileOp::kRead, .nth = 1000000});
  const std::string all = Run({"--list"}).out;
  const int reads = files.faults[0].seen;
  files.faults = {{.op = FileOp::kRead, .nth = reads}};  // the last read of the last record
  const Result r = Run({"--list"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.out, all.substr(0, all.rfind("Three ")));
  EXPECT_EQ(r.err, "tallypad: cannot read TLYPAD3.DAT: device I/O error\n");
}

// --print --------------------------------------------------------------------

// The same bytes as the menus print for the same design at the same time of
// day in a fresh run, and the pages of the usual shape.
TEST_F(CommandLineTest, PrintToARawFileGivesTheGoldenJob) {
  for (const testing::GoldenJob& job : testing::GoldenJobs()) {
    WorksheetFormat format = job.format;
    format.name = job.name;
    PutRecords({format});
    const std::string pages = std::to_string(job.pages);
    const std::string answers = std::to_string(job.answer_decimals);
    fs::remove(raw);
    Result r = Run({"--print", job.name, "--pages", pages, "--answers", answers});
    ASSERT_EQ(r.status, kExitDone) << job.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << job.name;
    EXPECT_EQ(ReadFile(raw), ReadFile(GoldenPath(job.name))) << job.name;

    // Without --answers: the worksheets alone, 66 lines a page, each headed by
    // the type's letter and the page number.
    fs::remove(raw);
    r = Run({"--print", job.name, "--pages", pages});
    ASSERT_EQ(r.status, kExitDone) << job.name << ": " << r.err;
    const std::vector<std::string> lines = JobLines(ReadFile(raw));
    ASSERT_EQ(lines.size(), 66u * job.pages) << job.name;
    for (int p = 1; p <= job.pages; ++p) {
      const std::string letter = testing::TypeWord(*job.format.problem_type).substr(0, 1);
      EXPECT_EQ(lines[66 * (p - 1) + 2].substr(0, 8), "     " + letter + "-" + std::to_string(p))
          << job.name << " page " << p;
    }
  }
}

TEST_F(CommandLineTest, PrintWithoutPagesPrintsOneAndMatchesTrimmedNamesExactly) {
  WriteFile(cur / "TLYPAD3.DAT",
            "\"times\",\"Addition\",9,3,1,0,1,1,0,\"0\",\"9\",\"0\",\"9\",\"\",\"\"\r\n" +
                kFourFormats.substr(kFourFormats.find("\"Times\"")));
  const Result r = Run({"--print", "  Times "});
  ASSERT_EQ(r.status, kExitDone) << r.err;
  const std::vector<std::string> lines = JobLines(ReadFile(raw));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[2].substr(0, 8), "     M-1");  // "Times", not "times"
}

TEST_F(CommandLineTest, PrintToPdfWritesThePathOfTheFileItMade) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const Result r =
      Run({"--print", "Share, fairly", "--answers", "4", "--pages", "5"}, PdfPrinter());
  ASSERT_EQ(r.status, kExitDone) << r.err;
  const std::string expected = (paper / "TALLYPAD-2026-12-20-090500.pdf").string();
  EXPECT_EQ(r.out, expected + "\n");
  EXPECT_EQ(ReadFile(expected).substr(0, 5), "%PDF-");
  EXPECT_EQ(PaperFiles().size(), 1u);
}

// Worksheets printed from the command line go by the format's name, in the
// PDF and in the print queue.
TEST_F(CommandLineTest, PrintNamesTheJobAfterTheFormat) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const Result made = Run({"--print", "Weekly sums"}, PdfPrinter());
  ASSERT_EQ(made.status, kExitDone) << made.err;
  EXPECT_EQ(testing::PdfInfoField(paper / "TALLYPAD-2026-12-20-090500.pdf", "Title"),
            "TALLY-PAD worksheets: Weekly sums");

  const testing::FakeLp lp(root.path());
  for (const char* setting : {"|lp -d office", "pdf:|lp -d office"}) {
    SCOPED_TRACE(setting);
    lp.Forget();
    const Result queued = Run({"--print", "Weekly sums"}, MakePrinter(setting, "", clock));
    ASSERT_EQ(queued.status, kExitDone) << queued.err;
    EXPECT_EQ(lp.Arguments(), (std::vector<std::string>{"-t", "TALLY-PAD worksheets: Weekly sums",
                                                        "-d", "office"}));
  }
}

// A paper the PDF cannot be printed on, named by the paper setting or by the
// system, stops the run before the data file is read: status 2 and one line
// that names the value and the papers accepted.
TEST_F(CommandLineTest, RefusedPaperIsAMisuseNamingThePapersAccepted) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  struct Case {
    const char* name;
    std::optional<std::string> tallypad_paper;
    std::optional<std::string> papersize;
    const char* value;
  };
  const Case cases[] = {
      {"unknown to libpaper", "tabloidish", "a4", "tabloidish"},
      {"too small for the grid", "A5", std::nullopt, "A5"},
      {"the system's, too small", std::nullopt, "a5", "a5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedEnv env;
    env.Set("PAPERSIZE", c.papersize);
    const Result r =
        Run({"--print", "Times"},
            MakePrinter("pdf:" + paper.string(), PaperName(c.tallypad_paper.value_or("")), clock));
    EXPECT_EQ(r.status, kExitMisuse);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("tallypad: paper '" + std::string(c.value) +
                                  "' not accepted: use letter, a4, legal, "))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    EXPECT_EQ(PaperFiles(), std::vector<std::string>{});
  }
  // A raw printer has no paper of its own to refuse.
  const Result raw_run = Run({"--print", "Times"}, MakePrinter(raw.string(), "tabloidish", clock));
  EXPECT_EQ(raw_run.status, kExitDone) << raw_run.err;
  EXPECT_EQ(JobLines(ReadFile(raw)).size(), 66u);
}

// Runs begun one after another on the real clock draw different problems,
// however quickly they follow each other.
TEST_F(CommandLineTest, TwoRunsInARowPrintDifferentProblems) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  SystemClock system_clock;
  std::string jobs[2];
  for (std::string& job : jobs) {
    fs::remove(raw);
    std::ostringstream out, err;
    CommandLineSetup setup{files, MakePrinter(raw.string(), "", system_clock), system_clock, out,
                           err};
    std::vector<std::string_view> words = {"--print", "Times"};
    ASSERT_EQ(RunCommandLine(words, setup), kExitDone) << err.str();
    job = ReadFile(raw);
  }
  ASSERT_EQ(JobLines(jobs[0]).size(), 66u);
  EXPECT_NE(jobs[0], jobs[1]);
}

// Keeping runs apart ---------------------------------------------------------

// The record of that name, as --print reads it.
WorksheetFormat ReadBackFormat(Files& files, std::string_view name) {
  WorksheetFormat found;
  EXPECT_EQ(VisitSavedRecords(files,
                              [&](const WorksheetFormat& f) {
                                if (TrimBlanks(f.name) != name) return true;
                                found = f;
                                return false;
                              }),
            Condition::kNone);
  return found;
}

// The raw bytes of a job drawn as a fresh run of the menus at the clock's time.
std::string FreshMenuJob(const WorksheetFormat& format, int pages, FakeClock& clock,
                         const fs::path& out) {
  std::uint32_t state = kProblemRandomStart;
  const std::optional<PrintJob> job = MakePrintJob(format, 1, pages, state, clock);
  Printer printer = MakePrinter(out.string(), "", clock);
  if (!job || SendJob(printer, *job, false) != Condition::kNone) return "";
  return ReadFile(out);
}

// Runs in a row at one time of day: the first, with no record to go by,
// waits for the clock to move on; the ones after it print other sheets at
// once. A run after the clock moved on does not wait either, and prints what
// a fresh run of the menus would.
TEST_F(CommandLineTest, RunsInOneTickPrintDifferentSheetsWithoutWaiting) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  std::vector<std::string> jobs;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    fs::remove(raw);
    int pauses = -1;
    const Result r = RunApart({"--print", "Times"}, pauses);
    ASSERT_EQ(r.status, kExitDone) << r.err;
    if (run == 1) {
      EXPECT_GT(pauses, 0);
    } else {
      EXPECT_EQ(pauses, 0);
    }
    const std::string job = ReadFile(raw);
    ASSERT_EQ(JobLines(job).size(), 66u);
    EXPECT_EQ(std::count(jobs.begin(), jobs.end(), job), 0) << "the same sheet again";
    jobs.push_back(job);
  }
  EXPECT_EQ(ReadSeedRecord(files), (SeedRecord{ClockReseed(clock), 0b111}));

  clock.Advance(1);
  fs::remove(raw);
  int pauses = -1;
  ASSERT_EQ(RunApart({"--print", "Times"}, pauses).status, kExitDone);
  EXPECT_EQ(pauses, 0);
  const std::string moved_on = ReadFile(raw);
  const WorksheetFormat times = ReadBackFormat(files, "Times");
  EXPECT_EQ(moved_on, FreshMenuJob(times, 1, clock, paper / "menu.prn"));
}

// Pages after the first begin where the one before left the generator, on
// the same tick when the runs are quick: no page of one run may begin as a
// page of another did, whichever page of it that was.
TEST_F(CommandLineTest, RunsInOneTickShareNoPage) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  // The problems of every page printed, to the run and page that printed them.
  std::map<std::vector<std::string>, std::string> pages;
  for (int run = 1; run <= 30; ++run) {
    fs::remove(raw);
    int pauses = -1;
    const Result r = RunApart({"--print", "Times", "--pages", "3"}, pauses);
    ASSERT_EQ(r.status, kExitDone) << r.err;
    const std::vector<std::string> lines = JobLines(ReadFile(raw));
    ASSERT_EQ(lines.size(), 3 * 66u);
    for (int page = 0; page < 3; ++page) {
      std::vector<std::string> text(lines.begin() + 66 * page, lines.begin() + 66 * (page + 1));
      // Its problems: the first line that holds anything numbers the page.
      text.erase(std::find_if(text.begin(), text.end(),
                              [](const std::string& line) { return !TrimBlanks(line).empty(); }));
      const std::string where = "run " + std::to_string(run) + " page " + std::to_string(page + 1);
      const auto [seen, fresh] = pages.emplace(text, where);
      EXPECT_TRUE(fresh) << where << " repeats " << seen->second;
    }
  }
}

// The last of the 256 starts of a tick used, a run waits for the next tick.
TEST_F(CommandLineTest, AfterEveryStartOfATickARunWaitsForTheNext) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const std::uint16_t tick = ClockReseed(clock);
  ASSERT_TRUE(WriteSeedRecord(files, {tick, std::bitset<256>().set()}));
  int pauses = -1;
  ASSERT_EQ(RunApart({"--print", "Times"}, pauses).status, kExitDone);
  EXPECT_GT(pauses, 0);
  const std::optional<SeedRecord> record = ReadSeedRecord(files);
  ASSERT_TRUE(record);
  EXPECT_NE(record->reseed, tick);
  EXPECT_EQ(record->starts, std::bitset<256>(1));
}

// A record that cannot be read, or a file in its place that must not be
// written, is no record: the run waits for the clock before it draws, and,
// when it cannot leave a record, after it too, so that the next run cannot
// begin on its tick. A link is never followed.
TEST_F(CommandLineTest, ASeedRecordThatCannotBeUsedMeansWaiting) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path record = cur / "TLYPAD3.SED";
  const fs::path elsewhere = paper / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool writable;
  };
  const Case cases[] = {
      {"not a record", [&] { WriteFile(record, "12345 678\n"); }, true},
      {"cut short", [&] { WriteFile(record, "12345"); }, true},
      {"a link", [&] { fs::create_symlink(elsewhere, record); }, false},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); }, false},
      {"a folder", [&] { fs::create_directory(record); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(elsewhere, "not ours\n");
    c.plant();
    std::string jobs[2];
    for (std::string& job : jobs) {
      fs::remove(raw);
      int pauses = -1;
      const Result r = RunApart({"--print", "Times"}, pauses);
      ASSERT_EQ(r.status, kExitDone) << r.err;
      job = ReadFile(raw);
      if (&job == &jobs[0] || !c.writable) {
        EXPECT_GT(pauses, 0);
      }
    }
    EXPECT_NE(jobs[0], jobs[1]);
    EXPECT_EQ(ReadFile(elsewhere), "not ours\n");
    EXPECT_EQ(ReadSeedRecord(files).has_value(), c.writable);
    fs::remove_all(record);
  }
}

// Without the data file's lock nothing keeps a run apart from others at once:
// it draws nothing and says why. A link in the lock's place is not followed.
TEST_F(CommandLineTest, ARunThatCannotHaveTheLockPrintsNothing) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path elsewhere = paper / "elsewhere";
  WriteFile(elsewhere, "not ours\n");
  fs::create_symlink(elsewhere, cur / "TLYPAD3.LCK");
  int pauses = -1;
  const Result r = RunApart({"--print", "Times"}, pauses);
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err, "tallypad: cannot print 'Times': cannot lock TLYPAD3.LCK: not a regular file\n");
  EXPECT_FALSE(fs::exists(raw));
  EXPECT_EQ(ReadFile(elsewhere), "not ours\n");
  EXPECT_FALSE(ReadSeedRecord(files).has_value());
}

// A data folder this user cannot write in has no lock to give: the folder is
// named with the system's reason.
TEST_F(CommandLineTest, ADataFolderThatCannotTakeTheLockIsNamed) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "run as root, which writes in any folder: run the tests as another user";
  }
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  fs::permissions(cur, fs::perms::owner_read | fs::perms::owner_exec);
  int pauses = -1;
  const Result r = RunApart({"--print", "Times"}, pauses);
  fs::permissions(cur, fs::perms::owner_all);
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err, "tallypad: cannot print 'Times': cannot lock TLYPAD3.LCK: " + cur.string() +
                       ": Permission denied\n");
  EXPECT_FALSE(fs::exists(raw));
}

// --sheet --------------------------------------------------------------------

// A run's code on the error stream prints the same bytes again later, the
// answer sheet too; the worksheets alone without --answers.
TEST_F(CommandLineTest, SheetCodeOfARunPrintsItAgainByteForByte) {
  for (const testing::GoldenJob& job : testing::GoldenJobs()) {
    SCOPED_TRACE(job.name);
    clock.SetTime("09:05:00");  // the golden jobs' time
    WorksheetFormat format = job.format;
    format.name = job.name;
    PutRecords({format});
    const std::string pages = std::to_string(job.pages);
    const std::string answers = std::to_string(job.answer_decimals);
    fs::remove(raw);
    const Result first = Run({"--print", job.name, "--pages", pages, "--answers", answers});
    ASSERT_EQ(first.status, kExitDone) << first.err;
    const std::string golden = ReadFile(GoldenPath(job.name));
    ASSERT_EQ(ReadFile(raw), golden);
    ASSERT_TRUE(first.err.starts_with("sheet ") && first.err.ends_with("\n")) << first.err;
    const std::string code = first.err.substr(6, first.err.size() - 7);
    EXPECT_LE(code.size(), 24u);

    clock.Advance(3 * 3600 + 0.37);
    fs::remove(raw);
    const Result again = Run({"--print", job.name, "--sheet", code, "--answers", answers});
    ASSERT_EQ(again.status, kExitDone) << again.err;
    EXPECT_EQ(again.err, first.err);
    EXPECT_EQ(ReadFile(raw), golden);

    fs::remove(raw);
    ASSERT_EQ(Run({"--print", job.name, "--sheet", code, "--pages", pages}).status, kExitDone);
    const std::vector<std::string> golden_lines = JobLines(golden);
    EXPECT_EQ(
        JobLines(ReadFile(raw)),
        std::vector<std::string>(golden_lines.begin(), golden_lines.begin() + 66 * job.pages));
  }
}

// The code of a job of the menus, made later in a session whose generator
// has moved on, prints what the menus printed.
TEST_F(CommandLineTest, SheetCodeOfAMenuJobPrintsItAgain) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const WorksheetFormat times = ReadBackFormat(files, "Times");
  std::uint32_t state = kProblemRandomStart;
  ASSERT_TRUE(MakePrintJob(times, 2, 2, state, clock));  // an earlier job of the session
  clock.Advance(12.34);
  const std::optional<PrintJob> job = MakePrintJob(times, 2, 4, state, clock);
  ASSERT_TRUE(job);
  const fs::path menu = paper / "menu.prn";
  Printer printer = MakePrinter(menu.string(), "", clock);
  ASSERT_EQ(SendJob(printer, *job, true), Condition::kNone);
  const Result r = Run({"--print", "Times", "--sheet", SheetCode(*job), "--answers", "2"});
  ASSERT_EQ(r.status, kExitDone) << r.err;
  EXPECT_EQ(ReadFile(raw), ReadFile(menu));
}

// A code that does not fit is refused like a misused option, before anything
// is printed.
TEST_F(CommandLineTest, SheetCodeThatDoesNotFitIsAMisuse) {
  WriteFile(
      cur / "TLYPAD3.DAT",
      kFourFormats +
          "\"Odd\x1b[2J\",\"Addition\",5,4,2,0,3,2,0,\"10\",\"99\",\"100\",\"999\",\"\",\"\"\r\n");
  const Result made = Run({"--print", "Times", "--pages", "3"});
  ASSERT_EQ(made.status, kExitDone) << made.err;
  fs::remove(raw);
  const std::string code = made.err.substr(6, made.err.size() - 7);
  std::string mistyped = code;
  mistyped[3] = mistyped[3] == 'Z' ? 'Y' : 'Z';
  const std::string short_one = code.substr(1);
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    std::string err;
  };
  const Case cases[] = {
      {"not a code",
       {"--print", "Times", "--sheet", "AB*C"},
       "tallypad: --sheet: 'AB*C' is not a sheet code\n"},
      {"no code's length",
       {"--print", "Times", "--sheet", short_one},
       "tallypad: --sheet: '" + short_one + "' is not a sheet code\n"},
      {"mistyped",
       {"--print", "Times", "--sheet", mistyped},
       "tallypad: --sheet: '" + mistyped +
           "' is not a sheet of format 'Times' (mistyped, or of another design)\n"},
      {"another format's",
       {"--print", "Weekly sums", "--sheet", code},
       "tallypad: --sheet: '" + code +
           "' is not a sheet of format 'Weekly sums' (mistyped, or of another design)\n"},
      {"control bytes echoed masked",
       {"--print", "Odd\x1b[2J", "--sheet", code},
       "tallypad: --sheet: '" + code +
           "' is not a sheet of format 'Odd?[2J' (mistyped, or of another design)\n"},
      {"other pages",
       {"--print", "Times", "--sheet", code, "--pages", "1"},
       "tallypad: --sheet: '" + code + "' is a sheet of 3 pages, not 1\n"},
      {"no code",
       {"--print", "Times", "--sheet"},
       "tallypad: --sheet needs a sheet code (try --help)\n"},
      {"twice",
       {"--print", "Times", "--sheet", code, "--sheet", code},
       "tallypad: --sheet is given twice (try --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.words);
    EXPECT_EQ(r.status, kExitMisuse);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(raw));
  }
}

// Errors ---------------------------------------------------------------------

enum class Target { kRaw, kPdf, kFullDevice, kFailingCommand };

struct ErrorCase {
  const char* name;
  std::vector<std::string_view> words;
  int status;
  const char* err;
  Target target = Target::kRaw;
  int fault_at = 0;  // a printer operation that fails with a printer fault
  const char* file = kFourFormats.c_str();
};

// clang-format off
const ErrorCase kErrorCases[] = {
    // Misuse of the options: the word at fault is named.
    {"UnknownOption", {"--bogus"}, 2, "tallypad: unknown option '--bogus' (try --help)\n"},
    {"LoneWord", {"list"}, 2, "tallypad: unexpected argument 'list' (try --help)\n"},
    {"HelpWithExtra", {"--help", "extra"}, 2, "tallypad: unexpected argument 'extra' (try --help)\n"},
    {"VersionWithExtra", {"--version", "--list"}, 2,
     "tallypad: unexpected argument '--list' (try --help)\n"},
    {"ListWithPages", {"--list", "--pages", "2"}, 2,
     "tallypad: unexpected argument '--pages' (try --help)\n"},
    {"PrintWithoutName", {"--print"}, 2,
     "tallypad: --print needs the name of a saved format (try --help)\n"},
    {"PrintBlankName", {"--print", "  "}, 2,
     "tallypad: --print needs the name of a saved format (try --help)\n"},
    {"PrintNameLeftOut", {"--print", "--pages", "2"}, 2,
     "tallypad: --print needs the name of a saved format (try --help)\n"},
    {"PagesWithoutNumber", {"--print", "Times", "--pages"}, 2,
     "tallypad: --pages needs a number (try --help)\n"},
    {"PagesNotANumber", {"--print", "Times", "--pages", "2x"}, 2,
     "tallypad: --pages: '2x' is not a whole number (try --help)\n"},
    {"AnswersTwice", {"--print", "Times", "--answers", "1", "--answers", "2"}, 2,
     "tallypad: --answers is given twice (try --help)\n"},
    {"ExtraAfterName", {"--print", "Times", "extra"}, 2,
     "tallypad: unexpected argument 'extra' (try --help)\n"},
    // Failures.
    {"NoSuchFormat", {"--print", "times"}, 1, "tallypad: no format named 'times' in TLYPAD3.DAT\n"},
    {"NameLikeAnOption", {"--print", "-5 sums"}, 1,
     "tallypad: no format named '-5 sums' in TLYPAD3.DAT\n"},
    {"NoDataFile", {"--print", "Times"}, 1, "tallypad: no format named 'Times' in TLYPAD3.DAT\n",
     Target::kRaw, 0, nullptr},
    {"MalformedRecord", {"--print", "Wide"}, 1,
     "tallypad: format 'Wide' cannot be printed: problems across must be 3 to 7\n", Target::kRaw,
     0, "\"Wide\",\"Addition\",8,4,2,0,3,2,0,\"10\",\"99\",\"100\",\"999\",\"\",\"\"\r\n"},
    {"TruncatedRecord", {"--print", "Cut"}, 1,
     "tallypad: format 'Cut' cannot be printed: the top number range does not fit its digits\n",
     Target::kRaw, 0, "\"Cut\",\"Addition\",5,4,2,0,3,2,0\r\n"},
    {"RangesNoProblemFits", {"--print", "Never"}, 1,
     "tallypad: format 'Never' cannot be printed: no problems fit these ranges\n", Target::kRaw, 0,
     "\"Never\",\"Subtraction\",5,4,2,0,2,1,0,\"10\",\"20\",\"50\",\"99\",\"\",\"\"\r\n"},
    {"NoPages", {"--print", "Times", "--pages", "0"}, 1, "tallypad: --pages must be 1 to 5\n"},
    {"SixPages", {"--print", "Times", "--pages", "6"}, 1, "tallypad: --pages must be 1 to 5\n"},
    {"HugePages", {"--print", "Times", "--pages", "99999999999999999999"}, 1,
     "tallypad: --pages must be 1 to 5\n"},
    {"AnswersAboveLimit", {"--print", "Times", "--answers", "4"}, 1,
     "tallypad: --answers: answer decimals must be 1 to 3\n"},
    {"AnswersZero", {"--print", "Weekly sums", "--answers", "0"}, 1,
     "tallypad: --answers: answer decimals must be 1 to 2\n"},
    {"OutOfPaper", {"--print", "Times"}, 1,
     "tallypad: cannot print 'Times': out of paper: /dev/full: No space left on device\n",
     Target::kFullDevice},
    {"CommandFails", {"--print", "Times"}, 1, "tallypad: cannot print 'Times': printer fault\n",
     Target::kFailingCommand},
    {"FaultPartWayToRawFile", {"--print", "Times", "--pages", "3", "--answers", "2"}, 1,
     "tallypad: cannot print 'Times': printer fault\n", Target::kRaw, 400},
    {"FaultPartWayToPdf", {"--print", "Times", "--pages", "3", "--answers", "2"}, 1,
     "tallypad: cannot print 'Times': printer fault\n", Target::kPdf, 400},
    // A word echoed back reaches the terminal with its control bytes, C1 ones
    // in UTF-8 too, as "?".
    {"UnknownOptionEchoedMasked", {"--bo\x1b[2J"}, 2,
     "tallypad: unknown option '--bo?[2J' (try --help)\n"},
    {"ArgumentEchoedMasked", {"--help", "x\302\2332J\302\205"}, 2,
     "tallypad: unexpected argument 'x?2J?' (try --help)\n"},
    {"PagesValueEchoedMasked", {"--print", "Times", "--pages", "2\x07\r"}, 2,
     "tallypad: --pages: '2?" "?' is not a whole number (try --help)\n"},
    {"MissingNameEchoedMasked", {"--print", "\x1b]2;T\x07"}, 1,
     "tallypad: no format named '?]2;T?' in TLYPAD3.DAT\n"},
    {"UnprintableNameEchoedMasked", {"--print", "esc\x1b[2J"}, 1,
     "tallypad: format 'esc?[2J' cannot be printed: problems across must be 3 to 7\n",
     Target::kRaw, 0,
     "\"esc\x1b[2J\",\"Addition\",8,4,2,0,3,2,0,\"10\",\"99\",\"100\",\"999\",\"\",\"\"\r\n"},
    {"FailedPrintNameEchoedMasked", {"--print", "T\x9b\x1b[1m"}, 1,
     "tallypad: cannot print 'T\x9b?[1m': out of paper: /dev/full: No space left on device\n",
     Target::kFullDevice, 0,
     "\"T\x9b\x1b[1m\",\"Multiplication\",4,5,3,0,2,2,1,\"100\",\"999\",\"10\",\"99\",\"\",\"\"\r\n"},
};
// clang-format on

class OptionErrorTest : public CommandLineTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every refusal is one line on the error stream, and the folders hold what
// they held before: no data file, scratch file, PDF or raw file is made.
TEST_P(OptionErrorTest, ExitStatusAndOneLineNamingTheCause) {
  const ErrorCase& c = GetParam();
  if (c.file != nullptr) WriteFile(cur / "TLYPAD3.DAT", c.file);
  Printer printer;
  switch (c.target) {
    case Target::kRaw:
      printer = RawPrinter();
      break;
    case Target::kPdf:
      printer = PdfPrinter();
      break;
    case Target::kFullDevice:
      printer = MakePrinter("/dev/full", "", clock);
      break;
    case Target::kFailingCommand:
      printer = MakePrinter("|cat >/dev/null; exit 3", "", clock);
      break;
  }
  if (c.fault_at > 0) printer.faults.push_back({c.fault_at, Condition::kPrinterFault, 1000});
  const Result r = Run(c.words, std::move(printer));
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(PaperFiles(), std::vector<std::string>{});
  EXPECT_EQ(fs::exists(cur / "TLYPAD3.DAT"), c.file != nullptr);
  EXPECT_EQ(testing::ScratchFiles(cur), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return info.param.name; });

// A data file that is a FIFO, or a link to an endless device: refused at
// once with one line, neither waited on nor read without end.
TEST_F(CommandLineTest, ADataFileThatIsNotAFileIsRefused) {
  const fs::path data = cur / "TLYPAD3.DAT";
  const std::vector<std::string_view> kRuns[] = {{"--list"}, {"--print", "Times"}};
  for (const bool fifo : {true, false}) {
    std::optional<testing::IdleFifo> idle;
    if (fifo) {
      idle.emplace(data);
    } else {
      fs::create_symlink("/dev/zero", data);
    }
    for (const std::vector<std::string_view>& words : kRuns) {
      SCOPED_TRACE(std::string(fifo ? "fifo, " : "device, ") + std::string(words[0]));
      const Result r = Run(words);
      EXPECT_EQ(r.status, kExitFailed);
      EXPECT_EQ(r.err, "tallypad: cannot read TLYPAD3.DAT: not a regular file\n");
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(fs::exists(raw));
    }
    idle.reset();
    fs::remove(data);
  }
}

// A data file that cannot be opened is named with the system's reason.
TEST_F(CommandLineTest, ADataFileThatCannotBeOpenedIsNamedWithTheSystemsReason) {
  const fs::path data = cur / "TLYPAD3.DAT";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(data); }, "Is a directory"},
      {"a link to itself", [&] { fs::create_symlink(data, data); },
       "Too many levels of symbolic links"},
  };
  const std::vector<std::string_view> kRuns[] = {{"--list"}, {"--print", "Times"}};
  for (const Case& c : cases) {
    c.make();
    for (const std::vector<std::string_view>& words : kRuns) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::string(words[0]));
      const Result r = Run(words);
      EXPECT_EQ(r.status, kExitFailed);
      EXPECT_EQ(r.err,
                "tallypad: cannot read TLYPAD3.DAT: " + data.string() + ": " + c.reason + "\n");
      EXPECT_EQ(r.out, "");
    }
    fs::remove(data);
  }
}

// A print command's failure says how much of the job it took, and its own
// last words follow on a line of their own.
TEST_F(CommandLineTest, FailedPrintCommandSaysWhatItTookAndWhatItSaid) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  ASSERT_EQ(Run({"--print", "Times"}).status, kExitDone);
  const std::string job = std::to_string(ReadFile(raw).size());
  struct Case {
    const char* name;
    const char* command;
    std::string err;
  };
  const Case cases[] = {
      {"takes 100 bytes", "head -c 100 >/dev/null",
       "tallypad: cannot print 'Times': printer fault: the print command took 100 of " + job +
           " bytes\n"},
      {"takes nothing", "true",
       "tallypad: cannot print 'Times': printer fault: the print command took 0 of " + job +
           " bytes\n"},
      {"says why", "cat >/dev/null; echo 'lp: The printer or class does not exist' >&2; exit 1",
       "tallypad: cannot print 'Times': printer fault\nlp: The printer or class does not exist\n"},
      {"says why after taking part",
       "head -c 10 >/dev/null; printf 'lp: error - scheduler not responding\\n\\n' >&2",
       "tallypad: cannot print 'Times': printer fault: the print command took 10 of " + job +
           " bytes\nlp: error - scheduler not responding\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r =
        Run({"--print", "Times"}, MakePrinter(std::string("|") + c.command, "", clock));
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// A printer that cannot be used is named as the setting names it, with the
// system's reason, and nothing is left where it was to print.
TEST_F(CommandLineTest, APrinterThatCannotBeUsedIsNamedWithTheSystemsReason) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path file = root.path() / "file";
  WriteFile(file, "");
  const fs::path fifo = root.path() / "lp0";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string missing = (root.path() / "none").string();
  struct Case {
    const char* name;
    std::string setting;
    std::string why;  // after "cannot print 'Times': "
  };
  const Case cases[] = {
      {"a PDF folder that is not there", "pdf:" + missing,
       "pdf:" + missing + ": No such file or directory"},
      {"a file in place of the PDF folder", "pdf:" + file.string(),
       "pdf:" + file.string() + ": Not a directory"},
      {"a raw path whose folder is not there", missing + "/job.prn",
       missing + "/job.prn: No such file or directory"},
      {"a device that is not plugged in", "/dev/tallypad-absent-lp",
       "/dev/tallypad-absent-lp: No such file or directory"},
      {"a device that nobody reads", fifo.string(), fifo.string() + ": No such device or address"},
      {"a device that takes nothing", "/dev/full",
       "out of paper: /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run({"--print", "Times"}, MakePrinter(c.setting, "", clock));
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(r.err, "tallypad: cannot print 'Times': " + c.why + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(missing));
  }
  EXPECT_EQ(ReadFile(file), "");
}

// A folder that cannot be written in, named with the system's reason: one
// without write permission for a user who is not root, and for root, who
// writes in any folder, a read-only file system.
TEST_F(CommandLineTest, APrinterFolderThatCannotBeWrittenIsNamed) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path folder = root.path() / "locked";
  std::optional<testing::ReadOnlyFolder> read_only;
  std::string reason = "Permission denied";
  if (geteuid() == 0) {
    read_only.emplace(folder);
    if (!read_only->mounted()) GTEST_SKIP() << "run as root, and " << read_only->why();
    reason = "Read-only file system";
  } else {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const struct {
    const char* name;
    std::string setting;
    std::string why;
  } cases[] = {
      {"a PDF folder", "pdf:" + folder.string(), "pdf:" + folder.string() + ": " + reason},
      {"a raw file", (folder / "job.prn").string(), (folder / "job.prn").string() + ": " + reason},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run({"--print", "Times"}, MakePrinter(c.setting, "", clock));
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_EQ(r.err, "tallypad: cannot print 'Times': " + c.why + "\n");
    EXPECT_TRUE(fs::is_empty(folder));
  }
  if (!read_only) fs::permissions(folder, fs::perms::owner_all);
}

// A raw file that jobs are appended to loses only the failed job's part.
TEST_F(CommandLineTest, AFailedJobLeavesARawFileAsItWas) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  WriteFile(raw, "the job before\r\n");
  Printer printer = RawPrinter();
  printer.faults.push_back({100, Condition::kPrinterOutOfPaper, 1000});
  const Result r = Run({"--print", "Times", "--pages", "2"}, std::move(printer));
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err, "tallypad: cannot print 'Times': out of paper\n");
  EXPECT_EQ(ReadFile(raw), "the job before\r\n");
  // And one that goes through is appended whole.
  ASSERT_EQ(Run({"--print", "Times"}).status, kExitDone);
  EXPECT_EQ(JobLines(ReadFile(raw)).size(), 1u + 66u);
}

// What a signal handler would have noted, as the printer's wake reports it:
// SIGTERM from the moment the test's condition first holds.
std::function<bool()> g_signal_due;
std::atomic<int> g_noted_signal{0};
int NotedSignalForTest() {
  if (g_noted_signal == 0 && g_signal_due && g_signal_due()) g_noted_signal = SIGTERM;
  return g_noted_signal;
}

// A signal while the job is under way drops it as a failure does: a raw file
// keeps what it held, a PDF is not left behind, a command is ended; nothing
// is written, and the status is 128 + the signal.
TEST_F(CommandLineTest, AnEndingSignalDropsTheJobAsAFailureDoes) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path pid_file = root.path() / "command.pid";
  const auto grown = [&] { return fs::exists(raw) && fs::file_size(raw) > 16; };
  const auto made = [&] { return !PaperFiles().empty(); };
  const auto running = [&] { return !ReadFile(pid_file).empty(); };
  struct Case {
    const char* name;
    std::string setting;
    std::function<bool()> due;  // when the signal comes
  };
  const Case cases[] = {
      {"a raw file, part way through", raw.string(), grown},
      {"a PDF, once it is made", "pdf:" + paper.string(), made},
      {"a command that reads nothing", "|echo $$ > '" + pid_file.string() + "'; exec sleep 100000",
       running},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(raw, "the job before\r\n");
    fs::remove(pid_file);
    int wake[2];
    ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
    g_noted_signal = 0;
    g_signal_due = c.due;
    // As the handler would, the wake pipe is written once the signal is due.
    std::atomic<bool> over{false};
    std::thread waker([&] {
      while (!over && NotedSignalForTest() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      [[maybe_unused]] ssize_t n = write(wake[1], "w", 1);
    });
    Printer printer = MakePrinter(c.setting, "", clock);
    printer.wake = {wake[0], NotedSignalForTest};
    const auto start = std::chrono::steady_clock::now();
    const Result r =
        Run({"--print", "Times", "--pages", "5", "--answers", "2"}, std::move(printer));
    const auto took = std::chrono::steady_clock::now() - start;
    over = true;
    waker.join();
    g_signal_due = nullptr;
    close(wake[0]);
    close(wake[1]);

    EXPECT_EQ(r.status, 128 + SIGTERM);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(ReadFile(raw), "the job before\r\n");
    EXPECT_EQ(PaperFiles(), std::vector<std::string>{raw.filename().string()});
    if (running()) {
      const pid_t pid = std::stoi(ReadFile(pid_file));
      EXPECT_NE(kill(pid, 0), 0) << "the command is still running";
      kill(-pid, SIGKILL);  // an orphan of a failed run
    }
  }
}

// Sheet options --------------------------------------------------------------

constexpr SheetOptions kHeaderOnly{.header = true};
constexpr SheetOptions kLabelsOnly{.labels = true};
constexpr SheetOptions kHeaderAndLabels{.header = true, .labels = true};

// --header and --labels stand alone among the other options of --print, in
// any order, each once, and the values around them are read as without them.
TEST(SheetOptionParseTest, FlagsStandAloneAmongTheOptionsInAnyOrder) {
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    SheetOptions options;
    std::optional<long> pages = std::nullopt;
    std::optional<long> answers = std::nullopt;
    std::optional<std::string> sheet = std::nullopt;
  };
  const Case cases[] = {
      {"neither", {"--print", "Times", "--pages", "2"}, {}, 2, std::nullopt, std::nullopt},
      {"header alone", {"--print", "Times", "--header"}, kHeaderOnly},
      {"labels before the values",
       {"--print", "Times", "--labels", "--pages", "3", "--answers", "2"},
       kLabelsOnly,
       3,
       2},
      {"between the values and last",
       {"--print", "Times", "--answers", "1", "--header", "--sheet", "AB12", "--labels"},
       kHeaderAndLabels,
       std::nullopt,
       1,
       "AB12"},
      {"side by side", {"--print", "Times", "--labels", "--header"}, kHeaderAndLabels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRequest request;
    std::string misuse;
    ASSERT_EQ(ParseCommandLine(c.words, request, misuse), CommandOption::kPrint) << misuse;
    EXPECT_EQ(request.name, "Times");
    EXPECT_EQ(request.options, c.options);
    EXPECT_EQ(request.pages, c.pages);
    EXPECT_EQ(request.answer_decimals, c.answers);
    EXPECT_EQ(request.sheet, c.sheet);
  }
}

TEST(SheetOptionParseTest, AFlagMisusedIsNamed) {
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    const char* misuse;
  };
  const Case cases[] = {
      {"header twice",
       {"--print", "Times", "--header", "--labels", "--header"},
       "--header is given twice"},
      {"labels twice",
       {"--print", "Times", "--labels", "--pages", "1", "--labels"},
       "--labels is given twice"},
      {"in the name's place",
       {"--print", "--labels", "Times"},
       "--print needs the name of a saved format"},
      {"where a number goes",
       {"--print", "Times", "--pages", "--header"},
       "--pages: '--header' is not a whole number"},
      {"given a value", {"--print", "Times", "--header", "2"}, "unexpected argument '2'"},
      {"without --print", {"--list", "--labels"}, "unexpected argument '--labels'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRequest request;
    std::string misuse;
    EXPECT_EQ(ParseCommandLine(c.words, request, misuse), CommandOption::kMisuse);
    EXPECT_EQ(misuse, c.misuse);
  }
}

// Runs with the options that TALLYPAD_SHEET gave the run.
class PrintSheetOptionsTest : public CommandLineTest {
 protected:
  Result RunWithSetting(const std::vector<std::string_view>& words, Printer printer,
                        const SheetOptions& setting) {
    std::ostringstream out, err;
    CommandLineSetup setup{files, std::move(printer), clock, out, err};
    setup.seed_wait = std::chrono::milliseconds(0);
    setup.sheet_options = setting;
    const int status = RunCommandLine(words, setup);
    return {status, out.str(), err.str()};
  }

  std::vector<std::string> CurrentFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cur)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// Labels stand in a PDF's margin: asked for on a raw printer, by --labels or
// by the setting, the run is refused as a misuse before anything is read or
// printed. A raw file keeps what it held (or is not made), a command is not
// started, and no seed record or lock is left.
TEST_F(PrintSheetOptionsTest, LabelsOnARawPrinterAreRefusedBeforeAnythingIsPrinted) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const fs::path started = root.path() / "started";
  const std::string command = "|touch '" + started.string() + "'; cat >/dev/null";
  struct Case {
    const char* name;
    std::string setting;  // TALLYPAD_PRINTER
    std::vector<std::string_view> words;
    SheetOptions sheet_setting;
    std::optional<std::string> raw_before = std::nullopt;  // nullopt: no raw file
  };
  const Case cases[] = {
      {"--labels to a new raw file", raw.string(), {"--print", "Times", "--labels"}, {}},
      {"the setting's labels to a raw file",
       raw.string(),
       {"--print", "Times", "--answers", "2"},
       kLabelsOnly,
       "the job before\r\n"},
      {"--labels to a command", command, {"--print", "Times", "--labels", "--pages", "2"}, {}},
      {"before a sheet code is read",
       raw.string(),
       {"--print", "Times", "--sheet", "AB*C", "--labels"},
       kHeaderOnly,
       "the job before\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(raw);
    if (c.raw_before) WriteFile(raw, *c.raw_before);
    const Result r = RunWithSetting(c.words, MakePrinter(c.setting, "", clock), c.sheet_setting);
    EXPECT_EQ(r.status, kExitMisuse);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tallypad: labels need a PDF printer, not a raw one (TALLYPAD_PRINTER is '" +
                         c.setting + "')\n");
    EXPECT_EQ(fs::exists(raw), c.raw_before.has_value());
    if (c.raw_before) {
      EXPECT_EQ(ReadFile(raw), *c.raw_before);
    }
    EXPECT_FALSE(fs::exists(started));
    EXPECT_EQ(CurrentFiles(), std::vector<std::string>{"TLYPAD3.DAT"});
  }
}

// What a printer can show is printed: a header on any printer, labels on a
// PDF printer, asked for by either means.
TEST_F(PrintSheetOptionsTest, OptionsThatThePrinterCanShowArePrinted) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  struct Case {
    const char* name;
    bool pdf;
    std::vector<std::string_view> words;
    SheetOptions sheet_setting;
  };
  const Case cases[] = {
      {"--header to a raw file", false, {"--print", "Times", "--header"}, {}},
      {"the setting's header to a raw file", false, {"--print", "Times"}, kHeaderOnly},
      {"--labels to a PDF", true, {"--print", "Times", "--labels", "--header"}, {}},
      {"the setting's labels to a PDF", true, {"--print", "Times"}, kHeaderAndLabels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(paper);
    fs::create_directory(paper);
    const Result r = RunWithSetting(c.words, c.pdf ? PdfPrinter() : RawPrinter(), c.sheet_setting);
    EXPECT_EQ(r.status, kExitDone) << r.err;
    EXPECT_TRUE(r.err.starts_with("sheet ")) << r.err;
    ASSERT_EQ(PaperFiles().size(), 1u);
    EXPECT_EQ(fs::path(PaperFiles()[0]).extension(), c.pdf ? ".pdf" : ".prn");
  }
}

// A sheet printed with options says its own code, and that code prints the
// same sheet again byte for byte, with the options or, without them, the
// same problems on the plain pages.
TEST_F(PrintSheetOptionsTest, TheCodeOnASheetPrintsItAgainWithOrWithoutOptions) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  struct Case {
    const char* name;
    bool pdf;
    std::vector<std::string_view> options;
  };
  const Case cases[] = {
      {"header on a raw printer", false, {"--header"}},
      {"header and labels in a PDF", true, {"--header", "--labels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto print = [&](std::vector<std::string_view> words,
                           std::vector<std::string_view> options) {
      fs::remove_all(paper);
      fs::create_directory(paper);
      clock.SetTime("10:15:00");
      words.insert(words.end(), options.begin(), options.end());
      const Result r = RunWithSetting(words, c.pdf ? PdfPrinter() : RawPrinter(), {});
      EXPECT_EQ(r.status, kExitDone) << r.err;
      return std::pair{r.err, ReadFile(paper / PaperFiles().at(0))};
    };
    const auto [said, first] =
        print({"--print", "Times", "--pages", "3", "--answers", "2"}, c.options);
    ASSERT_TRUE(said.starts_with("sheet ") && said.ends_with("\n")) << said;
    const std::string code = said.substr(6, said.size() - 7);
    if (!c.pdf) {
      // The code the run said stands on every page and every answer block.
      const std::vector<std::string> lines = JobLines(first);
      for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(lines.at(66 * page + 1).ends_with("Sheet " + code)) << page;
      }
      EXPECT_TRUE(lines.at(66 * 3 + 1).ends_with("Sheet " + code));
    }
    const auto [said_again, again] =
        print({"--print", "Times", "--sheet", code, "--answers", "2"}, c.options);
    EXPECT_EQ(said_again, said);
    EXPECT_EQ(again, first);
    // At the same moment a fresh run draws the sheet's problems: its plain
    // job is what the code gives without options, byte for byte.
    const auto [plain_said, plain] =
        print({"--print", "Times", "--pages", "3", "--answers", "2"}, {});
    const auto [said_plain, again_plain] =
        print({"--print", "Times", "--sheet", code, "--answers", "2"}, {});
    EXPECT_EQ(plain_said, said);
    EXPECT_EQ(said_plain, said);
    EXPECT_EQ(again_plain, plain);
    EXPECT_NE(again_plain, first);
    if (!c.pdf) {
      // And the options change the header lines only.
      const std::vector<std::string> with = JobLines(first);
      const std::vector<std::string> without = JobLines(again_plain);
      ASSERT_EQ(with.size(), without.size());
      for (std::size_t i = 0; i < with.size(); ++i) {
        const bool header_line = i < 66 * 3 ? i % 66 == 1 || i % 66 == 2 : (i - 66 * 3) % 9 == 1;
        if (!header_line) {
          EXPECT_EQ(without[i], with[i]) << "line " << i + 1;
        }
      }
    }
  }
}

// Rules and titles ----------------------------------------------------------

// Formats that rules are tried on: two of them with ranges that no page of
// their rule can keep.
const std::string kRuleFormats =
    kFourFormats +
    "\"Heavy\",\"Addition\",3,3,1,0,1,1,0,\"5\",\"9\",\"5\",\"9\",\"\",\"\"\r\n"
    "\"Light\",\"Addition\",3,3,1,0,1,1,0,\"1\",\"1\",\"2\",\"2\",\"\",\"\"\r\n"
    "\"Thirds\",\"Division\",3,3,1,0,2,1,1,\"3\",\"3\",\"10\",\"10\",\"\",\"\"\r\n"
    "\"Takes\",\"Subtraction\",4,3,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n";

TEST(SheetOptionParseTest, RuleFlagsAndTheTitleAreRead) {
  PrintRequest request;
  std::string misuse;
  const std::vector<std::string_view> words = {"--print",    "Share",   "--exact",
                                               "--title",    " Übung ", "--distinct",
                                               "--no-carry", "--pages", "2"};
  ASSERT_EQ(ParseCommandLine(words, request, misuse), CommandOption::kPrint) << misuse;
  EXPECT_EQ(request.options, (SheetOptions{.exact = true, .no_carry = true, .distinct = true}));
  EXPECT_EQ(request.title,
            "\x9A"
            "bung");
  EXPECT_EQ(request.pages, 2);
  // The page's accented letters as written; anything else, control bytes
  // among them, as "?".
  const std::string forty(40, 'x');
  struct Case {
    const char* name;
    std::string title;
    std::string shown;
  };
  const Case cases[] = {
      {"accented letters", "Größe à la carte",
       "Gr\x94\xE1"
       "e \x85 la carte"},
      {"letters the page lacks", "Ωmega ☺", "?mega ?"},
      {"control bytes", "Tab\there\x1b[2J", "Tab?here?[2J"},
      {"forty characters after trimming", "  " + forty + "  ", forty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string_view> titled = {"--print", "Times", "--title", c.title};
    ASSERT_EQ(ParseCommandLine(titled, request, misuse), CommandOption::kPrint) << misuse;
    EXPECT_EQ(request.title, c.shown);
  }
}

TEST(SheetOptionParseTest, RuleFlagsAndTheTitleMisusedAreNamed) {
  const std::string too_long(41, 'x');
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    const char* misuse;
  };
  const Case cases[] = {
      {"no-carry with carry",
       {"--print", "Times", "--carry", "--no-carry"},
       "--no-carry and --carry cannot both be given"},
      {"exact twice", {"--print", "Times", "--exact", "--exact"}, "--exact is given twice"},
      {"no title", {"--print", "Times", "--title"}, "--title needs a text"},
      {"a blank title",
       {"--print", "Times", "--title", "   "},
       "--title needs 1 to 40 characters besides blanks"},
      {"a title too long",
       {"--print", "Times", "--title", too_long},
       "--title needs 1 to 40 characters besides blanks"},
      {"two titles",
       {"--print", "Times", "--title", "A", "--title", "B"},
       "--title is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRequest request;
    std::string misuse;
    EXPECT_EQ(ParseCommandLine(c.words, request, misuse), CommandOption::kMisuse);
    EXPECT_EQ(misuse, c.misuse);
  }
}

// An option for another type, a design that cannot keep a rule, or an option
// against a sheet's code: refused with one line before anything is printed.
TEST_F(PrintSheetOptionsTest, RulesThatCannotBeKeptAreRefused) {
  WriteFile(cur / "TLYPAD3.DAT", kRuleFormats);
  const Result exact = Run({"--print", "Share, fairly", "--exact", "--answers", "2"});
  ASSERT_EQ(exact.status, kExitDone) << exact.err;
  const std::string exact_code = exact.err.substr(6, exact.err.size() - 7);
  const Result plain = Run({"--print", "Share, fairly"});
  ASSERT_EQ(plain.status, kExitDone) << plain.err;
  const std::string plain_code = plain.err.substr(6, plain.err.size() - 7);
  fs::remove(raw);
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"exact on an addition",
       {"--print", "Weekly sums", "--exact"},
       kExitMisuse,
       "tallypad: exact is for division, not addition\n"},
      {"no-carry on a multiplication",
       {"--print", "Times", "--no-carry"},
       kExitMisuse,
       "tallypad: no-carry is for addition and subtraction, not multiplication\n"},
      {"carry on a division",
       {"--print", "Share, fairly", "--carry"},
       kExitMisuse,
       "tallypad: carry is for addition and subtraction, not division\n"},
      {"no-carry where every sum carries",
       {"--print", "Heavy", "--no-carry"},
       kExitFailed,
       "tallypad: format 'Heavy' cannot be printed: every sum of these ranges carries\n"},
      {"carry where no sum carries",
       {"--print", "Light", "--carry"},
       kExitFailed,
       "tallypad: format 'Light' cannot be printed: no sum of these ranges carries\n"},
      {"exact where no quotient comes out even",
       {"--print", "Thirds", "--exact"},
       kExitFailed,
       "tallypad: format 'Thirds' cannot be printed: no quotient comes out even at 4 decimals\n"},
      {"distinct with one problem",
       {"--print", "Light", "--distinct"},
       kExitFailed,
       "tallypad: format 'Light' cannot be printed: only 1 different problem, and a page holds "
       "9\n"},
      {"other decimals than the code's",
       {"--print", "Share, fairly", "--sheet", exact_code, "--answers", "3"},
       kExitMisuse,
       "tallypad: --sheet: '" + exact_code + "' has quotients even at 2 decimals, not 3\n"},
      {"a rule the code has not",
       {"--print", "Share, fairly", "--sheet", plain_code, "--exact"},
       kExitMisuse,
       "tallypad: --sheet: '" + plain_code + "' is a sheet without exact: leave --exact out\n"},
      {"another rule than the code's",
       {"--print", "Share, fairly", "--sheet", exact_code, "--distinct"},
       kExitMisuse,
       "tallypad: --sheet: '" + exact_code +
           "' is a sheet without distinct: leave --distinct out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(raw));
  }
}

// Each rule's sheet says a longer code, and that code alone prints it again
// byte for byte, raw or PDF, with or without the answer sheet; the setting's
// rules give way to the code's, and one for another type is left out.
TEST_F(PrintSheetOptionsTest, TheCodeOfASheetWithRulesPrintsItAgain) {
  WriteFile(cur / "TLYPAD3.DAT", kRuleFormats);
  struct Case {
    const char* name;
    std::string_view format;
    std::vector<std::string_view> options;
    SheetOptions setting;
    bool pdf = false;
    std::vector<std::string_view> shown = {};  // options of every print of the case
  };
  const Case cases[] = {
      {"exact", "Share, fairly", {"--exact"}, {}},
      {"exact in a PDF", "Share, fairly", {"--exact"}, {}, true, {"--header"}},
      {"no-carry", "Weekly sums", {"--no-carry"}, {}},
      {"carry on a subtraction", "Takes", {"--carry"}, {.no_carry = true}},
      {"distinct with a middle number", "Three", {"--distinct"}, {}},
      {"the setting's no-carry", "Takes", {}, {.exact = true, .no_carry = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto print = [&](std::vector<std::string_view> words, const SheetOptions& setting) {
      fs::remove_all(paper);
      fs::create_directory(paper);
      clock.SetTime("10:15:00");
      words.insert(words.end(), c.shown.begin(), c.shown.end());
      const Result r = RunWithSetting(words, c.pdf ? PdfPrinter() : RawPrinter(), setting);
      EXPECT_EQ(r.status, kExitDone) << r.err;
      return std::pair{r.err, ReadFile(paper / PaperFiles().at(0))};
    };
    std::vector<std::string_view> words = {"--print", c.format, "--pages", "2", "--answers", "1"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const auto [said, first] = print(words, c.setting);
    const std::string plain_said =
        print({"--print", c.format, "--pages", "2", "--answers", "1"}, {}).first;
    ASSERT_TRUE(said.starts_with("sheet ") && said.ends_with("\n")) << said;
    const std::string code = said.substr(6, said.size() - 7);
    EXPECT_EQ(code.size(), plain_said.size() - 7 + 1);
    // The code wins over a setting that says otherwise.
    const auto [said_again, again] =
        print({"--print", c.format, "--sheet", code, "--answers", "1"}, {.carry = true});
    EXPECT_EQ(said_again, said);
    EXPECT_EQ(again, first);
    if (!c.pdf) {
      const auto [said_bare, bare] = print({"--print", c.format, "--sheet", code}, {});
      EXPECT_EQ(said_bare, said);
      EXPECT_TRUE(first.starts_with(bare));
      EXPECT_EQ(JobLines(bare).size(), 66u * 2);
    }
  }
  // exact from the setting on an addition: the plain job, byte for byte.
  fs::remove(raw);
  clock.SetTime("10:15:00");
  const Result with = RunWithSetting({"--print", "Weekly sums"}, RawPrinter(), {.exact = true});
  const std::string with_setting = ReadFile(raw);
  fs::remove(raw);
  const Result without = RunWithSetting({"--print", "Weekly sums"}, RawPrinter(), {});
  EXPECT_EQ(with.err, without.err);
  EXPECT_EQ(with_setting, ReadFile(raw));
}

// A title stands where the format's name stood, and turns the header on.
TEST_F(PrintSheetOptionsTest, ATitleHeadsEveryPage) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  const Result r = Run({"--print", "Times", "--title", "Übung 3", "--answers", "1"});
  ASSERT_EQ(r.status, kExitDone) << r.err;
  const std::vector<std::string> lines = JobLines(ReadFile(raw));
  const std::string code = r.err.substr(6, r.err.size() - 7);
  EXPECT_TRUE(
      lines.at(1).starts_with("     \x9A"
                              "bung 3 "))
      << lines.at(1);
  EXPECT_TRUE(lines.at(1).ends_with("Sheet " + code));
  EXPECT_TRUE(
      lines.at(66 + 1).starts_with("     \x9A"
                                   "bung 3 "));
}

// Help and version -----------------------------------------------------------

TEST_F(CommandLineTest, HelpNamesEveryOptionAndVersionIsOneLine) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, kExitDone);
  for (const char* option :
       {"--list", "--print NAME", "--pages N", "--answers D", "--version", "TALLYPAD_PRINTER",
        "[--header]", "[--labels]", "  --header ", "  --labels ", "[--title TEXT]", "[--exact]",
        "[--no-carry | --carry]", "[--distinct]", "  --exact ", "  --no-carry ", "  --carry ",
        "  --distinct ", "  --title TEXT "}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, kExitDone);
  EXPECT_EQ(version.out, "tallypad 1.0\n");
}

TEST_F(CommandLineTest, HelpGivesEverySettingALineOfItsOwnWithinEightyColumns) {
  const Result help = Run({"--help"});
  std::vector<std::string> lines;
  std::istringstream text(help.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  for (const std::string setting : {"TALLYPAD_HOME", "TALLYPAD_PRINTER", "TALLYPAD_PAPER",
                                    "TALLYPAD_SHEET", "TALLYPAD_DRIVE_A..H", "ESCDELAY"}) {
    const auto described = [&](const std::string& line) {
      return line.starts_with("  " + setting + " ") && line.size() > setting.size() + 6;
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), described), 1) << setting;
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// An output stream that takes nothing, as standard output on a full disk.
struct BrokenOutput {
  std::ostream stream{nullptr};
};

TEST_F(CommandLineTest, AnOutputThatCannotBeWrittenIsAFailure) {
  WriteFile(cur / "TLYPAD3.DAT", kFourFormats);
  struct Case {
    const char* name;
    std::vector<std::string_view> words;
  };
  const Case cases[] = {
      {"help", {"--help"}},
      {"version", {"--version"}},
      {"list", {"--list"}},
      {"print to PDF", {"--print", "Times"}},
  };
  for (const Case& c : cases) {
    BrokenOutput out;
    std::ostringstream err;
    CommandLineSetup setup{files, PdfPrinter(), clock, out.stream, err};
    setup.seed_wait = std::chrono::milliseconds(0);
    EXPECT_EQ(RunCommandLine(c.words, setup), kExitFailed) << c.name;
    EXPECT_EQ(err.str(), "tallypad: cannot write to standard output\n") << c.name;
    // Nobody learns where the PDF went, so there is none.
    EXPECT_EQ(PaperFiles(), std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
}  // namespace tally
