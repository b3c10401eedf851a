/*
 * Checks what the header and label options add to a printed job and that they leave the rest of it
 * alone. One helper draws a job from a fixed clock and random state and sets the options
 * afterwards, so a plain and an optioned job hold the same problems and can be compared line by
 * line or word by word. Headers are checked in the printed text and against golden files. Labels
 * are checked twice: as words placed on the pages of a PDF, and as print pieces laid out on a grid
 * of lines, where problems and answers are looked up by letter and number. The last test checks
 * which printer settings refuse labels.
 */
#include "printing/sheet_options.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"
#include "design/answer_decimals.hpp"
#include "printing/answers.hpp"
#include "printing/format_fault.hpp"
#include "printing/golden_jobs.hpp"
#include "printing/job_sender.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_code.hpp"
#include "support/pdf_info.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

using enum ProblemType;
namespace fs = std::filesystem;
using testing::JobLines;
using testing::JobText;

// A file that cannot be opened reads as an empty string rather than failing, so callers must make
// sure that an empty result cannot pass for a match. Binary mode keeps the bytes of printer files
// as they are.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Found from the path of this source file as the compiler was given it, so a relative path there
// depends on the directory the tests run in.
fs::path GoldenPath(const std::string& name) {
  return fs::path(__FILE__).parent_path() / "golden" / name;
}

// The format must be one that MakePrintJob accepts, because its result is dereferenced without a
// check. Each call starts from a new clock and the same state, so equal formats, decimals and
// pages give equal problems whatever the options.
PrintJob JobOf(const WorksheetFormat& format, int answer_decimals, int pages,
               SheetOptions options) {
  FakeClock clock;
  std::uint32_t state = kProblemRandomStart;
  PrintJob job = *MakePrintJob(format, answer_decimals, pages, state, clock);
  job.options = options;
  return job;
}

// One golden job of each type: the formats of the plain golden jobs, named.
std::vector<testing::GoldenJob> OneJobOfEachType() {
  std::vector<testing::GoldenJob> jobs;
  for (testing::GoldenJob job : testing::GoldenJobs()) {
    if (job.name == "addition_middle" || job.name == "subtraction") continue;
    // The loop variable is a copy, so the name given here, which the header needs to have
    // something to show, does not reach the list that GoldenJobs returns.
    job.format.name = "Weekly sums";
    jobs.push_back(job);
  }
  return jobs;
}

// Worksheets come first and answers after them; the header test relies on this order to tell the
// two apart by line number.
std::string WholeJob(const PrintJob& job) {
  return JobText(WorksheetPieces(job)) + JobText(AnswerPieces(job));
}

TEST(SheetHeaderTest, GoldenJobsByteForByte) {
  for (const testing::GoldenJob& golden : OneJobOfEachType()) {
    const PrintJob job =
        JobOf(golden.format, golden.answer_decimals, golden.pages, {.header = true});
    testing::TempDir dir;
    FakeClock clock;
    const fs::path out = dir.path() / "out.prn";
    Printer printer = MakePrinter(out.string(), "", clock);
    ASSERT_EQ(SendJob(printer, job, true), Condition::kNone) << golden.name;
    // Replaces the printer that wrote the file with an empty one before the file is read, so that
    // nothing is still held back or open in it.
    printer = Printer();
    const std::string expected = ReadFile(GoldenPath("header_" + golden.name + ".prn"));
    // Without this a missing golden file would show up only as a difference from an empty string.
    ASSERT_FALSE(expected.empty()) << golden.name;
    EXPECT_EQ(ReadFile(out), expected) << golden.name;
  }
}

