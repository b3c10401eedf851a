/*
 * Draws one framed window and pages three screens of fixed text through it until a key closes it.
 * The text, the footers and the meaning of every key stand in constant tables, so ShowHelp is a
 * loop that draws the page, waits for a key the page lists, then turns or leaves. The page number
 * is the only state, and it selects rows from each of the tables. The window is drawn once and
 * pages overwrite each other, so what a page leaves on the screen depends on the page shown before
 * it.
 */
#include "shell/help.hpp"

#include <array>
#include <string>
#include <string_view>

#include "console/keyboard/keys.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Screen rows and columns counted from 1. The top border is on row 3 and the bottom one on row 3 +
// 19 = 22, which leaves rows 4 to 21 for text. The frame runs from column 4 to column 4 + 72 - 1 =
// 75.
constexpr int kTop = 3;
constexpr int kLeft = 4;
constexpr int kWidth = 72;
constexpr int kHeight = 19;
constexpr int kTextColumn = kLeft + 1;
// Under the title "Help" on the bar.
constexpr std::array<int, 2> kConnectorColumns{kLeft + kWidth / 2 + 12, kLeft + kWidth / 2 + 15};
// Column 4 + 36 - 3 = 37, so the eight characters of a page number fill columns 37 to 44 of the
// bottom border, about its middle.
constexpr int kPageNumberColumn = kLeft + kWidth / 2 - 3;
constexpr int kArrowsColumn = kLeft + kWidth - 10;

// Built at compile time with static storage, because kBlankLine is only a view and needs
// characters that outlive it. There is no terminating zero, so the view has to take its length
// from the array. Printed from column 5, the 69 blanks reach column 73 and stop short of the right
// border.
constexpr auto kBlankChars = [] {
  std::array<char, 69> blanks{};
  blanks.fill(' ');
  return blanks;
}();
constexpr std::string_view kBlankLine(kBlankChars.data(), kBlankChars.size());

// The defaults give an empty blue text, which prints nothing. A line with a single part can
// therefore leave its second one as {}.
struct HelpText {
  int fg = kBlue;
  std::string_view text;
};

// A row of a page: a heading or text alone, or a red label followed by its text.
struct HelpLine {
  int page;
  // A row of the screen, not an offset in the window. Values from 4 to 21 stay clear of the two
  // borders.
  int row;
  HelpText first;
  HelpText second;
};

