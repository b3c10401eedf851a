// Windows that the shell's error boxes and the screens above it both place.
#pragma once

#include "shell/window.hpp"

namespace tally {

// The printer prompt window of a job started from the Create sequence, and of
// one started from a recalled format, beside the view's windows. The page
// notices are written inside it, and the printer box of the job's error boxes
// covers it exactly and draws it again for a retry.
inline constexpr Rect kCreatePromptWindow = RowsAndColumns(16, 22, 3, 27);
inline constexpr Rect kRecallPromptWindow = RowsAndColumns(16, 22, 50, 74);

}  // namespace tally
