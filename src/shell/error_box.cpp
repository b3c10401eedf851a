#include "shell/error_box.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/keyboard/keys.hpp"
#include "console/system_failure.hpp"
#include "console/text/cp437.hpp"
#include "console/text/numtext.hpp"
#include "shell/program_end.hpp"
#include "shell/regions.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// One text line of a box, at offsets from the box's top row and left column.
struct BoxLine {
  int row;
  int col;
  std::string_view text;
};

// What a key pressed at a box does.
enum class Action {
  kIgnore,             // read and dropped; the box waits on
  kEraseRetry,         // erase the box, run the operation again
  kEraseSkip,          // erase the box, drop the operation
  kRedrawPromptRetry,  // draw the printer prompt window over the box, run again
  kLeaveSkip,          // drop the operation; the box stays until the printing ends
  kSkipWithoutBox,     // no box is shown: the operation is dropped at once
};

struct ErrorRule {
  std::array<Condition, 2> conditions;  // kNone fills an unused slot
  Rect box;                             // the frame
  std::span<const BoxLine> lines;
  Action on_esc;
  Action on_other;  // any character but Esc, the 0 of an extended key included
  // The flag left when the operation is dropped.
  ErrorAbortFlag skip_flag;
};

struct SetRules {
  std::span<const ErrorRule> rules;
  Rect prompt_window;  // the set's printer prompt window, for kRedrawPromptRetry
};

// The frames the boxes stand in. The printer boxes of worksheet and answer
// printing are the printer prompt windows of their origins.
constexpr Rect kNoBox{};
constexpr Rect kMessageBox{.top = 17, .left = 3, .width = 37, .rows_below = 5};
constexpr Rect kUnanticipatedBox = kMessageBox;
constexpr Rect kWideMessageBox{.top = 17, .left = 3, .width = 40, .rows_below = 5};
constexpr Rect kToolMessageBox{.top = 17, .left = 4, .width = 37, .rows_below = 5};
constexpr Rect kListPrinterBox{.top = 15, .left = 25, .width = 25, .rows_below = 6};
constexpr Rect kToolPrinterBox{.top = 15, .left = 20, .width = 25, .rows_below = 4};

// clang-format off
// Lines as (row offset, column offset, text).
constexpr BoxLine kPrinterNotReadyLines[] = {
    {1, 4, "PRINTER NOT READY"},
    {2, 5, "Correct problem"},
    {3, 4, "and press any key"},
    {4, 7, "to continue"},
    {5, 6, "<Esc> to exit"},
};
constexpr BoxLine kListPrinterNotReadyLines[] = {
    {1, 4, "PRINTER NOT READY"},
    {2, 5, "Correct problem"},
    {3, 4, "and press any key"},
    {4, 7, "to  continue"},
    {5, 6, "<Esc> to exit"},
};
constexpr BoxLine kToolPrinterNotReadyLines[] = {
    {1, 4, "PRINTER NOT READY"},
    {2, 6, "Press any key"},
    {3, 7, "to continue"},
};
constexpr BoxLine kWriteProtectedOrFullLines[] = {
    {1, 3, "Disk is write protected or full"},
    {2, 5, "Correct problem then press"},
    {3, 8, "any key to continue."},
    {4, 12, "<Esc> to exit"},
};
constexpr BoxLine kDeviceUnavailableLines[] = {
    {2, 9, "Device unavailable"},
    {3, 6, "Press any key to continue"},
};
constexpr BoxLine kDesignDoorOpenLines[] = {
    {1, 2, "The disk-drive door is open or no"},
    {2, 2, "disk is in the drive.Correct problem"},
    {3, 2, "then press any key to continue"},
    {4, 13, "<Esc> to exit"},
};
constexpr BoxLine kFileNotFoundLines[] = {
    {1, 11, "File not found"},
    {2, 5, "Correct problem then press"},
    {3, 8, "any key to continue."},
    {4, 12, "<Esc> to exit"},
};
constexpr BoxLine kCopyOntoItselfLines[] = {
    {1, 3, "You are trying to write a file"},
    {2, 3, "to itself. Load or backup must"},
    {3, 3, "be between different drives."},
    {4, 12, "<Esc> to exit"},
};
constexpr BoxLine kToolDoorOpenLines[] = {
    {1, 2, "The disk-drive door is open or no"},
    {2, 2, "disk is in drive. Correct problem"},
    {3, 2, "then press any key to continue."},
    {4, 12, "<Esc> to exit"},
};
constexpr BoxLine kFormatDoorOpenLines[] = {
    {1, 2, "The disk-drive door is open or no"},
    {2, 2, "disk is in drive. Correct problem"},
    {3, 2, "then press any key to continue."},
    {4, 13, "<Esc> to exit"},
};
constexpr BoxLine kDiskFullLines[] = {
    {1, 12, "Disk is full"},
    {2, 5, "Correct problem then press"},
    {3, 8, "any key to continue."},
    {4, 11, "<Esc> to exit"},
};
constexpr BoxLine kDataFileInUseLines[] = {
    {1, 5, "The data file is in use by"},
    {2, 4, "another copy of the program."},
    {3, 5, "Press any key to try again."},
    {4, 12, "<Esc> to exit"},
};
constexpr BoxLine kWriteProtectedLines[] = {
    {1, 7, "Disk is write protected"},
    {2, 5, "Correct problem then press"},
    {3, 9, "any key to continue"},
    {4, 11, "<Esc> to exit"},
};

