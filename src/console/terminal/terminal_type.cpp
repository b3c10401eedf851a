#include "console/terminal/terminal_type.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

// term.h defines capability names (lines, columns, tab ...) as macros, so it
// stays in this file alone.
// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>
// clang-format on

namespace tally {

void CheckTerminalType(int fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error("cannot use the terminal type (TERM not set)");
  }
  int error = 0;
  bool usable = setupterm(term, fd, &error) == OK;
  if (usable) {
    char* cup = tigetstr(const_cast<char*>("cup"));
    usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
  }
  if (!usable) throw std::runtime_error(std::string("cannot use the terminal type ") + term);
}

}  // namespace tally