// Pages are drawn over each other without clearing, so each line is long
// enough to cover what the other pages wrote on its row.
// clang-format off
constexpr HelpLine kHelpLines[] = {
    // Page 1
    {1, 4, {kBlack, " --------------------------< Worksheets >----------------------------"}, {}},
    {1, 5, {kRed, " Create"}, {kBlue, "   - allows worksheets to be created, printed, and the format  "}},
    {1, 6, {kBlue, "            to be saved with a user defined name. Formats are stored "}, {}},
    {1, 7, {kBlue, "            in the data file TLYPAD3.DAT.                            "}, {}},
    {1, 8, {kRed, " Recall"}, {kBlue, "   - allows saved worksheet formats to be viewed, renamed or  "}},
    {1, 9, {kBlue, "            deleted and worksheets can be printed using the recalled "}, {}},
    {1, 10, {kBlue, "            formats. The list of formats can be sorted or printed.   "}, {}},
    {1, 11, {kBlack, " ----------------------------< Files >-------------------------------"}, {}},
    {1, 12, {kRed, " Load"}, {kBlue, "     - data file loaded from a floppy disk to the hard drive.  "}},
    {1, 13, {kRed, " Backup"}, {kBlue, "   - data file on hard drive backed up to a floppy disk.      "}},
    {1, 14, {kBlack, " ---------------------------< Utilitys >-----------------------------"}, {}},
    {1, 15, {kRed, " Calendar"}, {kBlue, " - generates calendars for any date from 1899 - 2099.       "}},
    {1, 16, {kRed, " 1Printer"}, {kBlue, " - allows control of selected printer functions. The files "}},
    {1, 17, {kRed, " 2Printer"}, {kBlue, "   TLYPAD3.PR1 and .PR2 contain the codes for the functions."}},
    {1, 18, {kBlue, "            These files can be edited to accomodate other printers.  "}, {}},
    {1, 19, {kBlue, "            The format in the files must be maintained and the command"}, {}},
    {1, 20, {kBlue, "            codes must be in decimal format. The files can have up to"}, {}},
    {1, 21, {kBlue, "            12 functions and 30 decimal codes per function.          "}, {}},
    // Page 2
    {2, 4, {kBlue, "        Each function name can be up to 15 characters long and the   "}, {}},
    {2, 5, {kBlue, "        first letter must be unique. If a file becomes corrupted     "}, {}},
    {2, 6, {kBlue, "        while editing, delete it and the program will recreate the   "}, {}},
    {2, 7, {kBlue, "        default file: Epson LX-800 or HP LaserJet. The worksheets    "}, {}},
    {2, 8, {kBlue, "        use a 66 line page with no margins. To print on a Laser the  "}, {}},
    {2, 9, {kBlue, "        <Set Page> option must be used to configure the Laser before "}, {}},
    {2, 10, {kBlue, "        printing. Also the last page will not be automatically       "}, {}},
    {2, 11, {kBlue, "        ejected and <Form Feed> on the menu or printer must be used. "}, {}},
    {2, 12, {kBlue, kBlankLine}, {}},
    {2, 13, {kBlack, " -------------------------< Stored Formats >-------------------------"}, {}},
    {2, 14, {kRed, "  Hard drive:"}, {kBlue, "  If the program is run on a hard drive the data file   "}},
    {2, 15, {kBlue, "               will be in the same directory as the program. Using   "}, {}},
    {2, 16, {kBlue, "               the Files menu (Load/Backup) allows the data file to  "}, {}},
    {2, 17, {kBlue, "               be kept on a floppy disk.                             "}, {}},
    {2, 18, {kBlue, kBlankLine}, {}},
    {2, 19, {kRed, "  Floppy disk:"}, {kBlue, " If the program is run from a floppy drive the data     "}},
    {2, 20, {kBlue, "               file will be stored on the same disk as the program.  "}, {}},
    {2, 21, {kBlue, kBlankLine}, {}},
    // Page 3 leaves row 21 as page 2 wrote it.
    {3, 4, {kBlack, " ------------------------< Number Selection >------------------------"}, {}},
    {3, 5, {kRed, "  Problem decimal digits:                                            "}, {}},
    {3, 6, {kBlue, "     The number of decimal places is user selectable from 1 to 4     "}, {}},
    {3, 7, {kBlue, "     depending on the number of digits in the problem.               "}, {}},
    {3, 8, {kBlue, "     For addition and subtraction the top and bottom numbers (and    "}, {}},
    {3, 9, {kBlue, "     middle if used) have the same number of decimal places. With    "}, {}},
    {3, 10, {kBlue, "     multiplication and division, the top and bottom (or divisor     "}, {}},
    {3, 11, {kBlue, "     and dividend) decimal places can be different.                   "}, {}},
    {3, 12, {kBlue, kBlankLine}, {}},
    {3, 13, {kRed, "  Answer decimal digits:                                             "}, {}},
    {3, 14, {kBlue, "     The number of decimal places varies based on the number of      "}, {}},
    {3, 15, {kBlue, "     problem decimal digits and the type of problem (addition, etc). "}, {}},
    {3, 16, {kBlue, "     Addition and subtraction have a maximum number equal to the     "}, {}},
    {3, 17, {kBlue, "     number of problem decimal places. Division has a maximum of 4.  "}, {}},
    {3, 18, {kBlue, "     Multiplicaton has a maximum of the sum of the top and bottom    "}, {}},
    {3, 19, {kBlue, "     decimal places or 4 whichever is smaller.                       "}, {}},
    {3, 20, {kBlue, kBlankLine}, {}},
};
// clang-format on

struct HelpFooter {
  std::string_view page_number;
  std::string_view arrows;  // up arrow 24, down arrow 25: the ways on from the page
};

// Indexed by page - 1. The blank after the single arrow of page 3 falls on column 68, where page 2
// put its down arrow, and so wipes it; without that blank the footer would still offer a way down.
constexpr std::array<HelpFooter, 3> kFooters{{
    {" 1 of 3 ", " \x18\x19 "},
    {" 2 of 3 ", " \x18\x19 "},
    {" 3 of 3 ", " \x18 "},
}};

// Pages are numbered from 1, so 0 can't be mistaken for a page to turn to.
constexpr int kClose = 0;

// What a key does on a page: turn to another page, or close with an exit.
struct HelpKey {
  int page;
  Key key;
  int to_page;  // kClose to leave the help
  // Read only when to_page is kClose; the entries that turn a page carry kClosed just to fill the
  // field.
  MenuExit exit;
};