using enum Action;
using enum Condition;
using ErrorAbortFlag::kCopyOntoItself, ErrorAbortFlag::kDropped, ErrorAbortFlag::kToolFileMissing;

// Rows: conditions; box frame; lines; on Esc; on any other key; the flag a
// drop leaves.

// The disk rules the Create screens share with list printing, recall printing
// and the format screens. A FIFO or a device where one of the program's files
// belongs, or a link in the lock file's place (64), cannot serve as the file:
// every set with file work shows it the device box, which drops the operation
// whatever the key, since trying again cannot make it a file.
constexpr ErrorRule kDiskWriteRule{{kDiskFull, kDiskWriteProtected}, kMessageBox,     kWriteProtectedOrFullLines, kEraseSkip, kEraseRetry, kDropped};
constexpr ErrorRule kDeviceRule{{kDeviceUnavailable, kBadFileName},  kMessageBox,     kDeviceUnavailableLines,    kEraseSkip, kEraseSkip,  kDropped};
constexpr ErrorRule kDesignDoorRule{{kDiskNotReady},                 kWideMessageBox, kDesignDoorOpenLines,       kEraseSkip, kEraseRetry, kDropped};
constexpr ErrorRule kNotFoundRule{{kFileNotFound},                   kMessageBox,     kFileNotFoundLines,         kEraseSkip, kEraseRetry, kDropped};

constexpr ErrorRule kDesignRules[] = {
    {{kPrinterFault, kPrinterOutOfPaper}, kCreatePromptWindow, kPrinterNotReadyLines,     kLeaveSkip,      kRedrawPromptRetry, kDropped},
    kDiskWriteRule,
    kDeviceRule,
    kDesignDoorRule,
    kNotFoundRule,
};

constexpr ErrorRule kListPrintRules[] = {
    {{kPrinterFault, kPrinterOutOfPaper}, kListPrinterBox,     kListPrinterNotReadyLines, kEraseSkip,      kEraseRetry,        kDropped},
    kDiskWriteRule,
    kDeviceRule,
    kDesignDoorRule,
    kNotFoundRule,
};

// Disk full, write protection and an open drive door are not expected here.
constexpr ErrorRule kRecallPrintRules[] = {
    {{kPrinterFault, kPrinterOutOfPaper}, kRecallPromptWindow, kPrinterNotReadyLines,     kLeaveSkip,      kRedrawPromptRetry, kDropped},
    kNotFoundRule,
    kDeviceRule,
};