// Only the header lines differ from the plain job, and each stays one line of
// at most 80 columns whatever the name and however long the code.
TEST(SheetHeaderTest, OnlyTheHeaderLinesChangeAndStayWithinTheLine) {
  struct Case {
    const char* name;
    std::string format_name;
    int pages;
    std::string shown_name;  // as the line above the page tag shows it
  };
  // The last case fills the line: five blanks and 44 letters take 49 columns, and "Sheet " with a
  // 20-character code takes 26. As the line ends at column 77, the code begins after column 51,
  // which leaves two blanks behind the cut name.
  const std::vector<Case> cases = {
      {"named, one page", "Weekly sums", 1, "Weekly sums"},
      {"blanks around the name", "  Weekly sums   ", 2, "Weekly sums"},
      {"no name", "", 1, ""},
      {"control bytes in the name", "Tab\tFeed\f", 1, "Tab?Feed?"},
      {"a name too long for the line, five pages", std::string(60, 'N'), 5, std::string(44, 'N')},
  };
  const testing::GoldenJob golden = testing::GoldenJobs()[0];
  for (const Case& c : cases) {
    WorksheetFormat f = golden.format;
    f.name = c.format_name;
    const PrintJob plain = JobOf(f, golden.answer_decimals, c.pages, {});
    const PrintJob headed = JobOf(f, golden.answer_decimals, c.pages, {.header = true});
    const std::vector<std::string> before = JobLines(WholeJob(plain));
    const std::vector<std::string> after = JobLines(WholeJob(headed));
    // The loop below uses one index for both jobs, so the header may replace lines but must not
    // add or remove any.
    ASSERT_EQ(after.size(), before.size()) << c.name;
    const std::string code = "Sheet " + SheetCode(headed);
    const std::string tag_line_end = "Name ____________________  Date ____________";
    const int worksheet_lines = 66 * c.pages;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const std::string& line = after[i];
      EXPECT_LE(line.size(), 80u) << c.name << ", line " << i + 1;
      const bool worksheet = static_cast<int>(i) < worksheet_lines;
      const int within = worksheet ? static_cast<int>(i) % 66
                                   : (static_cast<int>(i) - worksheet_lines) % (4 + f.nv);
      if (within == 1) {
        const std::string expected_left = c.shown_name.empty() ? "" : "     " + c.shown_name;
        EXPECT_EQ(line.substr(0, expected_left.size()), expected_left) << c.name;
        EXPECT_TRUE(line.ends_with(code) && line.size() == 77) << c.name << ": " << line;
        // Only blanks may stand between the name and the code. Without a name the search starts at
        // column 0, so the whole left part must be blank.
        EXPECT_EQ(line.find_first_not_of(' ', expected_left.size()), line.size() - code.size())
            << c.name << ": " << line;
      } else if (within == 2 && worksheet) {
        // The page tag keeps its first 8 columns, then come 25 blanks and the 44 columns of name
        // and date, so this line too ends at column 77, flush with the code above.
        EXPECT_EQ(line, before[i].substr(0, 8) + std::string(25, ' ') + tag_line_end) << c.name;
      } else {
        EXPECT_EQ(line, before[i]) << c.name << ", line " << i + 1;
      }
    }
  }
}

using Sheet = testing::PdfSheet;
using Word = testing::PdfWord;
using testing::PdfWords;

// Prints the job, answers included, and renames the file so that a plain and a labelled PDF can
// lie in the same directory. An empty path means that sending failed.
fs::path PdfOf(const PrintJob& job, const testing::TempDir& dir, const std::string& paper,
               const std::string& name) {
  FakeClock clock;
  Printer printer = MakePrinter("pdf:" + dir.string(), paper, clock);
  if (SendJob(printer, job, true) != Condition::kNone) return {};
  const fs::path kept = dir.path() / (name + ".pdf");
  fs::rename(MadeFile(printer), kept);
  return kept;
}

// Sizes are in points, 72 to the inch. The grid is 80 columns of 6.6 by 66 lines of 11, or 528 by
// 726, which on a Letter page of 612 by 792 leaves margins of 42 at the sides and 33 above and
// below. Five millimetres are about 14.2 points.
constexpr double kGridWidth = 80 * 6.6;
constexpr double kGridHeight = 66 * 11.0;
constexpr double kFiveMillimetres = 5 / 25.4 * 72;

// True only for a word whose whole box lies in the grid, which is centred on the page; touching
// the border still counts as inside.
bool InGrid(const Sheet& sheet, const Word& w) {
  const double left = (sheet.width - kGridWidth) / 2;
  const double top = (sheet.height - kGridHeight) / 2;
  return w.x_min >= left && w.x_max <= left + kGridWidth && w.y_min >= top &&
         w.y_max <= top + kGridHeight;
}

