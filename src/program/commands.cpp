#include "program/commands.hpp"

#include "design/create_menu.hpp"
#include "design/create_worksheet.hpp"
#include "formats/copy_format_file.hpp"
#include "formats/formats_menu.hpp"
#include "formats/save_format.hpp"
#include "printing/prepare_problems.hpp"
#include "utilities/calendar.hpp"
#include "utilities/printer_control.hpp"

namespace tally {
namespace {

// F10 at the action line saves the design, Enter prints it.
void RunCreateWorksheet(Context& ctx, ProblemType problem_type) {
  CreateWorksheet(ctx, problem_type,
                  {.save_format = SaveFormat, .prepare_problems = PrepareProblems});
}

// The Worksheets menu stays open however the Create sub-menu was left.
void Create(Context& ctx, const MenuCall&) { CreateMenu(ctx, RunCreateWorksheet); }

// The Worksheets menu stays open whichever way the Formats menu was left.
void Recall(Context& ctx, const MenuCall&) { FormatsMenu(ctx); }
void LoadDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, CopyMode::kLoad); }
void BackupDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, CopyMode::kBackup); }

}  // namespace

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.create = Create;
  ctx.commands.recall = Recall;
  ctx.commands.load_data_file = LoadDataFile;
  ctx.commands.backup_data_file = BackupDataFile;
  ctx.commands.calendar = CalendarCommand;
  ctx.commands.printer_1 = PrinterControl1Command;
  ctx.commands.printer_2 = PrinterControl2Command;
}

}  // namespace tally
