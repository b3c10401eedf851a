// tallypad --list: the saved formats, one a line, in aligned columns.
#pragma once

#include "program/command_line.hpp"

namespace tally {

// Writes one line per record of TLYPAD3.DAT to setup.out: name, type,
// NH x NV, the operands as digit pictures ("dd.d + ddd.d"), and the ranges in
// use; each column as wide as its widest entry, two blanks between columns.
// Nothing for a missing or empty file. The file is read a record at a time,
// twice, so that memory does not grow with it.
int ListSavedFormats(CommandLineSetup& setup);

}  // namespace tally
