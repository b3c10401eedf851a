// Single-key answers of the format screens: a drive letter, Y or N, Esc.
#pragma once

#include <functional>
#include <initializer_list>

#include "console/console.hpp"

namespace tally {

inline constexpr Key kKeyYes{'Y'};
inline constexpr Key kKeyNo{'N'};

// Waits one character at a time until one, in upper case, is among allowed.
// An extended key is taken whole and ignored, so its scan code never passes
// for a letter: the up arrow's is an H.
Key WaitForChoice(Console& con, std::initializer_list<Key> allowed);

// Polls until a key, in upper case, is among allowed; redraw, when given,
// runs before every poll, so a prompt stays written while the screen waits.
Key PollForChoice(Console& con, std::initializer_list<Key> allowed,
                  const std::function<void()>& redraw = {});

}  // namespace tally
