// The papers a PDF job can be printed on, as libpaper knows them: the system's
// own table of names and sizes, and the system's choice among them (the
// PAPERSIZE variable, then /etc/papersize), as other Debian programs take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer/pdf_page.hpp"

namespace tally {

// The paper of that name (case does not count) when the grid fits on it; its
// size in whole points, as PDF files and spoolers give them (A4 is 595 x 842).
std::optional<PaperSize> AcceptedPaper(std::string_view name);

// The names of every paper AcceptedPaper takes: letter, a4 and legal first,
// then the others in the order of libpaper's table.
std::vector<std::string> AcceptedPaperNames();

// The system's paper name; empty when neither PAPERSIZE nor the paper file
// names one.
std::string SystemPaperName();

}  // namespace tally
