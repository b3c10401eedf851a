/*
 * Drives whole print jobs with scripted keys and checks both what reaches the paper and what is
 * left on the 25 by 80 screen. A test queues keys on a Harness, gives its console a printer and
 * runs PrepareProblems. Run returns true when that call came to its end and false when it stopped
 * for want of another key, which is how a test holds the screen at a prompt. Expected output comes
 * from golden files, or is built separately by drawing the same problems from the same generator
 * start. Injected printer faults are addressed by operation number.
 */
#include "printing/print_job.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "console/keyboard/keys.hpp"
#include "console/printer/printer.hpp"
#include "printing/answers.hpp"
#include "printing/golden_jobs.hpp"
#include "printing/job_text.hpp"
#include "printing/page_notice.hpp"
#include "printing/prepare_problems.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_code.hpp"
#include "support/harness.hpp"
#include "support/pdf_info.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

using enum ProblemType;

namespace fs = std::filesystem;
using testing::FullSpan;
using testing::Harness;
using testing::JobLines;
using testing::JobText;

// Binary mode keeps the CR LF pairs as they were written. A file that cannot be opened gives the
// same empty string as an empty one, so callers for whom that matters check for the file or for
// non-empty text separately.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder is found from the path the compiler was given for this source, so the golden files
// are read from the source tree and not from the build or temporary folders.
fs::path GoldenPath(const std::string& name) {
  return fs::path(__FILE__).parent_path() / "golden" / (name + ".prn");
}

// Gives the single key that answers the page question, so 3 becomes "3". The sum is a digit only
// for 0 to 9, which covers the 1 to 5 the question takes.
std::string Keys(int pages) { return std::string(1, static_cast<char>('0' + pages)); }

// Row 25 with text centred as the notices stand.
std::string CentredRow(const std::string& text) {
  // An odd space goes to the right: the 19 characters of "waiting for printer" get (80 - 19) / 2 =
  // 30 blanks before them and 31 after, so they stand from column 31. The text must have at most
  // 80 characters, because these are unsigned subtractions.
  const std::size_t lead = (80 - text.size()) / 2;
  return std::string(lead, ' ') + text + std::string(80 - lead - text.size(), ' ');
}

// The job PrepareProblems draws in a fresh run at the harness's fixed time.
PrintJob SameJob(const WorksheetFormat& f, int answer_decimals, int pages) {
  // The generator restarts at kProblemRandomStart on every call, so the result matches only the
  // first job of a context; a second job there would draw on from where the first stopped. The
  // format must be one that yields a job, as the result is dereferenced directly.
  FakeClock clock;
  std::uint32_t state = kProblemRandomStart;
  return *MakePrintJob(f, answer_decimals, pages, state, clock);
}

// Notices and checks act on the screen and the control of the job, so they take no operation
// number. Fault numbers in the tests depend on this count agreeing with the printer's own.
bool IsPrinterOp(const PrintPiece& piece) {
  return piece.kind != PieceKind::kNotice && piece.kind != PieceKind::kCheck;
}

// Counts the pieces alone, without BeginJob. An operation in the worksheets is therefore its place
// here plus 1, and the first one of the answer sheet is 1 + PrinterOps(worksheets) + 1.
int PrinterOps(const std::vector<PrintPiece>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), IsPrinterOp));
}

// What reaches the paper when printer operation `dropped` (BeginJob being
// the first) is abandoned: everything before it, then the pieces up to the
// next check.
std::string TextAfterDrop(const std::vector<PrintPiece>& pieces, int dropped) {
  std::vector<PrintPiece> sent;
  // BeginJob has no piece of its own but holds number 1, so the first printer piece becomes number
  // 2.
  int op = 1;
  bool gone = false;
  for (const PrintPiece& piece : pieces) {
    if (gone && piece.kind == PieceKind::kCheck) break;
    // The order of the two conditions matters: the count goes up only for printer pieces. With
    // dropped = 4 the third printer piece is left out, and the loop goes on copying until the next
    // check, since the job learns of the abandonment only there.
    if (IsPrinterOp(piece) && ++op == dropped) {
      gone = true;
      continue;
    }
    sent.push_back(piece);
  }
  return JobText(sent);
}

class PrintJobTest : public ::testing::Test {
 protected:
  // Making the printer does not create `out`; that happens when printing starts. Tests rely on
  // this when they take the absence of the file as proof that nothing was printed. Those that need
  // another printer replace this one before they run.
  void SetUp() override { h.con.printer = MakePrinter(out.string(), "", h.clock); }

  // Passes on the result of Run: true when PrepareProblems returned, false when it was still
  // waiting for a key. Tests check it to show that exactly the expected prompts appeared, as one
  // prompt too many would leave the run waiting.
  bool Print(const WorksheetFormat& f, int answer_decimals,
             PrintOrigin origin = PrintOrigin::kCreate) {
    return h.Run([&](Context& c) { PrepareProblems(c, f, answer_decimals, origin); });
  }
  std::string Printed() const { return ReadFile(out); }
  // The printer prompt area of origin 1, shadow included, is desktop again.
  bool PromptAreaCleared() const {
    // Covers columns 3 to 27 of rows 16 to 24. Colours and characters are tested separately, since
    // a blank cell still in the window's colours would look empty as text but show on the screen.
    for (int row = 16; row <= 24; ++row) {
      if (!testing::RunHasColours(h.con.screen, row, 3, 25, kBlack, kLightGrey)) return false;
      if (h.Text(row, 3, 25) != std::string(25, ' ')) return false;
    }
    return true;
  }

  // Declared ahead of `out`, whose initializer calls dir.path(); members are initialized in the
  // order of their declaration, so this order must be kept.
  testing::TempDir dir;
  fs::path out = dir.path() / "out.prn";
  Harness h;
  // Five problems across and three down make 15 to a page. The operation numbers and field counts
  // worked out in the abandon tests belong to this layout, so changing it here means working them
  // out again.
  const WorksheetFormat addition = FullSpan(
      {.problem_type = kAddition, .nh = 5, .nv = 3, .top_digits = 2, .bottom_digits = 2, .dt = 1});
};

