// Any byte stream as a print job turned into a PDF: it renders, in bounded
// time and memory, to a whole document, or to nothing when no byte shows.
// The first byte of an input is the length of the document title in front
// of the job (0 for none). A next byte from 0xF0 up gives, in its low half,
// the number of margin labels that follow it, three bytes each: a label or
// a head with its text, the column of a head, and where in the job it goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<std::uint8_t> note_bytes;
  if (!job.empty() && static_cast<unsigned char>(job[0]) >= 0xF0) {
    const std::size_t count = std::min<std::size_t>(job[0] & 0x0F, (job.size() - 1) / 3);
    note_bytes.assign(job.begin() + 1, job.begin() + 1 + static_cast<std::ptrdiff_t>(3 * count));
    job.remove_prefix(1 + 3 * count);
  }
  std::vector<tally::MarginNote> notes;
  bool labelled = false;
  for (std::size_t i = 0; i + 2 < note_bytes.size(); i += 3) {
    const std::string text(1, static_cast<char>(note_bytes[i] >> 1));
    const std::size_t at = note_bytes[i + 2] * (job.size() + 1) / 256;
    if (note_bytes[i] & 1) {
      notes.push_back({at, tally::ColumnHead{note_bytes[i + 1] / 2.0, text}});
    } else {
      notes.push_back({at, tally::LineLabel{text}});
      labelled = true;
    }
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  const std::optional<std::string> pdf = tally::RenderPdf(job, kPaper, info, notes);
  if (!pdf) __builtin_trap();
  bool shows = labelled;
  for (unsigned char byte : job) shows = shows || Shows(byte);
  if (pdf->empty() == shows) __builtin_trap();
  if (shows && (!pdf->starts_with("%PDF-") || pdf->find("%%EOF", pdf->size() - 8) == pdf->npos)) {
    __builtin_trap();
  }
  return 0;
}
