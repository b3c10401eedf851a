// Saving a design by name in the data file, from the Create sequence's
// action line: appended under a new name, or put in the place of the format
// of that name once the user agrees.
#pragma once

#include <string_view>

#include "design/worksheet_format.hpp"
#include "shell/context.hpp"

namespace tally {

// Asks for the name and whether to save under it, then saves. Uses rows 22,
// 23 and 25; the caller writes its own row 25 again afterwards. The design's
// own name field is not used.
void SaveFormat(Context& ctx, const WorksheetFormat& format);

// Asks whether the format called name is to be overwritten and, on Y,
// rewrites the file with the design in that format's place, under that name.
void ReplaceFormat(Context& ctx, std::string_view name, const WorksheetFormat& format);

}  // namespace tally
