// Turns the byte stream of one print job into a PDF that looks like the page
// a line printer would give: 66 lines of 80 columns in Courier at 11 pt and
// 11 pt per line, centred on the sheet. Labels may stand in the margin around
// that grid, where a line printer cannot print.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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

// Text beside the grid, right-aligned a little left of it, on the line of its byte.
struct LineLabel {
  std::string text;
};
// Text above the grid, centred on printer column `column` (1-based; 2.5 is
// the boundary of columns 2 and 3).
struct ColumnHead {
  double column = 1;
  std::string text;
};
// A label in the margin, in a smaller type than the grid, outside the grid and
// at least 5 mm inside every edge of any paper the grid fits. It goes with the
// byte of the job's stream that has `at` bytes before it. Column heads given
// at one place of the stream make one set, which stands above the sheet of
// that byte and every later sheet until the next set. A label counts as text.
struct MarginNote {
  std::size_t at = 0;
  std::variant<LineLabel, ColumnHead> what;
};

// The PDF document as bytes; an empty string when the job holds no text, so
// that no file is made; nothing when the PDF library fails. The notes are in
// the order of their bytes.
std::optional<std::string> RenderPdf(std::string_view job_bytes, const PaperSize& paper,
                                     const PdfInfo& info, std::span<const MarginNote> notes = {});

}  // namespace tally
