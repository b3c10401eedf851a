// The keys of the format screens' single-key answers, read with
// kChoiceFilter: Y or N (a drive letter and Esc are keys of their own).
#pragma once

#include "console/keyboard/keys.hpp"

namespace tally {

inline constexpr Key kKeyYes{'Y'};
inline constexpr Key kKeyNo{'N'};

}  // namespace tally
