/*
 * Runs PrinterControl on printer-code files in a fresh folder and checks the menu it draws, the
 * bytes that reach the printer and the files it leaves. A Bench ties these together: it points the
 * console at its folder, makes a raw file the printer, scripts the keys and reads the file back.
 * Code files have to be written and the printer replaced before Bench::Run. Run gives false while
 * a menu or message still waits for a key, which is how the tests look at open windows, and true
 * once PrinterControl has returned.
 */
#include "utilities/printer_control.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/printer/printer.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"
#include "support/idle_fifo.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::Harness;
using testing::RunHasColours;
using testing::TempDir;

// The format of a code file: the first line is the window title, and each line after it holds a
// function name and its codes in decimal, split by commas. These bytes are compared exactly, CR LF
// ends included.
const char* const kEpsonFile =
    "Epson LX-800\r\nNLQ,27,120,1,27,107,1\r\nEmphasized,27,69\r\nDraft,27,120,0\r\n"
    "Bold,27,71\r\nLine Feed,27,10\r\nForm Feed,27,12\r\nReset,27,64\r\n";
const char* const kLaserJetFile =
    "HP LaserJet\r\nSet Page,27,38,108,69,27,38,97,82,27,38,108,54,68,27,38,108,54,54,70\r\n"
    "Form Feed,27,12\r\nReset,27,69\r\n";

using testing::Keys;
using testing::Script;

// Binary mode keeps CR LF and control bytes as they are. A file that cannot be opened gives an
// empty string, just like an empty file, so a test that must tell them apart asks fs::exists.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Appending one char at a time lets a 0 code stay in the string, where a C string literal would
// end at it.
std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes += static_cast<char>(code);
  return bytes;
}

// A program run in a fresh folder with a raw file as its printer.
struct Bench {
  // Declared first because raw is built from its path, and so destroyed last, after the harness
  // and the printer that harness holds.
  TempDir dir;
  Harness h;
  fs::path raw = dir.path() / "printer.raw";

  // Code files are looked for in current_dir, so the folder has to be set before Run; otherwise
  // CodeFile would name files PrinterControl does not use.
  Bench() {
    h.con.files.drives.current_dir = dir.string();
    h.con.printer = MakePrinter(raw.string(), "", h.clock);
  }
  fs::path CodeFile(int number) const {
    return dir.path() / (number == 1 ? "TLYPAD3.PR1" : "TLYPAD3.PR2");
  }
  // Replaces what the file held. The temporary stream closes at the end of the statement, so the
  // bytes are in the file before Run, and an empty string still creates the file.
  void WriteCodeFile(int number, const std::string& bytes) const {
    std::ofstream(CodeFile(number), std::ios::binary) << bytes;
  }
  // True when printer control returned before the keys ran out.
  bool Run(int number, const Keys& keys) {
    // Keys are single characters or names such as "Esc". Run may be called again on the same
    // Bench, which keeps its screen and files.
    Script(h, keys);
    return h.Run([&](Context& ctx) { PrinterControl(ctx, number); });
  }
  // A printer that was sent nothing may not have created its file, so a missing file counts as no
  // output.
  std::string Printed() const { return fs::exists(raw) ? ReadBytes(raw) : ""; }
  std::string StandardHints() const {
    // Drawn on a separate screen, so the Bench's own row 25, which the caller compares, is not
    // overwritten.
    Harness other;
    ShowKeyHints(other.screen());
    return other.Row(25);
  }
};

// Fills row 25 exactly: 15 + 32 + 14 + 13 + 6 = 80 columns.
const std::string kMenuHints = std::string(15, ' ') + "Use highlighted letter to select" +
                               std::string(14, ' ') + "<Esc> to exit" + std::string(6, ' ');

// An empty code file is treated like a missing one, so both kinds appear for both printers.
struct DefaultCase {
  const char* name;
  int number;
  bool empty_file_first;
  const char* expected;
};

const DefaultCase kDefaultCases[] = {
    {"MissingEpsonFile", 1, false, kEpsonFile},
    {"MissingLaserJetFile", 2, false, kLaserJetFile},
    {"EmptyEpsonFile", 1, true, kEpsonFile},
    {"EmptyLaserJetFile", 2, true, kLaserJetFile},
};

class DefaultFileTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultFileTest, IsWrittenWithItsDefaultLinesAndUsed) {
  const DefaultCase& c = GetParam();
  Bench b;
  if (c.empty_file_first) b.WriteCodeFile(c.number, "");
  ASSERT_FALSE(b.Run(c.number, {}));
  EXPECT_EQ(ReadBytes(b.CodeFile(c.number)), c.expected);
  // 3 - number is the other printer's file (3 - 1 = 2, 3 - 2 = 1), which must not be created along
  // the way.
  EXPECT_FALSE(fs::exists(b.CodeFile(3 - c.number)));
  // Row 7, column 54 holds the first function's letter, N of NLQ or S of Set Page, so the defaults
  // just written are also the ones in use during the same run.
  EXPECT_EQ(b.h.Text(7, 54, 1), c.number == 1 ? "N" : "S");
}

INSTANTIATE_TEST_SUITE_P(PrinterControl, DefaultFileTest, ::testing::ValuesIn(kDefaultCases),
                         [](const auto& info) { return info.param.name; });

struct WindowCase {
  const char* name;
  int number;
  std::optional<std::string> file;  // the default when not given
  int right, bottom;                // of the frame, from row 6, column 52
  std::string title;
  int title_column;
  std::vector<std::string> functions;  // on the rows from 7
};

// A title and 19 functions named Ax to Sx, all sending code 1: more lines than the menu takes.
std::string TwentyLines() {
  std::string file = "Twenty\r\n";
  for (char letter = 'A'; letter < 'A' + 19; ++letter) file += std::string(1, letter) + "x,1\r\n";
  return file;
}

// The frame fits the longest of the title and the names: right is 55 plus that length, so "HP
// LaserJet" with 11 gives 66 and a name cut to 15 gives 70. Bottom is 7 plus the number of
// functions, 12 at most. A title shorter than the names is centred: "P" in the 17 inner columns
// from 53 stands at 53 + 8 = 61.
const WindowCase kWindowCases[] = {
    {"LaserJetDefault",
     2,
     std::nullopt,
     66,
     10,
     "HP LaserJet",
     54,
     {"Set Page", "Form Feed", "Reset"}},
    {"EpsonDefault",
     1,
     std::nullopt,
     67,
     14,
     "Epson LX-800",
     54,
     {"NLQ", "Emphasized", "Draft", "Bold", "Line Feed", "Form Feed", "Reset"}},
    {"TwentyLinesShowTwelveFunctions",
     1,
     TwentyLines(),
     61,
     19,
     "Twenty",
     54,
     {"Ax", "Bx", "Cx", "Dx", "Ex", "Fx", "Gx", "Hx", "Ix", "Jx", "Kx", "Lx"}},
    {"ByteOrderMarkIsNotPartOfTheTitle",
     1,
     "\xEF\xBB\xBFMy Printer\r\nBold,27,71\r\n",
     65,
     8,
     "My Printer",
     54,
     {"Bold"}},
    {"LongNamesAreCutToFifteen",
     1,
     "P\nAVeryLongFunctionName,1\nB,2\n",
     70,
     9,
     "P",
     61,
     {"AVeryLongFuncti", "B"}},
};

class MenuWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MenuWindowTest, FitsTheLongestNameAndListsTheFunctions) {
  const WindowCase& c = GetParam();
  Bench b;
  if (c.file) b.WriteCodeFile(c.number, *c.file);
  ASSERT_FALSE(b.Run(c.number, {}));
  EXPECT_EQ(b.h.At(6, 52).ch, 218);
  EXPECT_EQ(b.h.At(c.bottom, 52).ch, 192);
  EXPECT_EQ(b.h.At(c.bottom, c.right).ch, 217);
  // The shadow reaches one row below and two columns right of the frame; the blanks next to this
  // cell and under the row show that it ends there.
  EXPECT_EQ(b.h.At(c.bottom + 1, c.right + 2).ch, 219);  // shadow
  EXPECT_EQ(b.h.At(c.bottom + 1, c.right + 3).ch, ' ');
  EXPECT_EQ(b.h.At(c.bottom + 2, c.right).ch, ' ');
  EXPECT_EQ(b.h.Text(6, c.title_column, static_cast<int>(c.title.size())), c.title);
  EXPECT_TRUE(RunHasColours(b.h.screen(), 6, c.title_column, static_cast<int>(c.title.size()),
                            kBlue, kCyan));
  // The title is set into the top border, so the cell before it must still be frame line.
  EXPECT_EQ(b.h.At(6, c.title_column - 1).ch, 196);
  for (std::size_t i = 0; i < c.functions.size(); ++i) {
    const int row = 7 + static_cast<int>(i);
    const std::string& name = c.functions[i];
    // The inner row is one blank, the name and blanks up to the frame. With right at 65, "Bold"
    // takes 1 + 4 + 7 = 12 columns. Comparing the whole width also catches codes printed after the
    // name.
    EXPECT_EQ(b.h.Text(row, 53, c.right - 53),
              " " + name + std::string(c.right - 54 - name.size(), ' '))
        << name;
    // The letter that chooses a function is red and the rest of the name black. The names in these
    // cases all begin with a printable letter, so the red cell is column 54.
    EXPECT_TRUE(RunHasColours(b.h.screen(), row, 54, 1, kRed, kCyan)) << name;
    EXPECT_TRUE(
        RunHasColours(b.h.screen(), row, 55, static_cast<int>(name.size()) - 1, kBlack, kCyan))
        << name;
  }
  EXPECT_EQ(b.h.Row(25), kMenuHints);
  EXPECT_TRUE(RunHasColours(b.h.screen(), 25, 1, 80, kCyan, kBlue));
  EXPECT_FALSE(b.h.screen().cursor_visible);
}

INSTANTIATE_TEST_SUITE_P(PrinterControl, MenuWindowTest, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return info.param.name; });

// printed is all that the printer must hold after the keys, in the order they were pressed.
struct SendCase {
  const char* name;
  int number;
  std::optional<std::string> file;
  Keys keys;  // Esc follows
  std::string printed;
};

// One function with the codes 1 to count, written as "Many,1,2,3" and so on; Ascending gives the
// bytes it must send.
std::string ManyCodes(int count) {
  std::string line = "Many";
  for (int i = 1; i <= count; ++i) line += "," + std::to_string(i);
  return "T\r\n" + line + "\r\n";
}

std::string Ascending(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// What the rows pin down: of two names with the same letter the upper one is sent, and key and
// name may differ in case. An empty name or line still takes its place. Missing or unreadable
// codes count as 0, "12x" reads as 12, and halves go to the even number, 2.5 to 2 and 3.5 to 4.
// Thirteen lines are read, the title and twelve functions, so in TwentyLines M, the thirteenth
// function, sends nothing and L sends its 1.
const SendCase kSendCases[] = {
    {"EpsonBold", 1, std::nullopt, {"B"}, Bytes({27, 71})},
    {"LaserJetSetPage",
     2,
     std::nullopt,
     {"S"},
     Bytes({27, 38, 108, 69, 27, 38, 97, 82, 27, 38, 108, 54, 68, 27, 38, 108, 54, 54, 70})},
    {"LowerCaseKey", 1, std::nullopt, {"f", "r"}, Bytes({27, 12, 27, 64})},
    {"DoubledLetterSendsTheUpperLine", 1, "T\r\nBold,1\r\nBig,2\r\n", {"B"}, Bytes({1})},
    {"LowerCaseFirstLetterIsChosen", 1, "T\r\nbold,5\r\nCut,6\r\n", {"B", "b"}, Bytes({5, 5})},
    {"EmptyNameKeepsLettersOnTheirLines",
     1,
     "T\r\n,9\r\nAlpha,1\r\nBeta,2\r\n",
     {"A", "B"},
     Bytes({1, 2})},
    {"EmptyLineKeepsLettersOnTheirLines", 1, "T\r\n\r\nAlpha,1\r\n", {"A"}, Bytes({1})},
    {"LineFeedEndedLines", 1, "T\nBold,1\nCut,2\n", {"C", "B"}, Bytes({2, 1})},
    {"LineWithoutCommaSendsZero", 1, "T\r\nReset\r\n", {"R"}, Bytes({0})},
    {"TrailingCommaSendsZero", 1, "T\r\nX,7,\r\n", {"X"}, Bytes({7, 0})},
    {"PiecesReadAsNumbersHalvesToEven",
     1,
     "T\r\nX,abc,2.5,3.5,12x, 9\r\n",
     {"X"},
     Bytes({0, 2, 4, 12, 9})},
    {"LongLineSendsEveryCode", 1, ManyCodes(40), {"M"}, Ascending(40)},
    {"LinesAfterTheThirteenthAreNotRead", 1, TwentyLines(), {"M", "L"}, Bytes({1})},
    {"OtherKeysSendNothing", 1, std::nullopt, {"Z", "1", "Right", "Down", "Left"}, ""},
    // A control byte before a name is not its letter: the first printable one is.
    {"NulLedNameIsChosenByItsFirstPrintable",
     1,
     std::string("T\r\n") + '\0' + "Cut,7\r\n",
     {"C"},
     Bytes({7})},
    {"EscLedNameIsChosenByItsFirstPrintable", 1, "T\r\n\033Cut,7\r\n", {"C"}, Bytes({7})},
    {"ControlBytesOnlyNameHasNoLetter", 1, "T\r\n\001\002,5\r\nB,6\r\n", {"\001", "B"}, Bytes({6})},
};

class SendTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendTest, SendsTheCodesOfTheChosenLine) {
  const SendCase& c = GetParam();
  Bench b;
  if (c.file) b.WriteCodeFile(c.number, *c.file);
  Keys keys = c.keys;
  keys.push_back("Esc");
  // The closing Esc must reach the menu itself. Had a function raised a message, that message
  // would have used up the Esc and Run would give false.
  ASSERT_TRUE(b.Run(c.number, keys));
  EXPECT_EQ(b.Printed(), c.printed);
  if (c.file) {
    EXPECT_EQ(ReadBytes(b.CodeFile(c.number)), *c.file);  // never rewritten
  }
}

