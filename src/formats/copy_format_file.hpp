// Load and Backup: the data file copied between the current directory and
// one of the drives A to H.
#pragma once

#include "shell/context.hpp"

namespace tally {

enum class CopyMode {
  kLoad = 1,    // from a drive into the current directory
  kBackup = 2,  // from the current directory to a drive
};

// Asks for the drive and copies TLYPAD3.DAT record by record. The copy is
// written beside the destination and put in its place only when complete,
// so a copy that fails or is abandoned leaves the destination as it was.
void CopyFormatFile(Context& ctx, CopyMode mode);

}  // namespace tally
