// The keys curses decodes from the terminfo entry, as DOS key characters.
#pragma once

#include <string>

namespace tally {

// Empty for a key the program does not use: shifted and ctrl function keys,
// mouse and resize events among them.
std::string CursesKeyToDos(int code);

}  // namespace tally
