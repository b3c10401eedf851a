// Giving a saved format a new name that no format has.
#pragma once

#include "formats/format_file.hpp"
#include "shell/context.hpp"

namespace tally {

// Asks for the new name and for confirmation, refuses a name in use (the
// format's own included; a case variant is free) and rewrites the file with
// the chosen record renamed. Uses rows 22, 23 and 25.
void RenameFormat(Context& ctx, const FormatChoice& choice);

}  // namespace tally