TEST(GoldenJobTest, WholeJobsByteForByte) {
  for (const testing::GoldenJob& job : testing::GoldenJobs()) {
    // Both origins are held to the same golden file: where the job was started from may change the
    // screen but not one byte of the paper. The Harness is new for each run because a used one
    // would carry its generator state into the next job.
    for (int origin : {1, 2}) {
      testing::TempDir dir;
      Harness h;
      const fs::path out = dir.path() / "out.prn";
      h.con.printer = MakePrinter(out.string(), "", h.clock);
      // The last key takes away the notice of the sheet's code.
      h.keys.Type(Keys(job.pages)).Press("Enter").Press("Enter").Type(" ");
      ASSERT_TRUE(h.Run([&](Context& c) {
        PrepareProblems(c, job.format, job.answer_decimals, PrintOrigin{origin});
      })) << job.name;
      const std::string golden = ReadFile(GoldenPath(job.name));
      // ReadFile gives empty text for a missing file, so without this check a lost golden file and
      // a job that printed nothing would compare as equal.
      ASSERT_FALSE(golden.empty()) << job.name;
      EXPECT_EQ(ReadFile(out), golden) << job.name << " from origin " << origin;
      // Worksheets, then the answer sheet laid out by line count.
      const std::size_t blocks =
          static_cast<std::size_t>(job.pages) * (job.format.nv <= 8 ? 4 + job.format.nv : 22);
      // An answer block takes 4 + nv lines up to nv = 8 and a fixed 22 above that. One page with
      // nv = 3 gives 66 + 7 = 73 lines; three pages with nv = 10 give 3 * 66 + 3 * 22 = 264.
      EXPECT_EQ(JobLines(golden).size(), 66u * job.pages + blocks) << job.name;
    }
  }
}

TEST(GoldenJobTest, TheGeneratorStateCarriesFromJobToJob) {
  Harness h;
  testing::TempDir dir;
  h.con.printer = MakePrinter((dir.path() / "out.prn").string(), "", h.clock);
  const WorksheetFormat f = testing::GoldenJobs()[0].format;
  // Esc at the worksheet prompt prints nothing, yet the state has moved by then: the problems are
  // drawn before the prompt is shown.
  h.keys.Type("1").Press("Esc");
  ASSERT_TRUE(h.Run([&](Context& c) { PrepareProblems(c, f, 2, PrintOrigin::kCreate); }));
  ASSERT_NE(h.ctx.printing, nullptr);
  EXPECT_NE(h.ctx.printing->problem_random_state, kProblemRandomStart);
  // Copied as a plain number before the second job, because that job advances the state kept in
  // the context. If it started over instead, it would draw the same problems and end on this same
  // value.
  const std::uint32_t after_first = h.ctx.printing->problem_random_state;
  h.keys.Type("1").Press("Esc");
  ASSERT_TRUE(h.Run([&](Context& c) { PrepareProblems(c, f, 2, PrintOrigin::kCreate); }));
  EXPECT_NE(h.ctx.printing->problem_random_state, after_first);
}

