#include "formats/print_format_list.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "console/printer/printer.hpp"
#include "formats/formats_fixture.hpp"
#include "support/pdf_info.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::FormatsTest;
using testing::Rec;
using testing::RunHasColours;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  pclose(pipe);
  return out;
}

// A printed line: each text starts at its 1-based column.
std::string Cols(const std::vector<std::pair<int, std::string>>& items) {
  std::string line;
  for (const auto& [column, text] : items) {
    line.append(static_cast<std::size_t>(column - 1) - line.size(), ' ');
    line += text;
  }
  return line + "\r\n";
}

const std::string kHeading =
    "\r\n\r\n" + Cols({{5, "12-20-2026"}, {33, "SAVED FORMATS"}}) + "\r\n" +
    Cols({{5, "NH = Number of problems horizontal"}}) +
    Cols({{5, "NV = Number of problems vertical"}}) +
    Cols({{5, "DT = Number of decimal places for the top number (or divisor)"}}) +
    Cols({{5, "DB = Number of decimal places for the bottom number (or dividend)"}}) + "\r\n\r\n" +
    Cols({{5, "NAME"},
          {27, "TYPE"},
          {32, "NH"},
          {36, "NV"},
          {39, "DT"},
          {42, "DB"},
          {47, "_____________RANGES____________"}}) +
    Cols({{50, "TOP"}, {59, "MIDDLE"}, {70, "BOTTOM"}}) +
    Cols({{47, "min - max"}, {58, "min - max"}, {69, "min - max"}}) + "\r\n";

// A record row as the columns stand: NH, NV, DT and DB one column right of
// their tabs (a number has a blank before it), MIDDLE only when given; then
// the empty line that follows every row.
std::string RowLine(const std::string& name, const std::string& initial, const std::string& nh,
                    const std::string& nv, const std::string& dt, const std::string& db,
                    const std::string& top, const std::string& middle, const std::string& bottom) {
  std::vector<std::pair<int, std::string>> items = {{5, name}, {29, initial}, {32, nh}, {36, nv},
                                                    {40, dt},  {43, db},      {47, top}};
  if (!middle.empty()) items.emplace_back(58, middle);
  items.emplace_back(69, bottom);
  return Cols(items) + "\r\n";
}

class PrintListTest : public FormatsTest {
 protected:
  PrintListTest() { FreshPrinter(); }
  // A new printer and paper, as after a run left one standing mid-job.
  void FreshPrinter() {
    h().con.printer = MakePrinter(paper.string(), "", h().clock);
    fs::remove(paper);
  }
  bool Print(const std::string& keys) {
    h().keys.Type(keys);
    return h().Run([](Context& c) { PrintFormatList(c); });
  }
  std::string Printed() const { return Contents(paper); }
  fs::path paper = root.path() / "printer.raw";
};

TEST_F(PrintListTest, RowsStandUnderTheirTabColumns) {
  Put(Here("TLYPAD3.DAT"),
      // Subtraction: DB prints DT, MIDDLE stays empty.
      Rec("Tens, two digits", "Subtraction") +
          // Three-number addition: all three ranges.
          "\"Three\",\"Addition\",10,10,3,1,4,2,0,\"100\",\"999\",\"0\",\"9\",\"1000\",\"9999\","
          "\"\",\"\"\r\n"
          // Division: its own DB.
          "\"Div\",\"Division\",3,4,1,0,3,2,3,\"1\",\"9\",\"100\",\"999\",\"\",\"\"\r\n");

  ASSERT_TRUE(Print("y"));
  EXPECT_EQ(Printed(),
            kHeading + RowLine("Tens, two digits", "S", "4", "5", "1", "1", "10-99", "", "10-99") +
                RowLine("Three", "A", "10", "10", "2", "2", "100-999", "0-9", "1000-9999") +
                RowLine("Div", "D", "3", "4", "2", "3", "1-9", "", "100-999"));
  // The finish: dialog row blank, window area cleared, menu hints back.
  EXPECT_EQ(h().Row(22), std::string(80, ' '));
  EXPECT_EQ(h().Row(25).substr(0, 15), "   Arrow keys <");
}

