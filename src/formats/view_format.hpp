// A saved format shown in a window: its type, layout and ranges.
#pragma once

#include "formats/format_file.hpp"
#include "shell/context.hpp"

namespace tally {

// Reads the chosen record from the data file and shows it until Esc. Shows
// nothing when the record cannot be read or is no longer there.
void ViewFormat(Context& ctx, const FormatChoice& choice);

}  // namespace tally