TEST_F(PrintJobTest, PageQuestionTakesOnlyOneToFive) {
  // None of the first six keys may answer the question: 0 and 6 are out of range, x is no digit,
  // and Esc, Enter and Down do nothing here. Had one been taken, the box would not show 3. The
  // digit needs no Enter after it; the job goes straight on to the worksheet prompt, where the run
  // stops.
  h.keys.Type("06x").Press("Esc").Press("Enter").Press("Down").Type("3");
  EXPECT_FALSE(Print(addition, 1));
  // The question is gone; the prompt window's shadow now takes row 23 up to column 29.
  EXPECT_EQ(h.Text(23, 30, 50), std::string(50, ' '));
  EXPECT_EQ(h.Text(19, 36, 5), "Pages");
  EXPECT_EQ(h.Text(20, 37, 2), " 3");
  EXPECT_TRUE(testing::RunHasColours(h.con.screen, 25, 1, 80, kCyan, kBlue));
  EXPECT_EQ(h.Row(25), std::string(80, ' '));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(PrintJobTest, WorksheetPromptStandsByOrigin) {
  for (int origin : {1, 2}) {
    Harness run;
    run.keys.Type("1");
    EXPECT_FALSE(
        run.Run([&](Context& c) { PrepareProblems(c, addition, 1, PrintOrigin{origin}); }));
    // The window's left edge is column 3 for origin 1 and 50 for origin 2, so all its columns move
    // by 47 while the rows stay.
    const int shift = origin == 1 ? 0 : 47;
    EXPECT_EQ(run.Text(17, 6 + shift, 19), "To print worksheets") << origin;
    EXPECT_EQ(run.Text(18, 7 + shift, 17), "*TURN ON PRINTER*") << origin;
    EXPECT_EQ(run.At(18, 7 + shift).fg, kRed) << origin;
    EXPECT_EQ(run.Text(19, 6 + shift, 18), "Set to top of form") << origin;
    EXPECT_EQ(run.Text(20, 7 + shift, 16), "<Enter> to print") << origin;
    EXPECT_EQ(run.Text(21, 7 + shift, 13), "<Esc> to exit") << origin;
  }
}

TEST_F(PrintJobTest, EscAtTheWorksheetPromptPrintsNothing) {
  // The run ends on these two keys alone, which also shows that a job with nothing printed asks
  // about no answers and shows no notice that needs a key.
  h.keys.Type("2").Press("Esc");
  EXPECT_TRUE(Print(addition, 1));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(PromptAreaCleared());
}

TEST_F(PrintJobTest, FromARecalledFormatTheEndRedrawsTheRecallListShadows) {
  // Leaving at the first prompt is enough, as the redraw belongs to the end of the job and not to
  // printing. The prompt window overlaps the recall list's place, so its removal has to restore
  // those shadows.
  h.keys.Type("1").Press("Esc");
  EXPECT_TRUE(Print(addition, 1, PrintOrigin::kRecall));
  EXPECT_EQ(h.Text(8, 23, 9), std::string(9, '\xDB'));
  EXPECT_EQ(h.Text(16, 39, 27), std::string(27, '\xDB'));
  EXPECT_EQ(h.Text(17, 3, 74), std::string(74, ' '));
  EXPECT_TRUE(testing::RunHasColours(h.con.screen, 16, 39, 27, kBlack, kLightGrey));
}

TEST_F(PrintJobTest, AnswerPromptAfterTheWorksheets) {
  h.keys.Type("1").Press("Enter");
  EXPECT_FALSE(Print(addition, 1));
  // All 66 lines of the page can be read from the file while the prompt is still waiting, so the
  // worksheets are written out before the question about answers appears.
  EXPECT_EQ(JobLines(Printed()).size(), 66u);
  EXPECT_EQ(h.Text(17, 7, 16), "To print answers");
  EXPECT_EQ(h.Text(18, 7, 18), "Set to top of form");
  // Row 19 held "Set to top of form" in the worksheet prompt, and here that text stands on row 18.
  // The blank inner 23 columns show that nothing of the earlier prompt is left behind.
  EXPECT_EQ(h.Text(19, 4, 23), std::string(23, ' '));
  EXPECT_EQ(h.Text(20, 7, 16), "<Enter> to print");
  EXPECT_EQ(h.Row(25), std::string(80, ' '));
  EXPECT_TRUE(testing::RunHasColours(h.con.screen, 25, 1, 80, kBlue, kCyan));
}

TEST_F(PrintJobTest, EscAtTheAnswerPromptEndsTheJobAfterTheWorksheets) {
  h.keys.Type("2").Press("Enter").Press("Esc").Type(" ");
  EXPECT_TRUE(Print(addition, 1));
  // The output is the worksheets and not a byte more, so the skipped answer sheet leaves no stray
  // header or line end.
  EXPECT_EQ(Printed(), JobText(WorksheetPieces(SameJob(addition, 1, 2))));
  EXPECT_TRUE(PromptAreaCleared());
}

TEST_F(PrintJobTest, AfterTheAnswersRowTwentyFiveStillWaitsForThePrinter) {
  // Row 25 first names the sheet's code until a key.
  Harness held;
  held.con.printer = MakePrinter((dir.path() / "held.prn").string(), "", held.clock);
  held.keys.Type("1").Press("Enter").Press("Enter");
  EXPECT_FALSE(
      held.Run([&](Context& c) { PrepareProblems(c, addition, 1, PrintOrigin::kCreate); }));
  EXPECT_EQ(held.Row(25), CentredRow("Sheet " + SheetCode(SameJob(addition, 1, 1))));
  EXPECT_TRUE(testing::RunHasColours(held.con.screen, 25, 1, 80, kCyan, kBlue));

  // The same job with one more key: the space removes the notice, row 25 goes back to the waiting
  // text in its own colours, and the call returns.
  h.keys.Type("1").Press("Enter").Press("Enter").Type(" ");
  EXPECT_TRUE(Print(addition, 1));
  EXPECT_EQ(h.Text(25, 31, 19), "waiting for printer");
  EXPECT_TRUE(testing::RunHasColours(h.con.screen, 25, 1, 80, kBlue, kCyan));
  EXPECT_TRUE(PromptAreaCleared());
}

TEST(PageNoticeTest, DownloadingNoticeInsideThePromptWindow) {
  for (int origin : {1, 2}) {
    Harness h;
    ShowPageNotice(h.con, PrintOrigin{origin}, 4);
    // Left column of the prompt window, 3 or 50. The ten characters of "   Page  4" start at b +
    // 5, so the last one, the page digit, stands at b + 14, where its colour is checked below.
    const int b = origin == 1 ? 3 : 50;
    EXPECT_EQ(h.Text(18, b + 5, 14), "Downloading to") << origin;
    EXPECT_EQ(h.Text(19, b + 5, 14), "   printer    ") << origin;
    EXPECT_EQ(h.Text(20, b + 5, 10), "   Page  4") << origin;
    EXPECT_EQ(h.At(20, b + 14).fg, kBlue) << origin;
    EXPECT_TRUE(testing::RunHasColours(h.con.screen, 17, b + 1, 23, kBlack, kCyan)) << origin;
  }
}

// A printer that cannot be used says why on row 25, in the box's colours,
// while its box waits; after the key the printing ends as it does after a
// failure that says nothing.
TEST_F(PrintJobTest, APrinterThatCannotBeUsedSaysWhyOnRowTwentyFiveWhileItsBoxWaits) {
  // A plain file used where the setting needs a folder, so that opening fails with another system
  // error than a missing folder does. The path in `missing` is never created, and the end of each
  // case checks that printing did not create it either.
  const fs::path file = dir.path() / "file";
  std::ofstream(file) << "";
  const std::string missing = (dir.path() / "none").string();
  struct Case {
    const char* name;
    std::string setting;
    Condition condition;  // of the box
    std::string why;
  };
  const Case cases[] = {
      {"a PDF folder that is not there", "pdf:" + missing, Condition::kDeviceUnavailable,
       "pdf:" + missing + ": No such file or directory"},
      {"a file in place of the PDF folder", "pdf:" + file.string(), Condition::kDeviceUnavailable,
       "pdf:" + file.string() + ": Not a directory"},
      {"a raw path whose folder is not there", missing + "/job.prn", Condition::kDeviceUnavailable,
       missing + "/job.prn: No such file or directory"},
      {"a device that takes nothing", "/dev/full", Condition::kPrinterOutOfPaper,
       "/dev/full: No space left on device"},
  };
  // Each case runs three times. The first run stays at the box, to read the box and row 25. The
  // other two go past it, one on the real failing printer and one on an injected failure that has
  // no reason to show, and must end on identical screens.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness run;
    run.con.printer = MakePrinter(c.setting, "", run.clock);
    run.keys.Type("1").Press("Enter");
    const auto print = [&](Context& ctx) {
      PrepareProblems(ctx, addition, 1, PrintOrigin::kCreate);
    };
    EXPECT_FALSE(run.Run(print));
    // The two conditions have boxes of different layout, so the text to look for stands in a
    // different place in each.
    if (c.condition == Condition::kDeviceUnavailable) {
      EXPECT_EQ(run.Text(19, 12, 18), "Device unavailable");
    } else {
      EXPECT_EQ(run.Text(17, 7, 17), "PRINTER NOT READY");
    }
    std::string row_25 = " " + c.why;
    // The reason starts at column 2 and is not centred. Resizing pads a short one with blanks and
    // cuts one that is longer than the row, so a long temporary path is compared only as far as it
    // can be seen.
    row_25.resize(80, ' ');
    EXPECT_EQ(run.Row(25), row_25);
    EXPECT_TRUE(testing::RunHasColours(run.con.screen, 25, 1, 80, kLightGrey, kRed));

    // The same failure with nothing to say, for the screen the key leaves.
    Harness told;
    told.con.printer = MakePrinter(c.setting, "", told.clock);
    Harness mute;
    mute.con.printer = MakePrinter(out.string(), "", mute.clock);
    // The fields are the operation, the condition and how many times it fails. Operation 1 is the
    // start of the job, and a count of 1000 keeps it failing however often it is tried again
    // within the test.
    mute.con.printer.faults.push_back({1, c.condition, 1000});
    for (Harness* each : {&told, &mute}) {
      each->keys.Type("1").Press("Enter").Press("Esc").Type(" ");
      EXPECT_TRUE(each->Run(print));
    }
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        EXPECT_EQ(told.At(row, col), mute.At(row, col)) << "row " << row << ", column " << col;
      }
    }
    EXPECT_FALSE(fs::exists(missing));
  }
}

