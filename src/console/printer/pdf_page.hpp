// Turns the byte stream of one print job into a PDF that looks like the page
// a line printer would give: 66 lines of 80 columns in Courier at 11 pt and
// 11 pt per line, centred, which keeps a margin of at least 10 mm on every
// side of a Letter or an A4 sheet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tally {

enum class PrinterPaper { kLetter, kA4 };

// The PDF document as bytes; an empty string when the job holds no text, so
// that no file is made; nothing when the PDF library fails.
std::optional<std::string> RenderPdf(std::string_view job_bytes, PrinterPaper paper);

}  // namespace tally
