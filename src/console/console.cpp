#include "console/console.hpp"

namespace tally {

void Pause(Console& con, int seconds) {
  ShowNow(con);
  con.clock.Sleep(seconds);
}

void Present(Console& con) { con.backend.Present(con.screen, false); }

void ShowNow(Console& con) { con.backend.Present(con.screen, true); }

void EndConsole(Console& con) {
  con.backend.GiveBack();
  // Nobody is left to show a failure to: the program is ending either way.
  // The job's command gets its time limit, even when an ending signal
  // brought us here.
  con.printer.wake = {};
  [[maybe_unused]] Condition printed = EndJob(con.printer);
  CloseJob(con.printer);  // a job that failed to end goes as it stands
  [[maybe_unused]] Condition closed = CloseAll(con.files);
}

}  // namespace tally
