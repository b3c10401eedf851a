#include "program/commands.hpp"

#include "utilities/calendar.hpp"
#include "utilities/printer_control.hpp"

namespace tally {

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.calendar = CalendarCommand;
  ctx.commands.printer_1 = PrinterControl1Command;
  ctx.commands.printer_2 = PrinterControl2Command;
}

}  // namespace tally