INSTANTIATE_TEST_SUITE_P(PrinterControl, SendTest, ::testing::ValuesIn(kSendCases),
                         [](const auto& info) { return info.param.name; });

// The red letter is the one that chooses the line; the control bytes before
// it show as their glyphs, in black.
TEST(PrinterControl, ControlBytesBeforeANameAreShownButAreNotItsLetter) {
  Bench b;
  // The first name starts with two control bytes, so its letter C moves to column 56. The second
  // is a single control byte with no printable letter, so no cell of its row may be red.
  b.WriteCodeFile(1, "T\r\n\001\002Cut,7\r\n\003,8\r\n");
  ASSERT_FALSE(b.Run(1, {}));
  EXPECT_EQ(b.h.At(7, 54).ch, 1);
  EXPECT_EQ(b.h.At(7, 55).ch, 2);
  EXPECT_EQ(b.h.Text(7, 56, 3), "Cut");
  EXPECT_TRUE(RunHasColours(b.h.screen(), 7, 54, 2, kBlack, kCyan));
  EXPECT_TRUE(RunHasColours(b.h.screen(), 7, 56, 1, kRed, kCyan));
  EXPECT_TRUE(RunHasColours(b.h.screen(), 7, 57, 2, kBlack, kCyan));
  EXPECT_EQ(b.h.At(8, 54).ch, 3);
  EXPECT_TRUE(RunHasColours(b.h.screen(), 8, 54, 1, kBlack, kCyan));
}

TEST(PrinterControl, UpArrowLeavesLikeEscAndClearsTheWindow) {
  for (const char* key : {"Esc", "Up"}) {
    Bench b;
    // Right, Down and Left come first to show that they do not disturb the menu before the closing
    // key.
    ASSERT_TRUE(b.Run(2, {"Right", "Down", "Left", key})) << key;
    // Frame rows 6-10 and columns 52-66, shadow to row 11 and column 68.
    for (int row = 6; row <= 11; ++row) {
      EXPECT_EQ(b.h.Text(row, 52, 17), std::string(17, ' ')) << key << row;
      EXPECT_TRUE(RunHasColours(b.h.screen(), row, 52, 17, kBlack, kLightGrey)) << key << row;
    }
    EXPECT_EQ(b.h.Row(25), b.StandardHints()) << key;
  }
  Bench b;
  // The same arrows without a closing key: the menu must still be waiting with its frame in place,
  // which rules out that one of them did the closing above.
  EXPECT_FALSE(b.Run(2, {"Right", "Down", "Left"}));
  EXPECT_EQ(b.h.At(6, 52).ch, 218);
}

struct BadCodeCase {
  const char* name;
  std::string line;
  std::string message;
};

