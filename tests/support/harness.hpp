// A whole program run in memory: scripted keys, a fake clock, and the screen
// read back cell by cell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/headless.hpp"
#include "shell/context.hpp"

namespace tally::testing {

struct Harness {
  FakeClock clock;
  HeadlessBackend keys{&clock};
  Console con{keys, clock};
  Context ctx{con};

  Screen& screen() { return con.screen; }
  // Runs fn until it returns or waits for a key after the script is used up.
  // True when it returned.
  bool Run(const std::function<void(Context&)>& fn);
  std::string Text(int row, int col, int length) const {
    return TextAt(con.screen, row, col, length);
  }
  std::string Row(int row) const { return RowText(con.screen, row); }
  const Cell& At(int row, int col) const { return CellAt(con.screen, row, col); }
};

// A script of keys: one character is typed as it is, a longer token is a key
// name ("Down", "F10") or a DOS key text.
using Keys = std::vector<std::string>;
void Script(Harness& h, const Keys& keys);

// The title shown highlighted (light grey on red) on the menu bar.
std::string HighlightedTitle(const Harness& h);

// True when every cell of the run is fg on bg.
bool RunHasColours(const Screen& screen, int row, int col, int length, int fg, int bg);

}  // namespace tally::testing
