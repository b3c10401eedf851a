// Turns the byte stream of one print job into a PDF that looks like the page
// a line printer would give: 66 lines of 80 columns in Courier at 11 pt and
// 11 pt per line, centred on the sheet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/clock.hpp"

namespace tally {

// A sheet in PostScript points (72 to the inch), by the name libpaper gives it.
struct PaperSize {
  std::string name;
  double width = 0;
  double height = 0;
};

// US Letter, the paper when nothing names one.
PaperSize LetterPaper();

// True when the grid, at the size it is drawn, keeps at least 10 mm from
// every edge of a sheet this size: the outer 4 to 6 mm cannot be printed,
// and a spooler fitting one paper to another shrinks what reaches the edge.
bool GridFits(double width, double height);

// What a document says of itself beside its pages. The creator is always
// this program and its version.
struct PdfInfo {
  std::string title;     // code page 437, as the job's caller named it; empty: none
  ClockReading started;  // the job's start, local time: its creation and change dates
};

// The PDF document as bytes; an empty string when the job holds no text, so
// that no file is made; nothing when the PDF library fails.
std::optional<std::string> RenderPdf(std::string_view job_bytes, const PaperSize& paper,
                                     const PdfInfo& info);

}  // namespace tally