constexpr ErrorRule kToolRules[] = {
    {{kPrinterFault, kPrinterOutOfPaper}, kToolPrinterBox,     kToolPrinterNotReadyLines, kEraseSkip,      kEraseSkip,         kDropped},
    {{kFileNotFound},                     kNoBox,              {},                        kSkipWithoutBox, kSkipWithoutBox,    kToolFileMissing},
    {{kFileAlreadyOpen},                  kToolMessageBox,     kCopyOntoItselfLines,      kEraseSkip,      kIgnore,            kCopyOntoItself},
    {{kDiskNotReady},                     kToolMessageBox,     kToolDoorOpenLines,        kEraseSkip,      kEraseRetry,        kDropped},
    {{kDiskFull},                         kMessageBox,         kDiskFullLines,            kEraseSkip,      kEraseRetry,        kDropped},
    {{kDiskWriteProtected},               kMessageBox,         kWriteProtectedLines,      kEraseSkip,      kEraseRetry,        kDropped},
    kDeviceRule,
};

constexpr ErrorRule kFormatRules[] = {
    {{kDiskNotReady},                     kWideMessageBox,     kFormatDoorOpenLines,      kEraseSkip,      kEraseRetry,        kDropped},
    // Another copy of the program holds the data file's lock past the wait.
    {{kFileAlreadyOpen},                  kMessageBox,         kDataFileInUseLines,       kEraseSkip,      kEraseRetry,        kDropped},
    kDiskWriteRule,
    kNotFoundRule,
    kDeviceRule,
};

// In ErrorBoxSet order, with each set's printer prompt window. The shell
// does no file or printer work: every failure there is unanticipated.
constexpr SetRules kSetRules[] = {
    {kDesignRules,      kCreatePromptWindow},
    {kListPrintRules,   kNoBox},
    {kRecallPrintRules, kRecallPromptWindow},
    {kToolRules,        kNoBox},
    {kFormatRules,      kNoBox},
    {{},                kNoBox},
};
// clang-format on

const ErrorRule* FindRule(const SetRules& set, Condition condition) {
  for (const ErrorRule& rule : set.rules) {
    for (Condition listed : rule.conditions) {
      if (listed == condition) return &rule;
    }
  }
  return nullptr;
}

void ShowBox(Screen& screen, const Rect& box, std::span<const BoxLine> lines) {
  DrawWindow(screen, box, kLightGrey, kRed);
  SetColour(screen, kLightGrey, kRed);
  for (const BoxLine& line : lines) {
    Locate(screen, box.top + line.row, box.left + line.col);
    Print(screen, line.text);
  }
}

void EraseBox(Screen& screen, const Rect& box) {
  Rect area = WithShadow(box);
  area.rows_below += 1;  // and the row below the shadow
  ClearRegion(screen, area);
}

// Why the operation failed, in the words of what failed: the path and the
// system's reason, or what a failed print command said last. A printer box
// tells of the printer alone; a file's failure is told before a printer's.
std::string FailureText(const Console& con, Condition condition, std::size_t room) {
  const bool printer_box = condition == kPrinterFault || condition == kPrinterOutOfPaper;
  if (!printer_box && con.files.last_failure.error != 0) {
    return FailureWords(con.files.last_failure, room);
  }
  if (con.printer.last_failure.error != 0) return FailureWords(con.printer.last_failure, room);
  return printer_box ? CommandMessage(con.printer) : std::string();
}

// The words stand on row 25, in the box's colours, while the box waits.
// Returns the row as it was, to be put back when the key comes.
std::optional<SavedHintRow> ShowFailureText(Console& con, Condition condition) {
  const std::string words = FailureText(con, condition, kCols - 1);
  if (words.empty()) return std::nullopt;
  Screen& screen = con.screen;
  const SavedHintRow was = SaveHintRow(screen);
  // A character the code page has no glyph for becomes "?".
  std::string line = (" " + Utf8ToCp437(words)).substr(0, kCols);
  line.resize(kCols, ' ');
  SavedHintRow shown = was;
  for (int col = 1; col <= kCols; ++col) {
    shown.cells[col - 1] = {static_cast<std::uint8_t>(line[col - 1]), kLightGrey, kRed};
  }
  RestoreHintRow(screen, shown);
  return was;
}

