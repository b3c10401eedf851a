// tallypad --list: the saved formats, one a line, in aligned columns.
#pragma once

#include <string>
#include <vector>

#include "design/worksheet_format.hpp"
#include "program/command_line.hpp"

namespace tally {

// One line per record: name, type, NH x NV, the operands as digit pictures
// ("dd.d + ddd.d"), and the ranges in use; each column as wide as its widest
// entry, two blanks between columns.
std::vector<std::string> FormatListLines(const std::vector<WorksheetFormat>& records);

// Writes the lines of TLYPAD3.DAT's records to setup.out; nothing for a
// missing or empty file.
int ListSavedFormats(CommandLineSetup& setup);

}  // namespace tally
