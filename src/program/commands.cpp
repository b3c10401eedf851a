#include "program/commands.hpp"

#include "formats/copy_format_file.hpp"
#include "utilities/calendar.hpp"
#include "utilities/printer_control.hpp"

namespace tally {
namespace {

void LoadDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, kLoadMode); }
void BackupDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, kBackupMode); }

}  // namespace

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.load_data_file = LoadDataFile;
  ctx.commands.backup_data_file = BackupDataFile;
  ctx.commands.calendar = CalendarCommand;
  ctx.commands.printer_1 = PrinterControl1Command;
  ctx.commands.printer_2 = PrinterControl2Command;
}

}  // namespace tally