TEST_F(PrintListTest, LongListRunsOnWithOneHeadingAndNoFormFeed) {
  std::string data;
  std::string rows;
  for (int i = 0; i < 150; ++i) {
    const std::string name = "Format " + std::to_string(i);
    data += Rec(name, "Multiplication", 3 + i % 8);
    rows += RowLine(name, "M", std::to_string(3 + i % 8), "5", "1", "0", "10-99", "", "10-99");
  }
  Put(Here("TLYPAD3.DAT"), data);
  ASSERT_TRUE(Print("Y"));
  EXPECT_EQ(Printed(), kHeading + rows);
}

TEST_F(PrintListTest, NoPrintsNothingAndMakesNoFile) {
  h().keys.Type("x");
  ASSERT_FALSE(Print(""));
  EXPECT_EQ(h().Text(22, 22, 37), "List of formats will be printed Y/N ?");
  EXPECT_EQ(h().Row(25), std::string(15, ' ') + "Turn on printer               Set to top of form" +
                             std::string(17, ' '));
  ASSERT_TRUE(Print("n"));
  EXPECT_FALSE(fs::exists(Here("TLYPAD3.DAT")));
  EXPECT_FALSE(fs::exists(paper));
}

TEST_F(PrintListTest, EmptyFileShowsNoSavedFormatsAndPrintsNothing) {
  ASSERT_FALSE(Print("Y"));
  EXPECT_EQ(h().Text(11, 17, 16), "No Saved Formats");
  EXPECT_TRUE(RunHasColours(h().screen(), 11, 17, 16, kLightGrey, kRed));
  EXPECT_EQ(h().Text(25, 34, 14), "<Esc> to exit ");
  EXPECT_TRUE(fs::exists(Here("TLYPAD3.DAT")));

  ASSERT_TRUE(Print("Y\x1b"));
  EXPECT_EQ(h().Text(11, 17, 16), std::string(16, ' '));
  EXPECT_EQ(Printed(), "");
}

// The printer fails once at a piece of the heading; the list box decides.
TEST_F(PrintListTest, PrinterNotReadyRetriesOrStopsTheList) {
  Put(Here("TLYPAD3.DAT"), Rec("a", "Addition") + Rec("b", "Addition"));
  h().con.printer.faults.push_back({20, Condition::kPrinterOutOfPaper});
  h().keys.Type("Y");
  ASSERT_FALSE(Print(""));
  EXPECT_EQ(h().Text(19, 32, 12), "to  continue");
  EXPECT_TRUE(RunHasColours(h().screen(), 16, 26, 23, kLightGrey, kRed));

  // Any key: the piece is sent again and the list is whole.
  FreshPrinter();
  h().con.printer.faults = {{20, Condition::kPrinterOutOfPaper}};
  ASSERT_TRUE(Print("Y "));
  EXPECT_EQ(Printed(), kHeading + RowLine("a", "A", "4", "5", "1", "1", "10-99", "", "10-99") +
                           RowLine("b", "A", "4", "5", "1", "1", "10-99", "", "10-99"));

  // Esc: printing stops at once, with no second box, and leaves the heading short.
  FreshPrinter();
  h().con.printer.faults = {{20, Condition::kPrinterOutOfPaper}};
  ASSERT_TRUE(Print("Y\x1b"));
  const std::string cut = Printed();
  EXPECT_LT(cut.size(), kHeading.size());
  EXPECT_EQ(cut, kHeading.substr(0, cut.size()));
  EXPECT_EQ(h().Text(16, 25, 27), std::string(27, ' '));
}

// Bytes that would act on the printer (a form feed ejects a sheet, Esc starts
// a command) are printed as "?" in every field a record brings; bytes that a
// printer shows (code page 437 letters) stay.
TEST_F(PrintListTest, ControlBytesOfTheDataFilePrintAsQuestionMarks) {
  Put(Here("TLYPAD3.DAT"),
      "\"Tab\tform\x0c"
      "esc\x1b"
      "del\x7f"
      "\x82t\xe9\",\"\x07Subtraction\",4,5,2,0,2,1,0,"
      "\"1\x0c"
      "0\",\"99\",\"10\",\"9\x1b"
      "9\",\"\",\"\"\r\n");
  ASSERT_TRUE(Print("Y"));
  // A type that is no longer Subtraction has DB of its own.
  EXPECT_EQ(Printed(), kHeading + RowLine("Tab?form?esc?del?\x82t\xe9", "?", "4", "5", "1", "0",
                                          "1?0-99", "", "10-9?9"));
}