TEST_F(PrintJobTest, FormatsThatCannotBePrintedAreRefusedOnRowTwentyFive) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    // Keys needed to reach the refusal: none when the format's check fails before the page
    // question, "1" when the fault in the ranges shows only once problems are drawn for a page
    // count.
    const char* keys;
    const char* message;
    PrintOrigin origin;
  };
  WorksheetFormat bad_nv = addition;
  bad_nv.nv = 0;
  // Tops run from 10 to 20 and bottoms from 50 to 99, so no top is as large as its bottom. Every
  // draw breaks the order rule and the redraws run up to their bound instead of going on forever.
  const WorksheetFormat no_order{.problem_type = kSubtraction,
                                 .nh = 3,
                                 .nv = 3,
                                 .top_digits = 2,
                                 .bottom_digits = 2,
                                 .dt = 1,
                                 .min_text = {"10", "50", ""},
                                 .max_text = {"20", "99", ""}};
  const Case cases[] = {
      {"a format that fails the check, before the page question", bad_nv, "",
       "Cannot print: problems down must be 3 to 10 - press a key", PrintOrigin::kCreate},
      {"ranges where the order rule reaches the redraw bound", no_order, "1",
       "Cannot print: no problems fit these ranges - press a key", PrintOrigin::kCreate},
      {"a recalled format that fails the check", bad_nv, "",
       "Cannot print: problems down must be 3 to 10 - press a key", PrintOrigin::kRecall},
      {"a recalled format whose ranges reach the redraw bound", no_order, "1",
       "Cannot print: no problems fit these ranges - press a key", PrintOrigin::kRecall},
  };
  for (const Case& c : cases) {
    Harness run;
    run.con.printer = MakePrinter(out.string(), "", run.clock);
    run.keys.Type(c.keys);
    const auto prepare = [&](Context& ctx) { PrepareProblems(ctx, c.format, 1, c.origin); };
    EXPECT_FALSE(run.Run(prepare)) << c.name;
    EXPECT_NE(run.Row(25).find(c.message), std::string::npos) << c.name << ": " << run.Row(25);
    EXPECT_TRUE(testing::RunHasColours(run.con.screen, 25, 1, 80, kLightGrey, kRed)) << c.name;
    // The first Run used up its keys and stopped at the message. This Run calls PrepareProblems
    // again from the beginning, so the case's keys have to be typed again before the x that
    // dismisses the message.
    run.keys.Type(c.keys).Type("x");
    EXPECT_TRUE(run.Run(prepare)) << c.name;
    EXPECT_FALSE(fs::exists(out)) << c.name;
    if (c.origin == PrintOrigin::kRecall) {
      // As after Esc at the prompt: the view's place and the Pages box are
      // desktop again, and the recall list's shadows are whole.
      EXPECT_EQ(run.Text(9, 4, 28), std::string(28, ' ')) << c.name;
      EXPECT_EQ(run.Text(19, 33, 13), std::string(13, ' ')) << c.name;
      EXPECT_EQ(run.Text(16, 39, 27), std::string(27, '\xDB')) << c.name;
    }
  }
}

