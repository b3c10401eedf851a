// Taking a saved format out of the data file, after two questions.
#pragma once

#include "formats/format_file.hpp"
#include "shell/context.hpp"

namespace tally {

// Asks with a key and then with a typed line; on Y to both, rewrites the
// file without the chosen record. Uses rows 22 and 23.
void DeleteFormat(Context& ctx, const FormatChoice& choice);

}  // namespace tally