// The bad code stands first in one line and last in others, so all codes of a line must be checked
// before the first byte goes out: "Bold,27,256" may not send its 27. A number too long for the
// message is cut to seven digits and dots.
const BadCodeCase kBadCodeCases[] = {
    {"JustAboveAByte", "Bold,27,256",
     "Bold not sent: code 256; codes must be 0 to 255. Press any key"},
    {"BeyondSixteenBits", "Bold,70000,27",
     "Bold not sent: code 70000; codes must be 0 to 255. Press any key"},
    {"Negative", "Bold,27,-1", "Bold not sent: code -1; codes must be 0 to 255. Press any key"},
    {"HugeIsShortened", "Bold,99999999999999999999",
     "Bold not sent: code 9999999...; codes must be 0 to 255. Press any key"},
};

class BadCodeTest : public ::testing::TestWithParam<BadCodeCase> {};

TEST_P(BadCodeTest, SendsNothingOfTheFunctionAndSaysWhy) {
  const BadCodeCase& c = GetParam();
  const std::string file = "T\r\n" + c.line + "\r\nCut,1\r\n";
  Bench b;
  b.WriteCodeFile(1, file);
  ASSERT_FALSE(b.Run(1, {"B"}));
  // The message is centred on the 80 columns with an odd blank at the right: 62 characters leave 9
  // on both sides, 61 leave 9 and 10.
  const std::size_t left = (80 - c.message.size()) / 2;
  EXPECT_EQ(b.h.Row(25),
            std::string(left, ' ') + c.message + std::string(80 - left - c.message.size(), ' '));
  EXPECT_TRUE(RunHasColours(b.h.screen(), 25, 1, 80, kLightGrey, kRed));
  EXPECT_EQ(b.Printed(), "");

  // A key goes back to the menu, which still sends the other functions.
  Bench again;
  again.WriteCodeFile(1, file);
  // The x is used up by the message and chooses nothing, so the menu's own hints must be back on
  // row 25.
  ASSERT_FALSE(again.Run(1, {"B", "x"}));
  EXPECT_EQ(again.h.Row(25), kMenuHints);
  Bench on;
  on.WriteCodeFile(1, file);
  // Cut sends its single code after Bold was refused, and that 1 is all the printer holds.
  ASSERT_TRUE(on.Run(1, {"B", "x", "C", "Esc"}));
  EXPECT_EQ(on.Printed(), Bytes({1}));
}

INSTANTIATE_TEST_SUITE_P(PrinterControl, BadCodeTest, ::testing::ValuesIn(kBadCodeCases),
                         [](const auto& info) { return info.param.name; });

TEST(PrinterControl, FullPrinterShowsTheFourRowBoxAndDropsTheRestWithoutRetry) {
  // Every write to /dev/full fails with a full-device error, which makes a failing printer without
  // hardware; systems that lack the device skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  Bench b;
  // Replaces the raw file printer that Bench set up, so this has to come before Run.
  b.h.con.printer = MakePrinter("/dev/full", "", b.h.clock);
  ASSERT_FALSE(b.Run(1, {"B"}));
  EXPECT_EQ(b.h.At(15, 20).ch, 218);
  EXPECT_EQ(b.h.At(19, 44).ch, 217);
  EXPECT_EQ(b.h.Text(16, 24, 17), "PRINTER NOT READY");
  EXPECT_EQ(b.h.Text(17, 26, 13), "Press any key");
  EXPECT_EQ(b.h.Text(18, 27, 11), "to continue");
  EXPECT_TRUE(RunHasColours(b.h.screen(), 16, 24, 17, kLightGrey, kRed));

  // One key: the box goes, the second code is not tried, the menu waits again.
  Bench after;
  after.h.con.printer = MakePrinter("/dev/full", "", after.h.clock);
  // Bold has two codes, 27 and 71. If the second were tried after the failure, it would bring the
  // box up again and the blank check below would find it.
  ASSERT_FALSE(after.Run(1, {"B", "x"}));
  // Covers the box, rows 15 to 19 and columns 20 to 44, together with one row and two columns
  // beyond it.
  for (int row = 15; row <= 20; ++row) {
    EXPECT_EQ(after.h.Text(row, 20, 27), std::string(27, ' ')) << row;
  }
  EXPECT_EQ(after.h.Row(25), kMenuHints);
  EXPECT_EQ(after.h.At(6, 52).ch, 218);
}

