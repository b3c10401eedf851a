/*
 * Removes the chosen record from the data file once a key and then a typed line have both said
 * yes. The lock is taken only after both answers, so it is not held while the user decides.
 */
#include "formats/delete_format.hpp"

#include <optional>
#include <string>

#include "formats/data_lock.hpp"
#include "formats/dialog_rows.hpp"

namespace tally {
namespace {

// The first question takes a single key, Y or N in either case.
bool AskKey(Console& con, const std::string& name) {
  Screen& s = con.screen;
  SetColour(s, kBlack, kLightGrey);
  // Centres the question about column 40: a 7-character name gives 40 - 30 / 2, column 25.
  Locate(s, 22, 40 - (static_cast<int>(name.size()) + 23) / 2);
  Print(s, "<" + name + "> will be deleted Y/N ?");
  return PollForKey(con, {Key{'Y'}, Key{'N'}}, {.upper_case = true}) == Key{'Y'};
}

}  // namespace

void DeleteFormat(Context& ctx, const FormatChoice& choice) {
  Screen& s = ctx.con.screen;
  ClearQuestionRows(s, 78);
  if (AskKey(ctx.con, choice.shown) &&
      AskYesNoLine(ctx.con, 22, 32, "Are you sure Y/N ", [&] { ClearQuestionRows(s, 78); })) {
    FileLock lock;
    if (LockDataFile(ctx, lock, kFormatFileName)) {
      RewriteFormatRecords(ctx, [&](long place, const WorksheetFormat& record) {
        // An empty result leaves the record out. A named choice matches by name, so duplicates of
        // that name go too.
        return IsChosenRecord(choice, place, record) ? std::nullopt
                                                     : std::optional<WorksheetFormat>(record);
      });
    }
  }
  ClearQuestionRows(s, 78);
  Guarded(ctx, ErrorBoxSet::kFormatSet, [&] { return CloseAll(ctx.con.files); });
}

}  // namespace tally
