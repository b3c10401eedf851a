// The notice of what a print job left: the PDF file it made, so that the user
// learns where it went, and the code of the sheet it printed, so that the
// same sheet and its answers can be printed again.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace tally {

// After a job ended: "Sheet CODE" when a sheet code is given, then, when the
// job made a file (MadeFile), two blanks and its path, centred on row 25 in
// the hint colours until a key; then row 25, the colour and the cursor as
// they were. The key only takes the notice away. A path too long for the row
// shows its end; the code is always whole. Nothing when there is neither.
void ShowMadeFile(Console& con, std::string_view sheet_code = {});

}  // namespace tally
