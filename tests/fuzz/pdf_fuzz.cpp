// Any byte stream as a print job turned into a PDF: it renders, in bounded
// time and memory, to a whole document, or to nothing when no byte shows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer/pdf_page.hpp"

namespace {

// A job from the program is a few pages; this keeps the worst input, a sheet
// for every other byte, to about a second.
constexpr std::size_t kMostBytes = 16 * 1024;
const tally::PaperSize kPaper = tally::LetterPaper();

// A byte that leaves a mark: printable, and not a blank in either half of
// the code page.
bool Shows(unsigned char byte) {
  return (byte > ' ' && byte < 127) || (byte >= 128 && byte != 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMostBytes) return 0;
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> pdf = tally::RenderPdf(job, kPaper);
  if (!pdf) __builtin_trap();
  bool shows = false;
  for (unsigned char byte : job) shows = shows || Shows(byte);
  if (pdf->empty() == shows) __builtin_trap();
  if (shows && (!pdf->starts_with("%PDF-") || pdf->find("%%EOF", pdf->size() - 8) == pdf->npos)) {
    __builtin_trap();
  }
  return 0;
}