// A key that is not listed for a page is ignored there, as the down arrow is on page 3. Page 3 can
// be reached only from page 2, and its text relies on that: it has no line for row 21, which page
// 2 blanks but page 1 fills. A key leading straight from page 1 to page 3 would leave the last
// line of page 1 standing, unless page 3 gets a row 21 of its own.
constexpr std::array<HelpKey, 16> kHelpKeys{{
    {1, kKeyDown, 2, MenuExit::kClosed},
    {1, kKeyPgDn, 2, MenuExit::kClosed},
    {1, kKeyEsc, kClose, MenuExit::kClosed},
    {1, kKeyUp, kClose, MenuExit::kClosed},
    {1, kKeyPgUp, kClose, MenuExit::kClosed},
    {1, kKeyRight, kClose, MenuExit::kNextTitle},
    {2, kKeyDown, 3, MenuExit::kClosed},
    {2, kKeyPgDn, 3, MenuExit::kClosed},
    {2, kKeyUp, 1, MenuExit::kClosed},
    {2, kKeyPgUp, 1, MenuExit::kClosed},
    {2, kKeyEsc, kClose, MenuExit::kClosed},
    {2, kKeyRight, kClose, MenuExit::kNextTitle},
    {3, kKeyUp, 2, MenuExit::kClosed},
    {3, kKeyPgUp, 2, MenuExit::kClosed},
    {3, kKeyEsc, kClose, MenuExit::kClosed},
    {3, kKeyRight, kClose, MenuExit::kNextTitle},
}};

// Does the work that is needed once per opening; turning a page repeats none of it. The hint is 33
// blanks, 14 characters and 33 blanks, which makes the full 80 columns and leaves nothing of the
// former hints on the row. The marks go on after the window, since its top border would otherwise
// cover them. They land on columns 52 and 55, below the first and last letters of the title.
void OpenWindow(Screen& s) {
  SelectTextMode(s);
  ShowHintText(s, kCyan, kBlue, {33, std::string("<Esc> to exit "), 33});
  DrawWindow(s, {.top = kTop, .left = kLeft, .width = kWidth, .rows_below = kHeight}, kBlue, kCyan);
  SetColour(s, kBlue, kCyan);
  for (int col : kConnectorColumns) {
    Locate(s, kTop, col);
    Print(s, Chr(kConnectorMark));
  }
}

void PrintText(Screen& s, const HelpText& text) {
  SetColour(s, text.fg, kCyan);
  Print(s, text.text);
}

// Expects a page from 1 to 3, as the footer is looked up without a range check. Lines of other
// pages are skipped, so the order of the table matters only for reading. Nothing is cleared first:
// a row the page has no line for keeps its old text.
void DrawPage(Screen& s, int page) {
  for (const HelpLine& line : kHelpLines) {
    if (line.page != page) continue;
    Locate(s, line.row, kTextColumn);
    PrintText(s, line.first);
    // Set without a Locate, so that it follows on from where the first part ended: after the seven
    // characters of " Create" the description starts in column 12.
    PrintText(s, line.second);
  }
  const HelpFooter& footer = kFooters[static_cast<std::size_t>(page - 1)];
  SetColour(s, kBlack, kCyan);
  Locate(s, kTop + kHeight, kPageNumberColumn);
  Print(s, footer.page_number);
  Locate(s, kTop + kHeight, kArrowsColumn);
  Print(s, footer.arrows);
}

// What the key does on the page; nullptr for a key the page does not know.
const HelpKey* FindHelpKey(int page, Key key) {
  // Page and key must both match, since one key differs by page: the up arrow closes the help on
  // page 1 but goes back to page 1 from page 2. The pointer leads into a constant table and stays
  // valid after the return.
  for (const HelpKey& entry : kHelpKeys) {
    if (entry.page == page && entry.key == key) return &entry;
  }
  return nullptr;
}

// Waits for a key the page knows; others are ignored.
const HelpKey& WaitHelpKey(Console& con, int page) {
  const Key key =
      PollForKey(con, [page](Key pressed) { return FindHelpKey(page, pressed) != nullptr; });
  // The wait lets through only keys that have an entry on this page, so the lookup finds one and
  // the pointer can be followed.
  return *FindHelpKey(page, key);
}

}  // namespace

// For example, PgDn on page 1 finds the entry with to_page 2 and the loop draws page 2; the right
// arrow there finds kClose, and kNextTitle goes back to the caller.
MenuExit ShowHelp(Console& con) {
  Screen& s = con.screen;
  OpenWindow(s);
  int page = 1;
  for (;;) {
    DrawPage(s, page);
    const HelpKey& entry = WaitHelpKey(con, page);
    if (entry.to_page == kClose) {
      // Opening the window replaced the hints on row 25, so they are put back here, on the only
      // way out of the loop.
      ShowKeyHints(s);
      return entry.exit;
    }
    page = entry.to_page;
  }
}

}  // namespace tally
