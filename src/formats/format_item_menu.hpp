// The small menu that acts on the format chosen in the list.
#pragma once

#include "formats/format_file.hpp"
#include "shell/context.hpp"

namespace tally {

// View, Rename, Delete and, under "List", Sort. Returns after Esc, or after
// an entry that changes the file, having cleared its window.
void FormatItemMenu(Context& ctx, const FormatChoice& choice);

}  // namespace tally
