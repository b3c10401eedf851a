// Any byte stream as a print job turned into a PDF: it renders, in bounded
// time and memory, to a whole document, or to nothing when no byte shows.
// The first byte of an input is the length of the document title in front
// of the job (0 for none).
#include <algorithm>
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
  std::string_view job(reinterpret_cast<const char*>(data), size);
  // The first byte gives the length of a title, any bytes, taken from the front.
  tally::PdfInfo info{"", {"12-20-2026", "09:05:00", 32700}};
  if (!job.empty()) {
    const std::size_t title_length = std::min<std::size_t>(job[0] & 0x3F, job.size() - 1);
    info.title = std::string(job.substr(1, title_length));
    job.remove_prefix(1 + title_length);
  }
  const std::optional<std::string> pdf = tally::RenderPdf(job, kPaper, info);
  if (!pdf) __builtin_trap();
  bool shows = false;
  for (unsigned char byte : job) shows = shows || Shows(byte);
  if (pdf->empty() == shows) __builtin_trap();
  if (shows && (!pdf->starts_with("%PDF-") || pdf->find("%%EOF", pdf->size() - 8) == pdf->npos)) {
    __builtin_trap();
  }
  return 0;
}
