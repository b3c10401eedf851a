// Cost of one key at the menu bar, in memory: the bar is driven with many
// right arrows through the headless backend and the time per key printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/headless.hpp"
#include "shell/context.hpp"
#include "shell/main_menu.hpp"

int main(int argc, char** argv) {
  using namespace tally;
  int keys = argc > 1 ? std::atoi(argv[1]) : 200000;
  FakeClock clock;
  HeadlessBackend backend(&clock);
  for (int i = 0; i < keys; ++i) backend.Press("Right");
  Console con(backend, clock);
  Context ctx(con);
  auto start = std::chrono::steady_clock::now();
  try {
    MainMenu(ctx);
  } catch (const ScriptEnded&) {
  }
  auto elapsed =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
  std::printf("one key at the bar (headless): %.3f us (%d keys)\n", elapsed.count() / keys, keys);
  return 0;
}
