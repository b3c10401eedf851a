#include "support/harness.hpp"

namespace tally::testing {

bool Harness::Run(const std::function<void(Context&)>& fn) {
  try {
    fn(ctx);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

bool RunHasColours(const Screen& screen, int row, int col, int length, int fg, int bg) {
  for (int c = col; c < col + length; ++c) {
    const Cell& cell = CellAt(screen, row, c);
    if (cell.fg != fg || cell.bg != bg) return false;
  }
  return true;
}

}  // namespace tally::testing
