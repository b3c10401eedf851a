#include "formats/choice_keys.hpp"

#include <string>

#include "console/keys.hpp"

namespace tally {

char WaitForChoice(Console& con, std::string_view allowed) {
  for (;;) {
    const char ch = WaitChar(con);
    if (ch == '\0') {
      (void)WaitChar(con);  // the scan code of the extended key
      continue;
    }
    const std::string key = UpperKey(std::string(1, ch));
    if (allowed.find(key[0]) != std::string_view::npos) return key[0];
  }
}

char PollForChoice(Console& con, std::string_view allowed, const std::function<void()>& redraw) {
  for (;;) {
    if (redraw) redraw();
    const std::string key = UpperKey(PollKey(con));
    if (key.size() == 1 && allowed.find(key[0]) != std::string_view::npos) return key[0];
  }
}

}  // namespace tally
