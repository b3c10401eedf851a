/*
 * Shows the data file a page at a time and lets one record be picked for the item menu. RunList
 * makes sure the file exists, counts its records and leaves the main channel open for ShowPages,
 * which reads each page from wherever that channel stands and seeks back to the start for page 1.
 * The channel is closed before the item menu runs, because its entries open the file themselves.
 * The ListEnd handed back tells FormatList whether to read everything again or to clean up.
 */
#include "formats/format_list.hpp"

#include <optional>
#include <string>
#include <vector>

#include "console/text/numtext.hpp"
#include "formats/format_file.hpp"
#include "formats/format_item_menu.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr ErrorBoxSet kSet = ErrorBoxSet::kFormatSet;
constexpr int kPageRows = 10;
constexpr int kFirstRow = 5;
constexpr int kNameColumn = 39;
constexpr int kTypeColumn = 61;
constexpr int kNameCells = 20;  // the highlight bar; longer names are cut to it

struct ListRow {
  FormatChoice choice;
  std::string type_letter;
};

// Only kExit makes FormatList clear the list window and close the files; kCleared means both are
// already done.
enum class ListEnd {
  kRestart,  // back from the item menu: read the file again
  kExit,     // Esc, or a statement dropped in a box
  kCleared,  // the empty list has cleared its own window
};

bool Step(Context& ctx, const std::function<Condition()>& op) { return GuardedStep(ctx, kSet, op); }

void DrawFrame(Screen& s) {
  DrawWindow(s, {.top = 4, .left = 37, .width = 27, .rows_below = 11}, kBlue, kCyan);
  SetColour(s, kBlue, kCyan);
  Locate(s, 15, 40);
  Print(s, "<PgDn>");
  Locate(s, 4, 39);
  Print(s, "(Name)");
  Locate(s, 4, 57);
  Print(s, "(Type)");
}

// Entered with the main channel still open from the count, so it has to close it. If that close is
// dropped, kExit leaves the clearing to FormatList.
ListEnd ShowNoFormats(Context& ctx) {
  Screen& s = ctx.con.screen;
  SetColour(s, kLightGrey, kRed);
  Locate(s, 5, 39);
  Print(s, "No saved formats");
  ShowHintText(s, kCyan, kBlue, {33, std::string("<Esc> to exit "), 33});
  PollForKey(ctx.con, {kKeyEsc});
  if (!Step(ctx, [&] { return CloseFile(ctx.con.files, kMainChannel); })) return ListEnd::kExit;
  ClearRegion(s, {.top = 4, .left = 37, .width = 30, .rows_below = 15});
  return ListEnd::kCleared;
}

// The records of one page from the channel's position; false when a read was dropped.
bool ReadPage(Context& ctx, int page, std::vector<ListRow>& rows) {
  // A short or empty result is not a failure: it means the file ended before ten records were
  // read.
  rows.clear();
  WorksheetFormat record;
  while (rows.size() < static_cast<std::size_t>(kPageRows)) {
    const RecordRead read = ReadNextFormat(ctx, kSet, kMainChannel, record);
    if (read == RecordRead::kDropped) return false;
    if (read == RecordRead::kEnd) break;
    // Zero-based place in the whole file: the third row of page 2 gets (2 - 1) * 10 + 2 = 12. This
    // holds because a page before the last is always full. The choice carries it so that a rewrite
    // can find the record again.
    const long place = static_cast<long>(page - 1) * kPageRows + static_cast<long>(rows.size());
    rows.push_back({{TrimBlanks(record.name), place, ShownName(record)},
                    std::string(RecordTypeWord(record).substr(0, 1))});
  }
  return true;
}

void DrawCounter(Screen& s, int page, long count) {
  // Rounds up: 21 records give (21 + 9) / 10 = 3 pages, 20 give 29 / 10 = 2.
  const long pages = (count + kPageRows - 1) / kPageRows;
  SetColour(s, kBlue, kCyan);
  Locate(s, 15, 55);
  Print(s, IntItem(page) + "of" + IntItem(pages));
}

// Needs at least one row and selected below rows.size(); ShowPages sees to both.
void DrawRows(Screen& s, const std::vector<ListRow>& rows, std::size_t selected) {
  SetColour(s, kBlack, kCyan);
  // Blanks all ten rows, so a short last page shows nothing of the page before. The 24 cells,
  // columns 39 to 62, take in the type letter and stop short of the border at 63.
  for (int row = 0; row < kPageRows; ++row) {
    Locate(s, kFirstRow + row, kNameColumn);
    BlankRun(s, 24);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = kFirstRow + static_cast<int>(r);
    Locate(s, row, kNameColumn);
    Print(s, rows[r].choice.shown.substr(0, kNameCells));
    Locate(s, row, kTypeColumn);
    Print(s, rows[r].type_letter);
  }
  std::string bar = rows[selected].choice.shown.substr(0, kNameCells);
  // Padded so that the bar is 20 cells wide for a short name too; it ends at column 58 and leaves
  // the type letter at 61 alone.
  bar.resize(kNameCells, ' ');
  SetColour(s, kLightGrey, kRed);
  Locate(s, kFirstRow + static_cast<int>(selected), kNameColumn);
  Print(s, bar);
}

