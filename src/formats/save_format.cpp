#include "formats/save_format.hpp"

#include <optional>
#include <string>

#include "console/text/numtext.hpp"
#include "formats/data_lock.hpp"
#include "formats/dialog_rows.hpp"
#include "formats/format_file.hpp"
#include "formats/name_entry.hpp"

namespace tally {
namespace {

constexpr ErrorBoxSet kSet = ErrorBoxSet::kFormatSet;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

void ClearRow23(Screen& s) {
  BlankCells(s, 23, 1, 80, kBlack, kLightGrey);
  Locate(s, 23, 1, false);
}

// Appends the design under a name no record has, or replaces the record that
// has it. Stops at the first statement dropped in a box.
void StoreFormat(Context& ctx, const std::string& name, const WorksheetFormat& format) {
  Files& files = ctx.con.files;
  // From the search to the append, no other copy of the program may change
  // the file.
  FileLock lock;
  if (!LockDataFile(ctx, lock, kFormatFileName)) return;
  // Opening for appending creates a missing file, so the search can read it.
  if (!GuardedStep(
          ctx, kSet,
          [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kAppend); }) ||
      !GuardedStep(ctx, kSet, [&] { return CloseFile(files, kMainChannel); })) {
    return;
  }
  const FormatSearch search = FindFormat(ctx, name);
  if (search == FormatSearch::kDropped) return;
  Screen& s = ctx.con.screen;
  if (search == FormatSearch::kFound) {
    SetColour(s, kBlack, kLightGrey);
    Locate(s, 22, 40 - (Length(name) + 21) / 2);
    Print(s, "Name <" + name + "> already exists");
    // Not held while the user answers; the replacement takes it again.
    UnlockFile(lock);
    ReplaceFormat(ctx, name, format);
    return;
  }
  BlankCells(s, 25, 1, 80, kBlack, kBlue);
  WorksheetFormat record = format;
  record.name = name;
  // A file written by other means may end inside a line or at an end-of-file
  // mark; the record must be a line of its own that reads see.
  bool marked_inside = false;
  if (!GuardedStep(ctx, kSet, [&] { return EndLastLine(files, kFormatFileName, marked_inside); })) {
    return;
  }
  if (marked_inside) {
    // Past a mark inside the file no read would see it: it goes where the
    // mark stands, and the mark and what follows it after it.
    (void)RewriteFormatRecords(
        ctx, [](long, const WorksheetFormat& kept) { return std::optional(kept); },
        [&] { return std::optional(record); });
    return;
  }
  if (!GuardedStep(
          ctx, kSet,
          [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kAppend); }) ||
      !GuardedStep(ctx, kSet, [&] { return WriteFormatRecord(files, kMainChannel, record); })) {
    return;
  }
  Guarded(ctx, kSet, [&] { return CloseFile(files, kMainChannel); });
}

}  // namespace

void SaveFormat(Context& ctx, const WorksheetFormat& format) {
  Screen& s = ctx.con.screen;
  BlankCells(s, 25, 1, 80, kBlack, kBlue);
  BlankCells(s, 23, 1, 80, kBlack, kLightGrey);
  Locate(s, 22, 22);
  Print(s, "  Input Name (max of" + IntItem(kMaxFormatName) + "characters)");
  const std::string name = InputFormatName(ctx.con);
  ClearQuestionRows(s, 80);

  const bool yes = AskYesNoLine(ctx.con, 23, 40 - (Length(name) + 27) / 2,
                                "Format name will be <" + name + "> Y/N ", [&] { ClearRow23(s); });
  ClearRow23(s);
  if (!yes) return;
  StoreFormat(ctx, name, format);
  BlankCells(s, 22, 30, 50, kBlack, kLightGrey);
  BlankCells(s, 23, 30, 50, kBlack, kLightGrey);
  Locate(s, 23, 30, false);
  Guarded(ctx, kSet, [&] { return CloseAll(ctx.con.files); });
}

void ReplaceFormat(Context& ctx, std::string_view name, const WorksheetFormat& format) {
  Screen& s = ctx.con.screen;
  const bool yes =
      AskYesNoLine(ctx.con, 23, 27, "It will be overwritten Y/N ", [&] { ClearRow23(s); });
  if (yes) {
    WorksheetFormat replacement = format;
    replacement.name = std::string(name);
    FileLock lock;
    bool matched = false;
    // Names are compared trimmed, as the search that found this one compared
    // them. Another copy of the program may have renamed or deleted the
    // format while the question was up: the design is then added at the end,
    // as the user asked for it to be kept under that name.
    const bool replaced =
        LockDataFile(ctx, lock, kFormatFileName) &&
        RewriteFormatRecords(
            ctx,
            [&](long, const WorksheetFormat& record) -> std::optional<WorksheetFormat> {
              if (TrimBlanks(record.name) != name) return record;
              matched = true;
              return replacement;
            },
            [&]() -> std::optional<WorksheetFormat> {
              if (matched) return std::nullopt;
              return replacement;
            });
    if (replaced) BlankCells(s, 25, 1, 80, kBlack, kBlue);
  }
  ClearQuestionRows(s, 80);
  Guarded(ctx, kSet, [&] { return CloseAll(ctx.con.files); });
}

}  // namespace tally
