// Single-key answers of the format screens: a drive letter, Y or N, Esc.
#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"

namespace tally {

// Waits one character at a time until one, in upper case, is among allowed
// (kEscChar may be listed). An extended key is taken whole and ignored, so
// its scan code never passes for a letter: the up arrow's is an H.
char WaitForChoice(Console& con, std::string_view allowed);

// Polls until a key, in upper case, is among allowed; redraw, when given,
// runs before every poll, so a prompt stays written while the screen waits.
char PollForChoice(Console& con, std::string_view allowed,
                   const std::function<void()>& redraw = {});

}  // namespace tally