ListEnd ShowPages(Context& ctx, long count) {
  Files& files = ctx.con.files;
  Screen& s = ctx.con.screen;
  int page = 1;
  std::vector<ListRow> rows;
  for (;;) {
    // Paging past the last page, or onto one of blank lines alone, comes back to the first.
    if (page > 1 && EndOfFile(files, kMainChannel)) page = 1;
    // Page 1 is the only one that needs a seek; a later page starts where the reading of the one
    // before it stopped.
    if (page == 1 && !Step(ctx, [&] { return SeekFile(files, kMainChannel, 1); }))
      return ListEnd::kExit;
    if (!ReadPage(ctx, page, rows)) return ListEnd::kExit;
    if (rows.empty()) {
      // Going round again here would never end, as page 1 would come back empty each time.
      if (page == 1) return ListEnd::kExit;  // emptied by other means meanwhile
      page = 1;
      continue;
    }
    DrawCounter(s, page, count);
    std::size_t selected = 0;
    for (;;) {
      DrawRows(s, rows, selected);
      const Key key = PollForKey(ctx.con, {kKeyDown, kKeyPgDn, kKeyEsc, kKeyEnter});
      if (key == kKeyDown) {
        // Stays within the page: with three rows shown, the step from index 2 goes to 0. Only PgDn
        // turns the page.
        selected = (selected + 1) % rows.size();
        continue;
      }
      if (key == kKeyPgDn) break;
      if (!Step(ctx, [&] { return CloseFile(files, kMainChannel); })) return ListEnd::kExit;
      if (key == kKeyEsc) return ListEnd::kExit;
      // Enter: the bottom border comes back under the page counter.
      SetColour(s, kBlue, kCyan);
      Locate(s, 15, 40);
      // 23 cells from column 40 reach column 62, next to the corner at 63, and so cover both the
      // PgDn label and the counter.
      Print(s, std::string(23, static_cast<char>(kFrameHorizontal)));
      FormatItemMenu(ctx, rows[selected].choice);
      Guarded(ctx, kSet, [&] { return CloseAll(files); });
      // The entry may have renamed, deleted or reordered records, so the count, the places and the
      // rows held here can no longer be relied on.
      return ListEnd::kRestart;
    }
    ++page;
  }
}

ListEnd RunList(Context& ctx) {
  Files& files = ctx.con.files;
  ShowListHints(ctx.con.screen);
  DrawFrame(ctx.con.screen);
  // Opening for appending creates a missing file, so that it can be read.
  if (!Step(ctx,
            [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kAppend); }) ||
      !Step(ctx, [&] { return CloseFile(files, kMainChannel); }) || !Step(ctx, [&] {
        return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
      })) {
    return ListEnd::kExit;
  }
  // The count picks between the empty window and the pages, and later gives the page total. It is
  // taken once per run of the list, not once per page.
  const std::optional<long> count = CountFormats(ctx, kSet, kMainChannel);
  if (!count) return ListEnd::kExit;
  if (*count == 0) return ShowNoFormats(ctx);
  if (!Step(ctx, [&] { return CloseFile(files, kMainChannel); }) || !Step(ctx, [&] {
        return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
      })) {
    return ListEnd::kExit;
  }
  return ShowPages(ctx, *count);
}

}  // namespace

// The numbers are cells between the texts; texts and numbers together come to 80, the width of the
// row.
void ShowListHints(Screen& screen) {
  ShowHintText(screen, kCyan, kBlue,
               {std::string("   Arrow key <"), Chr(kArrowDown), std::string("> to move   "), 5,
                std::string(" <Enter> to select"), 9, std::string("    <Esc> to exit   "), 1});
  Locate(screen, kRows, kCols, false);
}

// Each kRestart runs the whole of RunList again, frame included. The area cleared at the end is
// two columns and two rows larger than the window, which takes its shadow along.
void FormatList(Context& ctx) {
  ListEnd end;
  do {
    end = RunList(ctx);
  } while (end == ListEnd::kRestart);
  if (end == ListEnd::kExit) {
    ClearRegion(ctx.con.screen, {.top = 4, .left = 37, .width = 29, .rows_below = 13});
    Guarded(ctx, kSet, [&] { return CloseAll(ctx.con.files); });
  }
  ShowKeyHints(ctx.con.screen);
}

}  // namespace tally
