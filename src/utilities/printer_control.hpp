// The printer-control menu: the functions of a printer-code file, each sent
// to the printer as raw bytes when its first letter is pressed.
#pragma once

#include "shell/context.hpp"

namespace tally {

// file_number 1 reads TLYPAD3.PR1, 2 TLYPAD3.PR2; a missing or empty file is
// written with its default functions first. On return the menu is cleared,
// no file is open and row 25 holds the standard hints.
void PrinterControl(Context& ctx, int file_number);

void PrinterControl1Command(Context& ctx, const MenuCall& call);
void PrinterControl2Command(Context& ctx, const MenuCall& call);

}  // namespace tally
