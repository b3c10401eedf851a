// The state one run of the program passes to every screen.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "shell/window.hpp"

namespace tally {

// How a menu opened from the bar was left.
enum class MenuExit { kClosed = 0, kNextTitle = 1 };

struct Context;

// What printing keeps from one print job to the next; printing defines it and
// makes it at a run's first job.
struct PrintingState;

// What an item's action is told: its own text, and the date texts the Utilitys
// menu was opened with (empty elsewhere).
struct MenuCall {
  std::string_view item;
  std::string_view year_text;
  std::string_view month_text;
  std::string_view day_text;
};

// The work behind one menu item. When it returns the menu redraws its items
// and waits again; it owns the screen outside the menu's frame meanwhile.
using MenuAction = void (*)(Context&, const MenuCall&);

// The commands behind the menu items. The subsystems above the shell supply
// them when the program starts; an item whose command is not set returns at once.
struct Commands {
  MenuAction create = nullptr;  // the Create sub-menu of the problem types
  MenuAction recall = nullptr;  // the Formats menu
  MenuAction load_data_file = nullptr;
  MenuAction backup_data_file = nullptr;
  MenuAction calendar = nullptr;
  MenuAction printer_1 = nullptr;  // printer control with TLYPAD3.PR1
  MenuAction printer_2 = nullptr;  // and with TLYPAD3.PR2
};

// What became of the statements since a caller last cleared the flag. The
// numbers are those the box tables give a drop.
enum class ErrorAbortFlag {
  kNone = 0,             // callers set this before the statements they check
  kDropped = 1,          // a box was left with Esc, or with any key where it only goes on
  kToolFileMissing = 2,  // a file not found among the tools: no box is shown
  kCopyOntoItself = 3,   // a copy of a file onto itself, refused in its box
};

struct Context {
  explicit Context(Console& c) : con(c) {}
  Console& con;
  Commands commands{};
  ErrorAbortFlag error_abort_flag = ErrorAbortFlag::kNone;
  // A printer box that Esc left up until the printing ends.
  std::optional<Rect> lingering_error_box;
  std::shared_ptr<PrintingState> printing;
};

}  // namespace tally
