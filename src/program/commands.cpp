#include "program/commands.hpp"

#include "formats/copy_format_file.hpp"

namespace tally {
namespace {

void LoadDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, kLoadMode); }
void BackupDataFile(Context& ctx, const MenuCall&) { CopyFormatFile(ctx, kBackupMode); }

}  // namespace

void InstallCommands(Context& ctx) {
  ctx.commands = Commands{};
  ctx.commands.load_data_file = LoadDataFile;
  ctx.commands.backup_data_file = BackupDataFile;
}

}  // namespace tally