// Reads characters one at a time until one of them is not ignored.
Action ReadBoxKey(Console& con, Action on_esc, Action on_other) {
  for (;;) {
    Action action = WaitChar(con) == kEscChar ? on_esc : on_other;
    if (action != kIgnore) return action;
  }
}

}  // namespace

void Guarded(Context& ctx, ErrorBoxSet set, const std::function<Condition()>& op) {
  const SetRules& rules = kSetRules[static_cast<int>(set)];
  for (;;) {
    // What an earlier operation left would tell of the wrong failure.
    ctx.con.files.last_failure = {};
    ctx.con.printer.last_failure = {};
    const Condition condition = op();
    if (condition == kNone) return;
    const ErrorRule* rule = FindRule(rules, condition);
    if (rule == nullptr) {
      // The end clears the screen: there is no row to put back.
      (void)ShowFailureText(ctx.con, condition);
      FatalError(ctx, ConditionNumber(condition));
    }
    if (rule->on_esc == kSkipWithoutBox) {
      ctx.error_abort_flag = rule->skip_flag;
      return;
    }
    ShowBox(ctx.con.screen, rule->box, rule->lines);
    const std::optional<SavedHintRow> hint_row = ShowFailureText(ctx.con, condition);
    const Action action = ReadBoxKey(ctx.con, rule->on_esc, rule->on_other);
    if (hint_row) RestoreHintRow(ctx.con.screen, *hint_row);
    switch (action) {
      case kEraseRetry:
        EraseBox(ctx.con.screen, rule->box);
        break;
      case kRedrawPromptRetry:
        DrawWindow(ctx.con.screen, rules.prompt_window, kBlue, kCyan);
        break;
      case kEraseSkip:
        EraseBox(ctx.con.screen, rule->box);
        ctx.error_abort_flag = rule->skip_flag;
        return;
      case kLeaveSkip:
        ctx.lingering_error_box = rule->box;
        ctx.error_abort_flag = rule->skip_flag;
        return;
      case kIgnore:
      case kSkipWithoutBox:
        break;  // never the outcome of a key: ReadBoxKey and the test above see to it
    }
  }
}

bool GuardedStep(Context& ctx, ErrorBoxSet set, const std::function<Condition()>& op) {
  ctx.error_abort_flag = ErrorAbortFlag::kNone;
  Guarded(ctx, set, op);
  return ctx.error_abort_flag == ErrorAbortFlag::kNone;
}

void EraseLingeringBox(Context& ctx) {
  if (!ctx.lingering_error_box) return;
  EraseBox(ctx.con.screen, *ctx.lingering_error_box);
  ctx.lingering_error_box.reset();
}

void FatalError(Context& ctx, int number) {
  const std::string first = "An unanticipated error:" + IntItem(number);
  const BoxLine lines[] = {{1, 7, first}, {2, 12, "has occurred"}, {4, 12, "<Esc> to exit"}};
  ShowBox(ctx.con.screen, kUnanticipatedBox, lines);
  while (WaitChar(ctx.con) != kEscChar) {
  }
  Screen& screen = ctx.con.screen;
  SetColour(screen, kLightGrey, kBlack);
  ClearScreen(screen);
  ShowNow(ctx.con);
  throw ProgramEnd{1};
}

int ErrorNumberFor(const std::exception_ptr& error) {
  if (!error) return kInternalError;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::out_of_range&) {
    return kSubscriptOutOfRange;
  } catch (const std::overflow_error&) {
    return kOverflow;
  } catch (const std::domain_error&) {
    return kDivisionByZero;
  } catch (...) {
    return kInternalError;
  }
}

}  // namespace tally
