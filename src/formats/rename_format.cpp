/*
 * Asks for a new name, confirms it, and rewrites the data file with the chosen record renamed.
 * AskAndRename makes one attempt: the questions come first, without the lock, then the search and
 * the rewrite under it. A name already in use leads back to a fresh attempt through RenameFormat's
 * loop.
 */
#include "formats/rename_format.hpp"

#include <optional>
#include <string>

#include "console/text/numtext.hpp"
#include "formats/data_lock.hpp"
#include "formats/dialog_rows.hpp"
#include "formats/name_entry.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr ErrorBoxSet kSet = ErrorBoxSet::kFormatSet;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

void ClearRows(Screen& s) {
  ClearQuestionRows(s, 78);
  BlankCells(s, 25, 1, 80, kBlack, kBlue);
}

// kDone covers success, a refusal and a dropped statement alike; the loop only needs to know
// whether to ask again.
enum class Outcome { kDone, kReselect };

// Tells that the name is taken; Enter asks for another.
Outcome ShowNameTaken(Console& con, const std::string& name) {
  Screen& s = con.screen;
  BlankCells(s, 25, 1, 80, kBlack, kBlue);
  SetColour(s, kBlack, kLightGrey);
  // Starts half the text's length left of column 40; the fixed words take 22 cells, so a 10-letter
  // name gives 40 - 32 / 2 = 24.
  Locate(s, 22, 40 - (Length(name) + 22) / 2);
  Print(s, "Name <" + name + "> already exists");
  ShowHintText(s, kCyan, kBlue,
               {32, std::string(" <Enter> to reselect"), 7, std::string("    <Esc> to exit   ")});
  Locate(s, kRows, 1, false);
  const Key key = PollForKey(con, {kKeyEnter, kKeyEsc});
  return key == kKeyEnter ? Outcome::kReselect : Outcome::kDone;
}

Outcome AskAndRename(Context& ctx, const FormatChoice& choice) {
  Screen& s = ctx.con.screen;
  // After a reselect the message about the taken name and its hints are still on these rows.
  ClearRows(s);
  BlankCells(s, 23, 30, 50, kBlack, kLightGrey);
  Locate(s, 22, 22);
  Print(s, "  Input Name (max of" + IntItem(kMaxFormatName) + "characters)");
  const std::string name = InputFormatName(ctx.con);
  ClearQuestionRows(s, 78);

  const std::string& old_name = choice.shown;
  const bool yes = AskYesNoLine(ctx.con, 22, 40 - (Length(old_name) + Length(name) + 30) / 2,
                                "<" + old_name + "> will be changed to <" + name + "> Y/N ",
                                [&] { ClearQuestionRows(s, 78); });
  if (!yes) return Outcome::kDone;
  BlankCells(s, 22, 1, 80, kBlack, kLightGrey);

  // From the search to the rewrite, no other copy of the program may change
  // the file.
  FileLock lock;
  if (!LockDataFile(ctx, lock, kFormatFileName)) return Outcome::kDone;
  // The file must be there before it is searched.
  Files& files = ctx.con.files;
  if (!GuardedStep(
          ctx, kSet,
          [&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput); }) ||
      !GuardedStep(ctx, kSet, [&] { return CloseFile(files, kMainChannel); })) {
    return Outcome::kDone;
  }
  const FormatSearch search = FindFormat(ctx, name);
  if (search == FormatSearch::kDropped) return Outcome::kDone;
  if (search == FormatSearch::kFound) {
    // Released before waiting for a key, so other copies of the program are not held up meanwhile.
    // A reselect takes a new lock and searches again.
    UnlockFile(lock);
    return ShowNameTaken(ctx.con, name);
  }
  RewriteFormatRecords(ctx, [&](long place, const WorksheetFormat& record) {
    std::optional<WorksheetFormat> kept = record;
    // Every other record goes back as it was read. The list was read before the lock was taken, so
    // the test is given the record itself as well as its place.
    if (IsChosenRecord(choice, place, record)) kept->name = name;
    return kept;
  });
  return Outcome::kDone;
}

}  // namespace

void RenameFormat(Context& ctx, const FormatChoice& choice) {
  while (AskAndRename(ctx, choice) == Outcome::kReselect) {
  }
  ClearRows(ctx.con.screen);
  // Reached after early returns too, where a dropped statement may have left the channel open.
  Guarded(ctx, kSet, [&] { return CloseAll(ctx.con.files); });
}

}  // namespace tally