// True as soon as any part of the box overlaps the grid. A word that fails InGrid but passes this
// one lies across the border, which is how the label test finds labels that run into the text.
bool MeetsGrid(const Sheet& sheet, const Word& w) {
  const double left = (sheet.width - kGridWidth) / 2;
  const double top = (sheet.height - kGridHeight) / 2;
  return w.x_max > left && w.x_min < left + kGridWidth && w.y_max > top &&
         w.y_min < top + kGridHeight;
}

// The grid's glyphs stand where they stand without labels; every label is
// outside the grid; nothing comes within 5 mm of an edge; each worksheet page
// has a letter for every column and a number for every row, and the answer
// sheet a number for every row of every block. The labels' places are kept
// as a golden list for Letter.
TEST(SheetLabelsTest, LabelsStandOutsideTheGridWhichIsUnmoved) {
  for (const testing::GoldenJob& golden : OneJobOfEachType()) {
    for (const std::string paper : {"letter", "a4"}) {
      const std::string name = golden.name + " on " + paper;
      testing::TempDir dir;
      const WorksheetFormat& f = golden.format;
      const PrintJob plain = JobOf(f, golden.answer_decimals, golden.pages, {});
      const PrintJob labelled = JobOf(f, golden.answer_decimals, golden.pages, {.labels = true});
      const std::vector<Sheet> before = PdfWords(PdfOf(plain, dir, paper, "plain"));
      const std::vector<Sheet> after = PdfWords(PdfOf(labelled, dir, paper, "labelled"));
      ASSERT_FALSE(before.empty()) << name;
      ASSERT_EQ(after.size(), before.size()) << name;
      std::string labels;  // "sheet: box text" lines
      std::map<std::string, int> numbers_on_answers;
      for (std::size_t s = 0; s < after.size(); ++s) {
        std::vector<std::string> grid_before, grid_after;
        // Every word of the plain sheet is taken, not just those in the grid, so a plain word
        // outside it would show as a difference too.
        for (const Word& w : before[s].words) grid_before.push_back(w.box + " " + w.text);
        std::vector<std::string> letters, numbers;
        for (const Word& w : after[s].words) {
          const Sheet& sheet = after[s];
          EXPECT_GE(std::min({w.x_min, w.y_min, sheet.width - w.x_max, sheet.height - w.y_max}),
                    kFiveMillimetres)
              << name << ": " << w.text << " too near the edge";
          // Position decides what counts as a label: a word inside the grid is compared with the
          // plain job, and any other word is taken for a label.
          if (InGrid(sheet, w)) {
            grid_after.push_back(w.box + " " + w.text);
            continue;
          }
          EXPECT_FALSE(MeetsGrid(sheet, w)) << name << ": " << w.text << " crosses the grid";
          (std::isalpha(static_cast<unsigned char>(w.text[0])) ? letters : numbers)
              .push_back(w.text);
          labels += std::to_string(s + 1) + ": " + w.box + " " + w.text + "\n";
        }
        // The labels may change the order in which words are listed, so both lists are sorted and
        // compared by box and text alone.
        std::sort(grid_before.begin(), grid_before.end());
        std::sort(grid_after.begin(), grid_after.end());
        EXPECT_EQ(grid_after, grid_before) << name << ", sheet " << s + 1;
        std::vector<std::string> all_letters;
        for (int c = 1; c <= f.nh; ++c) all_letters.emplace_back(1, 'A' + c - 1);
        std::sort(letters.begin(), letters.end());
        // Holds for answer sheets as well as worksheets: each sheet has every letter from A to the
        // last column exactly once.
        EXPECT_EQ(letters, all_letters) << name << ", sheet " << s + 1;
        if (static_cast<int>(s) < golden.pages) {
          std::vector<std::string> all_rows;
          for (int r = 1; r <= f.nv; ++r) all_rows.push_back(std::to_string(r));
          // Rows are sorted as text, as the numbers found are, so 10 would come before 2 in both
          // lists.
          std::sort(all_rows.begin(), all_rows.end());
          std::sort(numbers.begin(), numbers.end());
          EXPECT_EQ(numbers, all_rows) << name << ", sheet " << s + 1;
        } else {
          // Counted over all answer sheets together, because blocks may be spread over more than
          // one. Each worksheet page has one block, so each row number must turn up once per page
          // in total.
          for (const std::string& n : numbers) ++numbers_on_answers[n];
        }
      }
      for (int r = 1; r <= f.nv; ++r) {
        EXPECT_EQ(numbers_on_answers[std::to_string(r)], golden.pages) << name << ", row " << r;
      }
      if (paper == "letter") {
        // The boxes are part of the text compared, so a label that moves on Letter fails here even
        // if it stays in the margin.
        EXPECT_EQ(labels, ReadFile(GoldenPath("labels_" + golden.name + ".txt"))) << name;
      }
    }
  }
}