TEST_F(PrintJobTest, AnswerDecimalsOutsideTheLimitAreRefused) {
  // The addition has one decimal, so two answer decimals are out of range for it. The single key
  // dismisses the refusal, and since that ends the call, no page question was asked.
  h.keys.Type("x");
  EXPECT_TRUE(Print(addition, 2));
  EXPECT_EQ(h.Text(23, 18, 10), std::string(10, ' '));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(PrintJobTest, FullPrinterGivesTheOutOfPaperBoxAtTheFirstHeader) {
  // /dev/full is the Linux device on which every write fails with no space left. It gives a real
  // failure from the system, where the other tests inject theirs through `faults`.
  h.con.printer = MakePrinter("/dev/full", "", h.clock);
  h.keys.Type("1").Press("Enter");
  EXPECT_FALSE(Print(addition, 1));
  EXPECT_EQ(h.Text(17, 7, 17), "PRINTER NOT READY");
  EXPECT_EQ(h.Text(21, 9, 13), "<Esc> to exit");
  EXPECT_TRUE(testing::RunHasColours(h.con.screen, 16, 3, 25, kLightGrey, kRed));
}

TEST_F(PrintJobTest, EscAtTheFirstHeaderEndsTheJobWithNoAnswerPrompt) {
  h.con.printer = MakePrinter("/dev/full", "", h.clock);
  // Esc at the box is the last key queued, so a true result means that neither the answer prompt
  // nor a notice came after it. The printer must also have left the job, or the next one would
  // start inside an unfinished one.
  h.keys.Type("1").Press("Enter").Press("Esc");
  EXPECT_TRUE(Print(addition, 1));
  EXPECT_TRUE(PromptAreaCleared());
  EXPECT_EQ(h.Text(17, 28, 2), "  ");  // the box's shadow too
  EXPECT_FALSE(h.con.printer.in_job);
}

TEST_F(PrintJobTest, RetriesCompleteTheJobWithEveryLineOnce) {
  const testing::GoldenJob job = testing::GoldenJobs()[0];
  // Needed to place the third fault: 1 for BeginJob plus the worksheets' operations lands on the
  // last one before the answer sheet, and 12 more is well inside the sheet.
  const int worksheet_ops = PrinterOps(WorksheetPieces(SameJob(job.format, 2, 1)));
  // The first header's readiness test, a field mid-page, and an answer; the
  // second fails twice.
  h.con.printer.faults = {{2, Condition::kPrinterOutOfPaper, 1},
                          {20, Condition::kPrinterFault, 2},
                          {1 + worksheet_ops + 12, Condition::kPrinterFault, 1}};
  // Keys in the order they are read: page count, Enter to print, x for the first fault, y and z
  // for the two failures of the second, Enter for the answers, w for the third fault, and a space
  // for the notice. Any key but Esc at the box tries the same operation again.
  h.keys.Type("1").Press("Enter").Type("x").Type("y").Type("z").Press("Enter").Type("w").Type(" ");
  EXPECT_TRUE(Print(job.format, 2));
  // Comparing with the golden file catches both errors a retry could make: a piece sent twice and
  // a piece lost.
  EXPECT_EQ(Printed(), ReadFile(GoldenPath(job.name)));
  EXPECT_TRUE(PromptAreaCleared());
}

TEST_F(PrintJobTest, AbandonEndsTheJobAtTheNextCheck) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    int pages;
    int dropped;            // printer operation; BeginJob is the first
    std::size_t last_line;  // characters after the output's last CR LF
  };
  const WorksheetFormat middle = FullSpan({.problem_type = kAddition,
                                           .nh = 5,
                                           .nv = 3,
                                           .top_digits = 2,
                                           .middle_digits = 2,
                                           .bottom_digits = 2,
                                           .dt = 1});
  // With BeginJob as number 1, operation 1 + page_ops is the last one of page 1. Dropping it tests
  // that page 2 does not begin, and the output then ends on a complete line with 0 characters
  // after it.
  const int page_ops = PrinterOps(WorksheetPieces(SameJob(addition, 1, 1)));
  // Page 1: 1 BeginJob; 2-9 the header; 10 the top line's margin, 11-15 its
  // problems, 16 its end; 17 the next line's margin, 18-22 its problems.
  const Case cases[] = {
      {"a header line, at the check after the top line's margin", addition, 1, 4, 3},
      {"the first top problem, at the check after the second", addition, 1, 11, 3 + 14},
      {"the last top problem, at once", addition, 1, 15, 3 + 4 * 14},
      {"the unexamined bottom line, after the underline's margin", addition, 1, 19, 3},
      {"a middle problem, at once", middle, 1, 18, 3},
      {"the last blank line of a page, before the next page", addition, 2, 1 + page_ops, 0},
  };
  // The expected tails follow from a margin of 3 characters and fields of 14. Dropping the first
  // top problem leaves the margin and the second problem, 3 + 14 = 17; dropping the fifth leaves
  // four, 3 + 4 * 14 = 59. In the bottom line nothing is examined until the underline's margin has
  // gone out, so there the tail is that margin, 3.
  for (const Case& c : cases) {
    Harness run;
    testing::TempDir folder;
    const fs::path file = folder.path() / "out.prn";
    run.con.printer = MakePrinter(file.string(), "", run.clock);
    run.con.printer.faults = {{c.dropped, Condition::kPrinterFault, 1}};
    // No answer prompt follows: the run ends after the key that takes away
    // the sheet code's notice.
    run.keys.Type(Keys(c.pages)).Press("Enter").Press("Esc").Type(" ");
    EXPECT_TRUE(run.Run([&](Context& ctx) {
      PrepareProblems(ctx, c.format, 1, PrintOrigin::kCreate);
    })) << c.name;
    const std::string printed = ReadFile(file);
    // The model built from the pieces and the hand-counted tail check each other: TextAfterDrop
    // relies on where the checks stand among the pieces, while last_line fixes those places by
    // number. Moving a check would change both the output and the model, and only last_line would
    // show it.
    EXPECT_EQ(printed, TextAfterDrop(WorksheetPieces(SameJob(c.format, 1, c.pages)), c.dropped))
        << c.name;
    ASSERT_NE(printed.rfind("\r\n"), std::string::npos) << c.name;
    // The 2 passes over the CR LF itself. The assertion above makes sure that rfind found one, as
    // this arithmetic means nothing on npos.
    EXPECT_EQ(printed.size() - printed.rfind("\r\n") - 2, c.last_line) << c.name;
  }
}

TEST_F(PrintJobTest, AbandonOnTheAnswerSheetEndsAfterTheCurrentAnswer) {
  const PrintJob job = SameJob(addition, 1, 1);
  const std::string worksheets = JobText(WorksheetPieces(job));
  // Operation 6 of the sheet is the first answer and 7 the second. The four header lines take five
  // operations, so lines and operations must not be counted as one.
  const int dropped = 7;  // of the sheet: 5 for the header, then the second answer
  h.con.printer.faults = {
      {1 + PrinterOps(WorksheetPieces(job)) + dropped, Condition::kPrinterFault, 1}};
  // The second Enter accepts the answer sheet, Esc gives up at the box for the dropped answer, and
  // the space removes the notice, which still comes because the worksheets were printed.
  h.keys.Type("1").Press("Enter").Press("Enter").Press("Esc").Type(" ");
  EXPECT_TRUE(Print(addition, 1));
  const std::string answers = Printed().substr(worksheets.size());
  // Four header lines, then the first answer; the second was dropped.
  const std::vector<std::string> lines = JobLines(answers);
  // The last of the five is a line without its end: the first answer stands alone on it, because
  // the job stops before anything more of that row is sent.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "     ANSWER SHEET  A-1");
  EXPECT_EQ(lines[4],
            AnswerText(AnswerPicture(addition, 1), ProblemAnswer(addition, job.problems, 1, 1, 1)));
}

// Every cell of the screen, with the colour and the cursor it was left with.
struct ScreenState {
  std::array<Cell, kRows * kCols> cells;
  int fg, bg, row, col;
  bool operator==(const ScreenState&) const = default;
};

// Takes a copy, so the state can be compared after the screen changes. The values are matched by
// position, and the last four are plain ints that would swap without an error, so they must follow
// the order of the struct's members.
ScreenState StateOf(const Screen& s) { return {s.cells, s.fg, s.bg, s.row, s.col}; }

// The setting's text selects among these: "pdf:" in front asks for a PDF, a "|" starts a command
// that is fed the output, and anything else is a path. Only kPdfFile leaves a file for the notice
// to name.
enum class Output { kPdfFile, kPdfCommand, kRawFile, kRawCommand };