TEST(PrinterControl, PdfPrintersGetNoCodesAndMakeNoFile) {
  Bench b;
  const fs::path folder = b.dir.path() / "pdf";
  fs::create_directory(folder);
  const fs::path piped = b.dir.path() / "piped.pdf";
  // Both kinds of PDF printer are tried, one that writes into a folder and one that pipes to a
  // command.
  for (const std::string& setting :
       {"pdf:" + folder.string(), "pdf:|cat > '" + piped.string() + "'"}) {
    Bench run;
    run.h.con.printer = MakePrinter(setting, "", run.h.clock);
    ASSERT_FALSE(run.Run(1, {"B"})) << setting;
    const std::string message =
        "Nothing sent: codes need a raw printer (a path or |command). Press any key";
    // The message has 74 characters, so centring puts it at column (80 - 74) / 2 + 1 = 4.
    EXPECT_EQ(run.h.Text(25, 4, static_cast<int>(message.size())), message) << setting;
    EXPECT_TRUE(RunHasColours(run.h.screen(), 25, 1, 80, kLightGrey, kRed)) << setting;

    Bench closed;
    closed.h.con.printer = MakePrinter(setting, "", closed.h.clock);
    // Both functions bring up the message, an x dismisses it each time, and the final Esc reaches
    // the menu.
    ASSERT_TRUE(closed.Run(1, {"B", "x", "F", "x", "Esc"})) << setting;
  }
  // Checked after the loop, when its printers are gone, so a document finished only on their
  // destruction would show as well. The shell creates piped.pdf as soon as the command starts, so
  // its absence means that the command was not run.
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(piped));
}

TEST(PrinterControl, OnlyARawPathOrCommandTakesCodes) {
  FakeClock clock;
  struct Case {
    const char* setting;
    bool raw;
  };
  // The "pdf:" prefix decides before the bar does, so "pdf:|lpr" is not raw while "|lpr" is. An
  // empty setting and a bar with no command after it take no codes either.
  for (const Case& c : {Case{"", false}, Case{"pdf:/tmp", false}, Case{"pdf:|lpr", false},
                        Case{"|lpr", true}, Case{"/dev/usb/lp0", true}, Case{"|", false}}) {
    EXPECT_EQ(IsRawPrinter(MakePrinter(c.setting, "", clock)), c.raw) << c.setting;
  }
}

TEST(PrinterControl, EscAtAFailedOpenEndsBeforeTheWindow) {
  Bench b;
  // Makes opening the code file fail, so the first key answers the error and not the menu.
  b.h.con.files.faults.push_back({FileOp::kOpen, 1, Condition::kDiskNotReady});
  ASSERT_TRUE(b.Run(1, {"Esc"}));
  // Giving up must not leave a default file behind, although the file was missing when the run
  // began.
  EXPECT_FALSE(fs::exists(b.CodeFile(1)));
  EXPECT_EQ(b.h.Row(25), b.StandardHints());
  for (int row = 6; row <= 7; ++row) {
    EXPECT_TRUE(RunHasColours(b.h.screen(), row, 52, 2, kBlack, kLightGrey)) << row;
  }
  // The frame's top left corner would stand here if the window had been drawn.
  EXPECT_EQ(b.h.At(6, 52).ch, ' ');
}

// A printer-code file that is a FIFO is neither waited on nor filled with
// the defaults: the device box, and any key ends printer control.
TEST(PrinterControl, AFifoForACodeFileShowsTheDeviceBoxAndWritesNothing) {
  Bench b;
  testing::IdleFifo fifo(b.CodeFile(2));
  // With no keys the run ends while the box waits. An open that waited for a writer on the FIFO
  // would hang here instead.
  ASSERT_FALSE(b.Run(2, {}));
  EXPECT_EQ(b.h.Text(19, 12, 18), "Device unavailable");
  // A second run on the same Bench meets the FIFO again, and this time one key ends printer
  // control without the menu.
  ASSERT_TRUE(b.Run(2, {"x"}));
  EXPECT_EQ(b.h.Row(25), b.StandardHints());
  // The path must still be a FIFO, so it was not replaced by a regular file holding the defaults.
  EXPECT_EQ(fs::status(b.CodeFile(2)).type(), fs::file_type::fifo);
  EXPECT_EQ(b.Printed(), "");
}

}  // namespace
}  // namespace tally