// The job's lines as a raw printer would print them, with the labels each
// line has beside it and the column heads standing over each sheet.
struct LabelledJob {
  std::vector<std::string> lines;
  std::map<int, std::string> beside;                                               // by line
  std::vector<std::pair<int, std::vector<std::pair<double, std::string>>>> heads;  // sheet, set
};

// Replays the pieces like a simple printer. There is always an open last line, to which text is
// added and to which labels belong. Column heads that follow each other directly form one set, and
// any other kind of piece ends it.
LabelledJob Lay(const std::vector<PrintPiece>& pieces) {
  LabelledJob job;
  job.lines.emplace_back();
  bool heads_open = false;
  for (const PrintPiece& piece : pieces) {
    const int line = static_cast<int>(job.lines.size()) - 1;
    if (piece.kind != PieceKind::kColumnHead) heads_open = false;
    switch (piece.kind) {
      case PieceKind::kText:
        job.lines.back() += piece.text;
        break;
      case PieceKind::kTab:
        // Tab stops count columns from 1, so a stop at 9 pads the line to 8 characters and the
        // next text begins in column 9. A line already past the stop would be cut.
        job.lines.back().resize(static_cast<std::size_t>(piece.value - 1), ' ');
        break;
      case PieceKind::kLineEnd:
      // A ready test ends the line here just as a line end does; without this the counting by 66
      // lines would not come out.
      case PieceKind::kReadyTest:
        job.lines.emplace_back();
        break;
      case PieceKind::kLineLabel:
        EXPECT_EQ(job.beside.count(line), 0u) << "two labels beside line " << line;
        job.beside[line] = piece.text;
        break;
      case PieceKind::kColumnHead:
        if (!heads_open) job.heads.push_back({line / 66, {}});
        heads_open = true;
        // The value counts half columns, so that a head can be centred between two: 25 means 12.5.
        job.heads.back().second.emplace_back(piece.value / 2.0, piece.text);
        break;
      case PieceKind::kNotice:
      case PieceKind::kCheck:
        break;
    }
  }
  return job;
}