class PdfListTest : public PrintListTest {
 protected:
  PdfListTest() {
    std::filesystem::create_directory(out);
    h().con.printer = MakePrinter("pdf:" + out.string(), "", h().clock);
  }
  std::vector<fs::path> Made() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(out)) files.push_back(entry.path());
    return files;
  }
  fs::path out = root.path() / "pdf";
};

// A hand-edited name of 200 KB of form feeds prints as question marks that
// run on over the lines like any long name: a page per 66 lines of them, not
// a sheet per byte.
TEST_F(PdfListTest, NameFullOfFormFeedsMakesAListOfItsTextsLength) {
  constexpr std::size_t kNameBytes = 200000;
  Put(Here("TLYPAD3.DAT"), Rec(std::string(kNameBytes, '\x0c'), "Addition"));
  ASSERT_TRUE(Print("Y "));
  const std::vector<fs::path> made = Made();
  ASSERT_EQ(made.size(), 1u);
  const std::string info = Output("pdfinfo '" + made[0].string() + "'");
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: +([0-9]+)")));
  // The heading's page, then 80 columns of the name on each of 66 lines.
  const std::size_t most_pages = 2 + kNameBytes / (80 * 66);
  EXPECT_LE(std::stoul(pages[1]), most_pages);
  EXPECT_LT(fs::file_size(made[0]), 100000u);
  const std::string second_page = Output("pdftotext -f 2 -l 2 '" + made[0].string() + "' -");
  EXPECT_NE(second_page.find(std::string(80, '?')), std::string::npos);
}

// The list goes by a name of its own, not by any format's.
TEST_F(PdfListTest, ListIsTitledAsTheFormatList) {
  Put(Here("TLYPAD3.DAT"), Rec("Weekly sums", "Addition"));
  ASSERT_TRUE(Print("Y "));
  const std::vector<fs::path> made = Made();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(testing::PdfInfoField(made[0], "Title"), "TALLY-PAD format list");
  EXPECT_EQ(testing::PdfInfoField(made[0], "Creator"), "TALLY-PAD 3 v1.0");
}

// After a list printed to a PDF its path stands on row 25, centred in the
// hint colours, until a key; that key only takes it away, and the list ends
// with the menu hints as ever.
TEST_F(PdfListTest, MadeFileIsNamedOnRowTwentyFiveUntilAKey) {
  Put(Here("TLYPAD3.DAT"), Rec("a", "Addition"));
  ASSERT_FALSE(Print("Y"));
  const std::string path = (out / "TALLYPAD-2026-12-20-090500.pdf").string();
  ASSERT_LT(path.size(), 80u);
  const std::size_t lead = (80 - path.size()) / 2;
  EXPECT_EQ(h().Row(25), std::string(lead, ' ') + path + std::string(80 - lead - path.size(), ' '));
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kCyan, kBlue));

  ASSERT_TRUE(Print("Y "));
  EXPECT_EQ(h().Row(25).substr(0, 15), "   Arrow keys <");
  EXPECT_EQ(Made().size(), 2u);
}

// A paper the PDF cannot be printed on is named on row 25 as the printing
// would start, and nothing is printed.
TEST_F(PdfListTest, RefusedPaperIsShownAndNothingPrinted) {
  Put(Here("TLYPAD3.DAT"), Rec("a", "Addition"));
  h().con.printer = MakePrinter("pdf:" + out.string(), "tabloidish", h().clock);
  ASSERT_FALSE(Print("Y"));
  const std::string row = h().Row(25);
  EXPECT_NE(row.find("Cannot print: paper 'tabloidish' not accepted: use letter, a4"),
            std::string::npos)
      << row;
  EXPECT_NE(row.find(" - press a key"), std::string::npos) << row;
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 80, kLightGrey, kRed));
  ASSERT_TRUE(Print("Y "));
  EXPECT_EQ(h().Row(25).substr(0, 15), "   Arrow keys <");
  EXPECT_TRUE(Made().empty());
}

}  // namespace
}  // namespace tally