// A job names its sheet code on row 25, centred in the hint colours, until the
// next key, and a job that made a PDF file names the file after it. That key
// only takes the notice away: the screen is then just as the same job leaves
// it on a raw file once its notice is gone.
TEST(MadeFileNoticeTest, PdfJobNamesItsFileUntilTheNextKey) {
  struct Case {
    const char* name;
    PrintOrigin origin;
    bool answers;
    Output output;
  };
  const Case cases[] = {
      {"from Create, with answers", PrintOrigin::kCreate, true, Output::kPdfFile},
      {"from Create, answers skipped", PrintOrigin::kCreate, false, Output::kPdfFile},
      {"from a recalled format", PrintOrigin::kRecall, true, Output::kPdfFile},
      {"to a PDF command", PrintOrigin::kCreate, true, Output::kPdfCommand},
      {"to a raw command", PrintOrigin::kRecall, true, Output::kRawCommand},
      {"to a raw file", PrintOrigin::kCreate, false, Output::kRawFile},
  };
  const WorksheetFormat addition = FullSpan(
      {.problem_type = kAddition, .nh = 5, .nv = 3, .top_digits = 2, .bottom_digits = 2, .dt = 1});
  // The code is worked out from a separately drawn copy of the job, so the screen is compared with
  // a value that did not come from the run under test.
  const std::string code = SheetCode(SameJob(addition, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const auto type_job = [&](Harness& run) {
      run.keys.Type("1").Press("Enter").Press(c.answers ? "Enter" : "Esc");
    };
    const auto prepare = [&](Context& ctx) { PrepareProblems(ctx, addition, 1, c.origin); };

    // The reference screen: the same keys and origin on a raw file, with the notice dismissed by a
    // space. The run named `dismissed` uses Esc for it, so equal end states also show that it does
    // not matter which key takes the notice away.
    Harness raw;
    raw.con.printer = MakePrinter((dir.path() / "out.prn").string(), "", raw.clock);
    type_job(raw);
    raw.keys.Type(" ");
    ASSERT_TRUE(raw.Run(prepare));

    const std::string setting = c.output == Output::kPdfFile      ? "pdf:" + dir.string()
                                : c.output == Output::kPdfCommand ? "pdf:|cat >/dev/null"
                                : c.output == Output::kRawFile ? (dir.path() / "held.prn").string()
                                                               : "|cat >/dev/null";
    Harness held;
    held.con.printer = MakePrinter(setting, "", held.clock);
    type_job(held);
    ASSERT_FALSE(held.Run(prepare));
    // The name is made from the time of day, and can be written out here because the harness's
    // clock stands still.
    const std::string path = (dir.path() / "TALLYPAD-2026-12-20-090500.pdf").string();
    const bool made = c.output == Output::kPdfFile;
    // The file is already there while the notice waits, so the name shown is that of a file the
    // user can open at once.
    EXPECT_EQ(fs::exists(path), made);
    EXPECT_EQ(held.Row(25), CentredRow("Sheet " + code + (made ? "  " + path : "")));
    EXPECT_TRUE(testing::RunHasColours(held.screen(), 25, 1, 80, kCyan, kBlue));

    Harness dismissed;
    dismissed.con.printer = MakePrinter(setting, "", dismissed.clock);
    type_job(dismissed);
    dismissed.keys.Press("Esc");
    ASSERT_TRUE(dismissed.Run(prepare));
    EXPECT_EQ(StateOf(dismissed.screen()), StateOf(raw.screen()));
  }
}

// The code stands for a sheet that reached the printer: a job that printed no
// page, its first readiness test or its start dropped, shows nothing and waits
// for no key; one dropped part way through its first page shows the code.
TEST(MadeFileNoticeTest, OnlyAJobThatBeganAPageNamesItsSheetCode) {
  struct Case {
    const char* name;
    bool pdf;
    int dropped;  // printer operation: 1 BeginJob, 2 the first readiness test
    bool shown;
  };
  const Case cases[] = {
      {"raw, the job's start dropped", false, 1, false},
      {"raw, the first readiness test dropped", false, 2, false},
      {"PDF, the first readiness test dropped", true, 2, false},
      {"raw, a header line dropped after the readiness test", false, 4, true},
      {"PDF, a header line dropped after the readiness test", true, 4, true},
  };
  const WorksheetFormat addition = FullSpan(
      {.problem_type = kAddition, .nh = 5, .nv = 3, .top_digits = 2, .bottom_digits = 2, .dt = 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    Harness run;
    run.con.printer = MakePrinter(c.pdf ? "pdf:" + dir.string() : (dir.path() / "out.prn").string(),
                                  "", run.clock);
    run.con.printer.faults = {{c.dropped, Condition::kPrinterFault, 1}};
    // No key is queued for a notice. That makes the result of Run the test itself: the call ends
    // if no code was shown and stays waiting if one was.
    run.keys.Type("1").Press("Enter").Press("Esc");
    const bool ended =
        run.Run([&](Context& ctx) { PrepareProblems(ctx, addition, 1, PrintOrigin::kCreate); });
    EXPECT_EQ(ended, !c.shown);
    if (c.shown) {
      const std::string pdf = (dir.path() / "TALLYPAD-2026-12-20-090500.pdf").string();
      // Dropping a header line abandons the job after its page has begun, and the PDF is still
      // made and named. With a raw printer the same path must not exist.
      EXPECT_EQ(fs::exists(pdf), c.pdf);
      EXPECT_EQ(run.Row(25), CentredRow("Sheet " + SheetCode(SameJob(addition, 1, 1)) +
                                        (c.pdf ? "  " + pdf : "")));
    } else {
      EXPECT_EQ(run.Text(25, 31, 19), "waiting for printer");
      EXPECT_TRUE(testing::RunHasColours(run.con.screen, 25, 1, 80, kBlue, kCyan));
    }
  }
}

// A paper that the PDF cannot be printed on is refused as printing starts,
// as a format that cannot be printed is, and nothing is printed.
TEST_F(PrintJobTest, RefusedPaperIsShownWhenPrintingStartsAndNothingPrinted) {
  for (int origin : {1, 2}) {
    SCOPED_TRACE(origin);
    Harness run;
    // The second argument is the paper. Making the printer with an unknown one raises nothing
    // here; the refusal comes when PrepareProblems starts, before any key is asked for.
    run.con.printer = MakePrinter("pdf:" + dir.string(), "tabloidish", run.clock);
    const auto prepare = [&](Context& ctx) {
      PrepareProblems(ctx, addition, 1, PrintOrigin{origin});
    };
    EXPECT_FALSE(run.Run(prepare));
    const std::string row = run.Row(25);
    EXPECT_NE(row.find("Cannot print: paper 'tabloidish' not accepted: use letter, a4"),
              std::string::npos)
        << row;
    EXPECT_NE(row.find(" - press a key"), std::string::npos) << row;
    EXPECT_TRUE(testing::RunHasColours(run.con.screen, 25, 1, 80, kLightGrey, kRed));
    run.keys.Type("x");
    EXPECT_TRUE(run.Run(prepare));
    // An empty folder rules out a partial or zero-length PDF as well as a finished one. The
    // fixture's own raw printer points into this folder too and has created nothing.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    if (origin == 2) {
      EXPECT_EQ(run.Text(16, 39, 27), std::string(27, '\xDB'));
    }
  }
}

// Labels stand in a margin that only a PDF has: a raw printer refuses them as
// printing starts, as a refused paper is, before the page question and with
// nothing printed. The header needs no margin and goes anywhere.
TEST_F(PrintJobTest, SheetOptionsAreRefusedWhenPrintingStartsWhereThePrinterHasNoMargin) {
  struct Case {
    const char* name;
    bool pdf;
    SheetOptions options;
    PrintOrigin origin;
    bool refused;
  };
  const Case cases[] = {
      {"labels on a raw printer, from Create", false, {.labels = true}, PrintOrigin::kCreate, true},
      {"labels on a raw printer, from a recalled format",
       false,
       {.header = true, .labels = true},
       PrintOrigin::kRecall,
       true},
      {"labels on a PDF printer", true, {.labels = true}, PrintOrigin::kRecall, false},
      {"the header on a raw printer", false, {.header = true}, PrintOrigin::kCreate, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir folder;
    const fs::path raw = folder.path() / "out.prn";
    Harness run;
    run.con.printer = MakePrinter(c.pdf ? "pdf:" + folder.string() : raw.string(), "", run.clock);
    // The options live in the printing state that is kept in the context, so it has to be in place
    // before the run for PrepareProblems to find them.
    run.ctx.printing = std::make_shared<PrintingState>();
    run.ctx.printing->sheet_options = c.options;
    const auto prepare = [&](Context& ctx) { PrepareProblems(ctx, addition, 1, c.origin); };
    EXPECT_FALSE(run.Run(prepare));
    // An accepted case stops first at the page question. The second Run starts over from there and
    // prints, with Esc to skip the answers and a space for the notice.
    if (!c.refused) {
      EXPECT_EQ(run.Text(23, 18, 47), "Input the number of pages to print (max of 5): ");
      run.keys.Type("1").Press("Enter").Press("Esc").Type(" ");
      EXPECT_TRUE(run.Run(prepare));
      EXPECT_FALSE(fs::is_empty(folder.path()));
      continue;
    }
    EXPECT_EQ(run.Row(25), CentredRow("Cannot print: labels need a PDF printer, not a raw one - "
                                      "press a key"));
    EXPECT_TRUE(testing::RunHasColours(run.con.screen, 25, 1, 80, kLightGrey, kRed));
    EXPECT_EQ(run.Text(23, 18, 47), std::string(47, ' '));  // no page question
    run.keys.Type("x");
    EXPECT_TRUE(run.Run(prepare));
    EXPECT_FALSE(fs::exists(raw));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    if (c.origin == PrintOrigin::kRecall) {
      EXPECT_EQ(run.Text(16, 39, 27), std::string(27, '\xDB'));
    }
  }
}

// A job from the menus prints with the options the run was started with.
TEST_F(PrintJobTest, TheRunsSheetOptionsGoWithTheJob) {
  h.ctx.printing = std::make_shared<PrintingState>();
  h.ctx.printing->sheet_options = {.header = true};
  h.keys.Type("2").Press("Enter").Press("Enter").Type(" ");
  ASSERT_TRUE(Print(addition, 1));
  // The options can be set after the job is drawn because a header changes how sheets are printed
  // and not which problems are picked. Rules such as no-carry do change the draw and must be
  // passed to MakePrintJob.
  PrintJob job = SameJob(addition, 1, 2);
  job.options = {.header = true};
  EXPECT_EQ(Printed(), JobText(WorksheetPieces(job)) + JobText(AnswerPieces(job)));
}

// Rules the ranges cannot keep are refused as printing starts, the reason on
// row 25, before the page question and with nothing printed.
TEST_F(PrintJobTest, RulesTheRangesCannotKeepAreRefusedWhenPrintingStarts) {
  WorksheetFormat heavy = addition;  // 5x.x + 5x.x: the tens always carry
  // With both tens digits at 5 or more, the tens add up to at least 10, so a carry cannot be
  // avoided. The same ranges are therefore refused for no-carry and accepted for carry.
  heavy.min_text = {"50", "50", ""};
  WorksheetFormat one = addition;  // 10.0 + 10.x: 10 problems, and a page holds 15
  one.min_text = {"10", "10", ""};
  one.max_text = {"10", "11", ""};
  const WorksheetFormat thirds = FullSpan({.problem_type = kDivision,
                                           .nh = 3,
                                           .nv = 3,
                                           .top_digits = 1,
                                           .bottom_digits = 2,
                                           .dt = 1,
                                           .db = 1});
  WorksheetFormat never_even = thirds;  // 3.0 into 10.0 only
  // 10.0 / 3.0 is 3.33 with a remainder at two decimals, and it is the only problem these ranges
  // hold, so asking for exact quotients leaves nothing to draw.
  never_even.min_text = {"3", "10", ""};
  never_even.max_text = {"3", "10", ""};
  struct Case {
    const char* name;
    const WorksheetFormat& format;
    SheetOptions options;
    int answer_decimals;
    const char* reason;  // nullptr: printed
  };
  const Case cases[] = {
      {"no-carry where every sum carries",
       heavy,
       {.no_carry = true},
       1,
       "every sum of these ranges carries"},
      {"carry there", heavy, {.carry = true}, 1, nullptr},
      {"distinct with too few problems",
       one,
       {.distinct = true},
       1,
       "only 10 different problems, and a page holds 15"},
      {"no-carry there", one, {.no_carry = true}, 1, nullptr},
      {"quotients that cannot come out even",
       never_even,
       {.exact = true},
       2,
       "no quotient comes out even at 2 decimals"},
      {"a setting for another type is left out", never_even, {.no_carry = true}, 2, nullptr},
  };
  // Each kind of range appears once with a rule it cannot keep and once with one that does not
  // stop it, so a refusal is shown to come from the pairing and not from the ranges alone. The
  // last case gives a division a rule for sums, which is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir folder;
    const fs::path raw = folder.path() / "out.prn";
    Harness run;
    run.con.printer = MakePrinter(raw.string(), "", run.clock);
    run.ctx.printing = std::make_shared<PrintingState>();
    run.ctx.printing->sheet_options = c.options;
    const auto prepare = [&](Context& ctx) {
      PrepareProblems(ctx, c.format, c.answer_decimals, PrintOrigin::kCreate);
    };
    EXPECT_FALSE(run.Run(prepare));
    if (c.reason == nullptr) {
      EXPECT_EQ(run.Text(23, 18, 47), "Input the number of pages to print (max of 5): ");
      run.keys.Type("1").Press("Enter").Press("Esc").Type(" ");
      EXPECT_TRUE(run.Run(prepare));
      EXPECT_TRUE(fs::exists(raw));
      continue;
    }
    EXPECT_EQ(run.Row(25), CentredRow("Cannot print: " + std::string(c.reason) + " - press a key"));
    EXPECT_EQ(run.Text(23, 18, 47), std::string(47, ' '));  // no page question
    run.keys.Type("x");
    EXPECT_TRUE(run.Run(prepare));
    EXPECT_TRUE(fs::is_empty(folder.path()));
  }
}

// The run's rules go with a job of a type they fit, and its code carries
// them; a job of another type is the job without them, byte for byte.
TEST_F(PrintJobTest, TheRunsRulesGoWithTheJobsTheyFit) {
  struct Case {
    const char* name;
    SheetOptions options;
    // The rules that should be left once those that do not fit an addition are dropped: exact has
    // no meaning there, so {exact, distinct} comes down to distinct alone.
    ProblemRules rules;
  };
  const Case cases[] = {
      {"no-carry on an addition", {.no_carry = true}, {.carry = CarryRule::kNone}},
      {"exact on an addition", {.exact = true}, {}},
      {"exact and distinct on an addition", {.exact = true, .distinct = true}, {.distinct = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by the cases, so the file goes first; otherwise a job that printed
    // nothing could be compared with the text of the case before.
    fs::remove(out);
    // A new state also sends the generator back to its start. Without it the second case would
    // draw on from the first, and its problems would differ from the expected job below, which
    // starts at kProblemRandomStart.
    h.ctx.printing = std::make_shared<PrintingState>();
    h.ctx.printing->sheet_options = c.options;
    h.keys.Type("2").Press("Enter").Press("Enter").Type(" ");
    ASSERT_TRUE(Print(addition, 1));
    FakeClock clock;
    std::uint32_t state = kProblemRandomStart;
    PrintJob job = *MakePrintJob(addition, 1, 2, state, clock, c.rules);
    // The job keeps the options as they were asked for, while only the fitting rules took part in
    // the draw.
    job.options = c.options;
    EXPECT_EQ(Printed(), JobText(WorksheetPieces(job)) + JobText(AnswerPieces(job)));
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// Runs the pdftotext tool on one page and returns what it prints, with -layout keeping the text in
// its places on the page. The result is empty if the command cannot be started, if the tool fails,
// or if the page does not exist; error messages are discarded.
std::string PdfPageText(const fs::path& pdf, int page) {
  const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " '" + pdf.string() + "' - 2>/dev/null";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
  pclose(pipe);
  return text;
}

TEST(PdfJobTest, OnePdfHoldsTheWorksheetsThenTheAnswerSheet) {
  testing::TempDir dir;
  Harness h;
  h.con.printer = MakePrinter("pdf:" + dir.string(), "", h.clock);
  const testing::GoldenJob job = testing::GoldenJobs().back();  // NV 10, three pages
  // The last key takes away the notice of the file made.
  h.keys.Type(Keys(job.pages)).Press("Enter").Press("Enter").Type(" ");
  ASSERT_TRUE(h.Run([&](Context& c) {
    PrepareProblems(c, job.format, job.answer_decimals, PrintOrigin::kCreate);
  }));
  const fs::path pdf = dir.path() / "TALLYPAD-2026-12-20-090500.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  // Three worksheet pages of 66 lines, then three answer blocks of 22 lines on one sheet.
  for (int page = 1; page <= 3; ++page) {
    const std::string text = PdfPageText(pdf, page);
    EXPECT_NE(text.find("S-" + std::to_string(page) + " "), std::string::npos) << page;
    EXPECT_EQ(text.find("ANSWER"), std::string::npos) << page;
  }
  // The three blocks take 3 * 22 = 66 lines, just one page, so they share page 4 behind the three
  // worksheet pages.
  const std::string answers = PdfPageText(pdf, 4);
  for (int block = 1; block <= 3; ++block) {
    // The gap in the header is matched as one or more blanks, because the number of them depends
    // on how pdftotext spaces the line.
    const std::regex header("ANSWER SHEET +S-" + std::to_string(block));
    EXPECT_TRUE(std::regex_search(answers, header)) << block;
  }
  // An empty result alone could also mean that the tool did not run; the text found on pages 1 to
  // 4 shows that it did, so here it means that the PDF ends at page 4.
  EXPECT_EQ(PdfPageText(pdf, 5), "");
}

// Worksheets go by the format's name where there is one: a recalled format
// has it, a design from the Create sequence has none.
TEST(PdfJobTest, WorksheetsAreTitledWithTheFormatsName) {
  struct Case {
    const char* name;
    const char* format_name;
    PrintOrigin origin;
    const char* title;
  };
  const Case cases[] = {
      {"a design from Create", "", PrintOrigin::kCreate, "TALLY-PAD worksheets"},
      {"a recalled format", "Weekly sums", PrintOrigin::kRecall,
       "TALLY-PAD worksheets: Weekly sums"},
      {"a name with blanks around it", "  Weekly sums   ", PrintOrigin::kRecall,
       "TALLY-PAD worksheets: Weekly sums"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    Harness h;
    h.con.printer = MakePrinter("pdf:" + dir.string(), "", h.clock);
    testing::GoldenJob job = testing::GoldenJobs().front();
    job.format.name = c.format_name;
    // Esc skips the answers, so the title and creator are read from a PDF that was closed with
    // worksheets only.
    h.keys.Type(Keys(1)).Press("Enter").Press("Esc").Type(" ");
    ASSERT_TRUE(h.Run(
        [&](Context& ctx) { PrepareProblems(ctx, job.format, job.answer_decimals, c.origin); }));
    const fs::path pdf = dir.path() / "TALLYPAD-2026-12-20-090500.pdf";
    EXPECT_EQ(testing::PdfInfoField(pdf, "Title"), c.title);
    EXPECT_EQ(testing::PdfInfoField(pdf, "Creator"), "TALLY-PAD 3 v1.0");
  }
}

}  // namespace
}  // namespace tally