// The words of a line that a reader takes to stand under each head: those
// nearer its centre than any other head's, by head.
std::map<std::string, std::vector<std::string>> UnderHeads(
    const std::string& line, const std::vector<std::pair<double, std::string>>& heads) {
  std::map<std::string, std::vector<std::string>> words;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', i), line.size());
    // The word fills columns i + 1 to end, counted from 1 like the heads. One found at i = 10 with
    // end = 13 fills columns 11 to 13 and has its middle at 12.
    const double middle = (static_cast<double>(i + 1) + static_cast<double>(end)) / 2;
    // The set of heads must not be empty when the line has words, since the result is dereferenced
    // at once. On a tie the head listed first wins.
    const auto nearest = std::min_element(heads.begin(), heads.end(), [&](auto& a, auto& b) {
      return std::abs(a.first - middle) < std::abs(b.first - middle);
    });
    words[nearest->second].push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// Picks the last set that starts on the line's sheet or an earlier one, so heads stay in force
// until new ones are printed. The result refers into the job, or to a static empty set if none
// applies, so the job must outlive it.
const std::vector<std::pair<double, std::string>>& HeadsOver(const LabelledJob& job, int line) {
  static const std::vector<std::pair<double, std::string>> kNone;
  const std::vector<std::pair<double, std::string>>* over = &kNone;
  for (const auto& [sheet, set] : job.heads) {
    if (sheet <= line / 66) over = &set;
  }
  return *over;
}

// The widest design of each type that has nh problems across, so that the
// problems stand as close together as they ever do.
std::optional<WorksheetFormat> WidestDesign(ProblemType type, bool middle, int nh, int nv) {
  // Tries all 400 combinations of digits and decimals and stays empty if none of them is a valid
  // format with room for nh across.
  std::optional<WorksheetFormat> widest;
  int widest_width = 0;
  for (int top = 1; top <= 4; ++top) {
    for (int bottom = 1; bottom <= 4; ++bottom) {
      for (int dt = 0; dt <= 4; ++dt) {
        for (int db = 0; db <= 4; ++db) {
          const WorksheetFormat f = testing::FullSpan({.problem_type = type,
                                                       .nh = nh,
                                                       .nv = nv,
                                                       .top_digits = top,
                                                       .middle_digits = middle ? top : 0,
                                                       .bottom_digits = bottom,
                                                       .dt = dt,
                                                       .db = db});
          // A measure for ranking, not the printed width. The middle number is left out because it
          // has as many digits as the top one. Of equally wide designs the first found is kept,
          // since only a greater width replaces it.
          const int width = top + bottom + dt + db;
          if (width > widest_width && AcrossLimit(f) >= nh && !FormatFault(f)) {
            widest = f;
            widest_width = width;
          }
        }
      }
    }
  }
  return widest;
}

// Read by its labels, every sheet of every design holds each problem once,
// under its own letter and beside its own number, and the answer sheet holds
// its answer under the same letter and number of the page's block.
TEST(SheetLabelsTest, EveryProblemAndItsAnswerGoByTheSameLabel) {
  struct Kind {
    const char* name;
    ProblemType type;
    bool middle;
    int most_across;  // the most problems across any design of the kind has
  };
  const Kind kinds[] = {{"Addition", kAddition, false, 10},
                        {"Addition with a middle number", kAddition, true, 10},
                        {"Subtraction", kSubtraction, false, 10},
                        {"Multiplication", kMultiplication, false, 10},
                        {"Division", kDivision, false, 6}};
  constexpr int kPages = 2;
  for (const Kind& kind : kinds) {
    int widest_across = 0;  // so that a type never printed at all shows
    for (int nh = 3; nh <= 10; ++nh) {
      for (int nv = 3; nv <= 10; ++nv) {
        const std::optional<WorksheetFormat> f = WidestDesign(kind.type, kind.middle, nh, nv);
        if (!f) continue;  // no design of this type has so many across
        widest_across = nh;
        const std::string name = std::string(kind.name) + " " + std::to_string(nh) + " x " +
                                 std::to_string(nv) + " (" + std::to_string(f->top_digits) +
                                 " digits, " + std::to_string(f->dt) + " decimals)";
        // The most decimals the design allows, so that the answers too are as wide and as close
        // together as they can be.
        const int decimals = AnswerDecimalLimit(*f);
        const PrintJob job = JobOf(*f, decimals, kPages, {.labels = true});
        const LabelledJob worksheets = Lay(WorksheetPieces(job));
        const LabelledJob answers = Lay(AnswerPieces(job));
        const std::string picture = AnswerPicture(*f, decimals);
        for (int page = 1; page <= kPages; ++page) {
          // The block of the page on the answer sheet begins at its heading.
          const std::string block_heading = std::string("ANSWER SHEET  ") +
                                            TypeRow(kind.type).initial + "-" + std::to_string(page);
          int block = 0;
          while (block < static_cast<int>(answers.lines.size()) &&
                 answers.lines[block].find(block_heading) == std::string::npos) {
            ++block;
          }
          for (int row = 1; row <= nv; ++row) {
            const std::string number = std::to_string(row);
            std::vector<int> on_page;
            for (const auto& [line, text] : worksheets.beside) {
              if (text == number && line / 66 == page - 1) on_page.push_back(line);
            }
            ASSERT_EQ(on_page.size(), 1u) << name << ": row " << row << " of page " << page;
            // Each block numbers its rows from 1 again, so the search starts at the page's own
            // heading and takes the first match. If the heading was not found, block is already
            // past the end and the assertion below fails.
            int answer_line = block;
            while (answer_line < static_cast<int>(answers.lines.size()) &&
                   (!answers.beside.contains(answer_line) ||
                    answers.beside.at(answer_line) != number)) {
              ++answer_line;
            }
            ASSERT_LT(answer_line, static_cast<int>(answers.lines.size())) << name;
            auto problems =
                UnderHeads(worksheets.lines[on_page[0]], HeadsOver(worksheets, on_page[0]));
            auto answered = UnderHeads(answers.lines[answer_line], HeadsOver(answers, answer_line));
            // With nh heads, nh entries mean that each head has at least one word under it. The
            // number of words under each is checked in the column loop.
            ASSERT_EQ(problems.size(), static_cast<std::size_t>(nh)) << name;
            ASSERT_EQ(answered.size(), static_cast<std::size_t>(nh)) << name;
            for (int column = 1; column <= nh; ++column) {
              const std::string label = std::string(1, 'A' + column - 1);
              const std::string where =
                  name + ", " + label + number + " of page " + std::to_string(page);
              const std::vector<std::string>& words = problems[label];
              // A division stands on one line as its first number, a sign and its second number,
              // so three words fall under its head. For the other types the labelled line holds
              // only the first number, the one in table 0.
              const std::size_t expected_words = kind.type == kDivision ? 3 : 1;
              ASSERT_EQ(words.size(), expected_words) << where;
              EXPECT_DOUBLE_EQ(std::stod(words.front()),
                               job.problems.tables[0].At(column, row, page))
                  << where;
              if (kind.type == kDivision) {
                EXPECT_DOUBLE_EQ(std::stod(words.back()),
                                 job.problems.tables[1].At(column, row, page))
                    << where;
              }
              std::string answer =
                  AnswerText(picture, ProblemAnswer(*f, job.problems, column, row, page));
              // AnswerText may pad the answer on the left to fit the picture, while the words from
              // UnderHeads hold no blanks.
              answer.erase(0, answer.find_first_not_of(' '));
              EXPECT_EQ(answered[label], std::vector<std::string>{answer}) << where;
            }
          }
        }
      }
    }
    // nh only grows, so this ends as the largest number across that any design could print. It
    // also pins the limit itself: a type that suddenly fits more or fewer fails here.
    EXPECT_EQ(widest_across, kind.most_across) << kind.name;
  }
}

TEST(SheetOptionsTest, LabelsAreRefusedOnlyWhereThereIsNoMargin) {
  struct Case {
    const char* name;
    std::string setting;
    SheetOptions options;
    bool refused;
  };
  // The same option is refused or allowed by the kind of printer alone: a PDF takes labels even
  // when it is sent to a command, while a header is no obstacle on a device.
  const std::vector<Case> cases = {
      {"labels on a device", "/dev/usb/lp0", {.labels = true}, true},
      {"labels into a command", "|lp", {.header = true, .labels = true}, true},
      {"labels in a PDF", "pdf:/tmp", {.labels = true}, false},
      {"labels in a PDF to a command", "pdf:|lp", {.labels = true}, false},
      {"header on a device", "/dev/usb/lp0", {.header = true}, false},
  };
  FakeClock clock;
  for (const Case& c : cases) {
    // Nothing is sent in this test; the printers are only made and asked, so the device and the
    // command need not exist for the answer.
    const Printer printer = MakePrinter(c.setting, "", clock);
    const std::optional<std::string> refusal = SheetOptionsRefusal(printer, c.options);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
    if (refusal) {
      // The refusal has to tell the user which kind of printer would work.
      EXPECT_NE(refusal->find("PDF printer"), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace tally
