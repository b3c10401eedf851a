/*
 * Copies the data file between the current directory and a drive picked by letter. One routine
 * serves both directions, with a CopyWords table supplying the texts and telling which side the
 * drive is on. The source is counted first, then the questions are asked, then the destination is
 * locked and replaced through a scratch file. File statements run as guarded steps; a dropped one
 * ends the copy, and CopyFormatFile closes what is still open.
 */
#include "formats/copy_format_file.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard/keys.hpp"
#include "formats/choice_keys.hpp"
#include "formats/data_lock.hpp"
#include "formats/format_file.hpp"
#include "shell/window.hpp"

namespace tally {

using enum Condition;
namespace {

constexpr int kMessageRow = 13;

// A message on the window's row that may name the drive letter.
struct DriveMessage {
  // Fixed for each text so that it sits centred in the cells 16 to 63 that ShowMessage blanks. The
  // load's 33-character missing-file message, for instance, runs from column 23 to 55.
  int column;
  std::string_view before;
  bool with_letter;
  std::string_view after;
};

struct CopyWords {
  std::string_view action;
  std::string_view direction;
  bool from_drive;  // the drive holds the source, else the destination
  DriveMessage not_found;
  DriveMessage no_formats;
  DriveMessage exists;
};

// clang-format off
constexpr CopyWords kLoadWords{
    "Load", "from", true,
    {23, " File TLYPAD3.DAT not found on ", true, " "},
    {28, " No Saved Formats on ", true, " "},
    {18, " TLYPAD3.DAT already exists - Overwrite Y/N ", false, ""},
};
// The drive is the destination here, so only the overwrite question names its letter; for a load,
// the two messages about the source do.
constexpr CopyWords kBackupWords{
    "Backup", "to", false,
    {17, " File TLYPAD3.DAT not found on current drive ", false, ""},
    {23, " No Saved Formats on current drive ", false, ""},
    {17, " TLYPAD3.DAT exists on drive ", true, ": Overwrite Y/N "},
};
// clang-format on

// The two files of one copy.
struct CopyFiles {
  std::string source;
  std::string destination;
};

// For drive B a load gives source B:TLYPAD3.DAT and destination TLYPAD3.DAT; a backup swaps the
// two.
CopyFiles FilesFor(const CopyWords& mode, char letter) {
  const std::string on_drive = std::string(1, letter) + ":" + std::string(kFormatFileName);
  const std::string here(kFormatFileName);
  if (mode.from_drive) return {on_drive, here};
  return {here, on_drive};
}

// False means the statement was dropped. Copy then reads error_abort_flag to tell a missing file
// from other failures, so the flag must be tested before another step runs.
bool Step(Context& ctx, const std::function<Condition()>& op) {
  return GuardedStep(ctx, ErrorBoxSet::kToolSet, op);
}

void ShowEscLine(Screen& screen) {
  // The three parts add up to the 80 columns of the row: 33 + 14 + 33.
  ShowHintText(screen, kCyan, kBlue, {33, std::string("<Esc> to exit "), 33});
}

// Blanks 48 cells before printing, so that a short message leaves nothing of a longer one. The
// blanks are on cyan whatever colours the text has.
void ShowMessage(Screen& screen, int column, std::string_view text, int fg, int bg) {
  SetColour(screen, kBlack, kCyan);
  Locate(screen, kMessageRow, 16);
  BlankRun(screen, 48);
  SetColour(screen, fg, bg);
  Locate(screen, kMessageRow, column);
  Print(screen, text);
}

void ShowNote(Screen& screen, int column, std::string_view text) {
  ShowMessage(screen, column, text, kBlack, kCyan);
}

void ShowAlert(Screen& screen, const DriveMessage& message, char letter) {
  std::string text(message.before);
  if (message.with_letter) text += letter;
  text += message.after;
  ShowMessage(screen, message.column, text, kLightGrey, kRed);
}

// A message that only Esc takes away.
void AlertUntilEsc(Console& con, const DriveMessage& message, char letter) {
  // Copy replaced the hint row when it started, so the Esc hint has to be drawn again.
  ShowEscLine(con.screen);
  ShowAlert(con.screen, message, letter);
  (void)PollForKey(con, {kKeyEsc}, kChoiceFilter);
}

// Writes the source's records to a scratch file beside the destination,
// syncs it and puts it in the destination's place. False when a statement was
// dropped; the destination is then untouched.
bool WriteCopy(Context& ctx, const CopyFiles& names, ScratchCopy& scratch) {
  // The source is opened afresh because the counting pass read it to its end and closed it. Once
  // the scratch name is filled in, any return of false leaves the caller's ScratchCopy to remove
  // the file.
  Files& files = ctx.con.files;
  if (!Step(ctx, [&] { return OpenFile(files, kMainChannel, names.source, FileMode::kInput); }) ||
      !Step(ctx, [&] {
        return CreateScratchFile(files, kCopyChannel, names.destination, kScratchPrefix,
                                 scratch.name);
      })) {
    return false;
  }
  ShowNote(ctx.con.screen, 34, "Copying file");
  WorksheetFormat format;
  for (;;) {
    const RecordRead read = ReadNextFormat(ctx, ErrorBoxSet::kToolSet, kMainChannel, format);
    // A dropped read must not pass for the end of the file, or a shortened copy would replace the
    // destination.
    if (read == RecordRead::kDropped) return false;
    if (read == RecordRead::kEnd) break;
    if (!Step(ctx, [&] { return WriteFormatRecord(files, kCopyChannel, format); })) return false;
  }
  // The order matters: the new content is synced and closed before it takes the destination's
  // name, and the first dropped step keeps the replacement from running.
  return Step(ctx, [&] { return SyncFile(files, kCopyChannel); }) &&
         Step(ctx, [&] { return CloseFile(files, kCopyChannel); }) &&
         Step(ctx, [&] { return CloseFile(files, kMainChannel); }) &&
         Step(ctx, [&] { return ReplaceFile(files, scratch.name, names.destination); });
}

void Copy(Context& ctx, const CopyWords& mode, char letter) {
  Screen& screen = ctx.con.screen;
  Files& files = ctx.con.files;
  ShowHintText(screen, kCyan, kBlue, {80});
  const CopyFiles names = FilesFor(mode, letter);
  ShowNote(screen, 32, "Accessing Drive");

  if (!Step(ctx, [&] { return OpenFile(files, kMainChannel, names.source, FileMode::kInput); })) {
    if (ctx.error_abort_flag == ErrorAbortFlag::kToolFileMissing) {
      AlertUntilEsc(ctx.con, mode.not_found, letter);
    }
    return;
  }
  // Counting reads the whole source before any question, so a file without records ends here and
  // never replaces a destination.
  const std::optional<long> count = CountFormats(ctx, ErrorBoxSet::kToolSet, kMainChannel);
  if (!count || !Step(ctx, [&] { return CloseFile(files, kMainChannel); })) return;
  if (*count == 0) {
    AlertUntilEsc(ctx.con, mode.no_formats, letter);
    return;
  }

  ShowNote(
      screen, 17,
      " TLYPAD3.DAT will be copied " + std::string(mode.direction) + " drive " + letter + ": Y/N");
  if (WaitForKey(ctx.con, {kKeyYes, kKeyNo}, kChoiceFilter) == kKeyNo) return;

  ShowNote(screen, 32, "Accessing Drive");
  // Opening for reading serves as the test for existence. Success leads to the overwrite question,
  // a missing file goes straight on, and any other failure ends the copy.
  if (Step(ctx,
           [&] { return OpenFile(files, kMainChannel, names.destination, FileMode::kInput); })) {
    ShowAlert(screen, mode.exists, letter);
    // Closed before the answer is awaited; WriteCopy needs this channel for the source.
    if (!Step(ctx, [&] { return CloseFile(files, kMainChannel); })) return;
    if (WaitForKey(ctx.con, {kKeyYes, kKeyNo}, kChoiceFilter) == kKeyNo) return;
  } else if (ctx.error_abort_flag != ErrorAbortFlag::kToolFileMissing) {
    return;
  }

  // Both names lead to one file when the drive is the current directory:
  // the file layer's already-open condition, whose box says so.
  if (SameFile(files, names.source, names.destination)) {
    (void)Step(ctx, [] { return kFileAlreadyOpen; });
    return;
  }
  // The destination's scratch file and the file itself are the lock holder's
  // alone while the copy replaces them.
  FileLock lock;
  // Taken after the last Y/N question, so another copy of the program is not kept waiting while
  // the user decides.
  if (!LockDataFile(ctx, lock, names.destination)) return;
  // Declared after the lock and so destroyed before it: an unfinished scratch file is removed
  // while the lock object still exists.
  ScratchCopy scratch(files);
  scratch.placed = WriteCopy(ctx, names, scratch);
  if (scratch.placed) RemoveStaleScratchFiles(files, names.destination, kScratchPrefix);
}

}  // namespace

void CopyFormatFile(Context& ctx, CopyMode mode) {
  const CopyWords& words = mode == CopyMode::kLoad ? kLoadWords : kBackupWords;
  Screen& screen = ctx.con.screen;
  DrawWindow(screen, {.top = 12, .left = 15, .width = 50, .rows_below = 2}, kBlue, kCyan);
  ShowEscLine(screen);
  ShowNote(
      screen, 23,
      std::string(words.action) + " data file " + std::string(words.direction) + " which drive ?");
  const Key choice = WaitForKey(
      ctx.con,
      {Key{'A'}, Key{'B'}, Key{'C'}, Key{'D'}, Key{'E'}, Key{'F'}, Key{'G'}, Key{'H'}, kKeyEsc},
      kChoiceFilter);
  // The filter gives capitals and the list admits A to H besides Esc, so ch can go straight into
  // the file name.
  if (choice != kKeyEsc) Copy(ctx, words, choice.ch);
  // Every return from Copy leads here, which is why none of them restores the screen itself.
  ClearRegion(screen, {.top = 12, .left = 1, .width = 76, .rows_below = 10});
  ShowKeyHints(screen);
  // Every step closed what it opened; this only covers a dropped statement.
  (void)CloseAll(ctx.con.files);
}

}  // namespace tally
