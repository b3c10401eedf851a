// TALLYPAD_SHEET as a run starts: the sheet options of every print, or the
// word it does not know, refused before anything else is done.
#pragma once

#include <iosfwd>
#include <optional>

#include "printing/sheet_options.hpp"

namespace tally {

// The options TALLYPAD_SHEET names (none when it is unset or blank), or
// nothing after one line on err that names the first word it does not know,
// or the two that cannot both hold.
std::optional<SheetOptions> ReadSheetSetting(std::ostream& err);

}  // namespace tally
