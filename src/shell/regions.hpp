// Windows that the shell's error boxes and the screens above it both place.
#pragma once

#include "shell/window.hpp"

namespace tally {

// The printer prompt window of a job started from the Create sequence, and of
// one started from a recalled format, beside the view's windows. The page
// notices are written inside it, and the printer box of the job's error boxes
// covers it exactly and draws it again for a retry.
inline constexpr Rect kCreatePromptWindow{.top = 16, .left = 3, .width = 25, .height = 6};
inline constexpr Rect kRecallPromptWindow{.top = 16, .left = 50, .width = 25, .height = 6};

}  // namespace tally
