#include "console/printer/pdf_page.hpp"

#include <hpdf.h>

#include <array>
#include <ctime>
#include <optional>
#include <vector>

#include "console/text/cp437.hpp"

namespace tally {
namespace {

constexpr int kPageLines = 66;
constexpr int kPageColumns = 80;
// The 66 x 80 grid is drawn smaller than a line printer's 12 pt, so that it
// fits Letter and A4 alike with the margin GridFits asks: at 11 pt it leaves
// at least 10 mm on every side of both.
constexpr double kFontSize = 11.0;
constexpr double kPointsPerColumn = 0.6 * kFontSize;  // Courier's advance
constexpr double kPointsPerLine = kFontSize;          // the 12 pt : 6 lines per inch ratio
// From the top of a line's cell down to its baseline: Courier's ascent and
// descent both stay inside the cell, so a line's glyphs never cross into the
// margin or into the next line.
constexpr double kBaselineDrop = 0.75 * kFontSize;
constexpr double kGridWidth = kPageColumns * kPointsPerColumn;
constexpr double kGridHeight = kPageLines * kPointsPerLine;
constexpr double kLeastMargin = 10 / 25.4 * 72;
// Labels: small enough that a row number of two digits and the column letters
// keep more than 5 mm from the edge at the least margin, and far enough from
// the grid that no reader takes them for part of it.
constexpr double kLabelSize = 8.0;
constexpr double kLabelGap = 4.0;
// From the grid's top edge up to a column head's baseline: the gap and the
// type's descent.
constexpr double kHeadRise = kLabelGap + 0.25 * kLabelSize;

// Code page 437 from 128 up, as WinAnsi bytes the built-in Courier can show.
// Frames become + - | =, shades and blocks #, what has no likeness ?.
constexpr std::array<unsigned char, 128> kUpperHalf = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, '?',  0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, '?',  0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    '#',  '#',  '#',  '|',  '+',  '+',  '+',  '+',  '+',  '+',  '|',  '+',  '+',  '+',  '+',  '+',
    '+',  '+',  '+',  '+',  '-',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '=',  '+',  '+',
    '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',  '#',  '#',  '#',  '#',  '#',
    '?',  0xDF, '?',  '?',  '?',  '?',  0xB5, '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',
    '=',  0xB1, '?',  '?',  '?',  '?',  0xF7, '~',  0xB0, 0xB7, 0xB7, '?',  '?',  0xB2, '#',  ' ',
};

char ShownAs(unsigned char code) {
  return static_cast<char>(code < 128 ? code : kUpperHalf[code - 128]);
}

struct PageText {
  std::array<std::string, kPageLines> lines;
  std::vector<std::pair<int, std::string>> labels;  // by line
  std::vector<ColumnHead> heads;
};

// Where the print head would have put each character. A line feed also
// returns the carriage and a form feed goes to line 1, column 1 of the next
// sheet, as dot-matrix and laser printers both do; a full line of 80 goes on
// at the next line. Only sheets with something visible become pages: a PDF
// has no paper to feed, so blank sheets (after the last text, or a run of
// form feeds) cost neither a page nor memory, and the pages hold no more
// than the job's text. Each page is handed to take_page as soon as the text
// has gone past it, so that a long job is never laid out whole.
template <typename TakePage>
void LayOutPages(std::string_view bytes, std::span<const MarginNote> notes, TakePage take_page) {
  std::optional<PageText> page;  // the one the text is on now, or the last
  size_t sheet = 0;
  size_t page_sheet = 0;  // the sheet of page
  int line = 0;
  int col = 0;
  std::vector<ColumnHead> heads;  // the set standing now
  std::size_t heads_at = 0;
  std::size_t next_note = 0;
  auto next_line = [&] {
    col = 0;
    if (++line == kPageLines) {
      line = 0;
      ++sheet;
    }
  };
  auto this_page = [&]() -> PageText& {
    if (!page || page_sheet != sheet) {
      if (page) take_page(*page);
      page.emplace().heads = heads;
      page_sheet = sheet;
    }
    return *page;
  };
  auto take_notes = [&](std::size_t at) {
    for (; next_note < notes.size() && notes[next_note].at <= at; ++next_note) {
      const MarginNote& note = notes[next_note];
      if (const auto* label = std::get_if<LineLabel>(&note.what)) {
        this_page().labels.emplace_back(line, label->text);
        continue;
      }
      if (heads.empty() || note.at != heads_at) heads.clear();
      heads_at = note.at;
      heads.push_back(std::get<ColumnHead>(note.what));
      if (page && page_sheet == sheet) page->heads = heads;
    }
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    take_notes(at);
    const unsigned char byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '\r') {
      col = 0;
    } else if (byte == '\n') {
      next_line();
    } else if (byte == '\f') {
      col = 0;
      line = 0;
      ++sheet;
    } else if (byte < 32 || byte == 127) {
      continue;  // printer commands, not text
    } else {
      if (col == kPageColumns) next_line();
      char shown = ShownAs(byte);
      if (shown != ' ') {
        std::string& text = this_page().lines[line];
        if (text.size() <= static_cast<size_t>(col)) text.resize(col + 1, ' ');
        text[col] = shown;  // a lone carriage return overprints; the later character wins
      }
      ++col;
    }
  }
  take_notes(bytes.size());
  if (page) take_page(*page);
}

// A label's text as the built-in Helvetica shows it.
std::string LabelText(std::string_view text) {
  std::string shown;
  for (unsigned char byte : text) shown += byte < 32 || byte == 127 ? '?' : ShownAs(byte);
  return shown;
}

// Failures are read from the return codes and the document's error state.
void IgnoreHpdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

constexpr char kCreator[] = "TALLY-PAD 3 v" TALLYPAD_VERSION;

// A title as the info dictionary keeps it, in PDFDocEncoding: ASCII and the
// Latin-1 letters as themselves, anything else (frames, Greek, control
// bytes) as "?".
std::string PdfDocText(std::string_view cp437) {
  std::string text;
  for (unsigned char byte : MaskControlBytes(cp437)) {
    const char32_t code_point = byte < 128 ? byte : Cp437ToCodePoint(byte);
    const bool kept = (code_point >= 0x20 && code_point < 0x7F) ||
                      (code_point >= 0xA1 && code_point <= 0xFF && code_point != 0xAD);
    text += kept ? static_cast<char>(code_point) : '?';
  }
  return text;
}

// The digits of text at [at, at + count); nothing when any is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (char c : text.substr(at, count)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The clock's mm-dd-yyyy and hh:mm:ss with the offset from UTC the machine
// had at that local time, so that a reader elsewhere shows the right moment.
std::optional<HPDF_Date> PdfDate(const ClockReading& when) {
  const std::string_view date = when.date_text;
  const std::string_view time = when.time_text;
  if (date.size() != 10 || time.size() != 8) return std::nullopt;
  const auto month = Digits(date, 0, 2), day = Digits(date, 3, 2), year = Digits(date, 6, 4);
  const auto hour = Digits(time, 0, 2), minute = Digits(time, 3, 2), second = Digits(time, 6, 2);
  if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
  std::tm local{};
  local.tm_year = *year - 1900;
  local.tm_mon = *month - 1;
  local.tm_mday = *day;
  local.tm_hour = *hour;
  local.tm_min = *minute;
  local.tm_sec = *second;
  local.tm_isdst = -1;
  if (std::mktime(&local) == -1) return std::nullopt;
  const long offset_minutes = local.tm_gmtoff / 60;
  const long away = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  HPDF_Date made{*year, *month, *day, *hour, *minute, *second, 'Z', 0, 0};
  if (offset_minutes != 0) {
    made.ind = offset_minutes < 0 ? '-' : '+';
    made.off_hour = static_cast<HPDF_INT>(away / 60);
    made.off_minutes = static_cast<HPDF_INT>(away % 60);
  }
  return made;
}

// Title, creator and dates. None of them is worth failing the job for: one
// the library refuses is left out.
void SetInfo(HPDF_Doc doc, const PdfInfo& info) {
  auto kept = [doc](HPDF_STATUS status) {
    if (status != HPDF_OK) HPDF_ResetError(doc);
  };
  kept(HPDF_SetInfoAttr(doc, HPDF_INFO_CREATOR, kCreator));
  if (!info.title.empty()) {
    kept(HPDF_SetInfoAttr(doc, HPDF_INFO_TITLE, PdfDocText(info.title).c_str()));
  }
  if (const std::optional<HPDF_Date> made = PdfDate(info.started)) {
    kept(HPDF_SetInfoDateAttr(doc, HPDF_INFO_CREATION_DATE, *made));
    kept(HPDF_SetInfoDateAttr(doc, HPDF_INFO_MOD_DATE, *made));
  }
}

struct HpdfDoc {
  HPDF_Doc doc = HPDF_New(IgnoreHpdfError, nullptr);
  ~HpdfDoc() {
    if (doc) HPDF_Free(doc);
  }
};

}  // namespace

PaperSize LetterPaper() { return {"letter", 612, 792}; }

bool GridFits(double width, double height) {
  return width - kGridWidth >= 2 * kLeastMargin && height - kGridHeight >= 2 * kLeastMargin;
}

std::optional<std::string> RenderPdf(std::string_view job_bytes, const PaperSize& paper,
                                     const PdfInfo& info, std::span<const MarginNote> notes) {
  const double width = paper.width;
  const double height = paper.height;
  const double left = (width - kGridWidth) / 2;
  const double top = height - (height - kGridHeight) / 2;

  HpdfDoc pdf;
  if (!pdf.doc) return std::nullopt;
  HPDF_SetCompressionMode(pdf.doc, HPDF_COMP_ALL);
  SetInfo(pdf.doc, info);
  HPDF_Font font = HPDF_GetFont(pdf.doc, "Courier", "WinAnsiEncoding");
  if (!font) return std::nullopt;
  // Only a document with labels carries their font, so one without stays as it was.
  HPDF_Font label_font = nullptr;
  if (!notes.empty()) {
    label_font = HPDF_GetFont(pdf.doc, "Helvetica", "WinAnsiEncoding");
    if (!label_font) return std::nullopt;
  }
  int page_count = 0;
  bool failed = false;
  LayOutPages(job_bytes, notes, [&](const PageText& sheet) {
    const auto& lines = sheet.lines;
    HPDF_Page page = failed ? nullptr : HPDF_AddPage(pdf.doc);
    if (!page) {
      failed = true;
      return;
    }
    ++page_count;
    HPDF_Page_SetWidth(page, width);
    HPDF_Page_SetHeight(page, height);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, kFontSize);
    for (int i = 0; i < kPageLines; ++i) {
      if (lines[i].empty()) continue;
      HPDF_Page_TextOut(page, left, top - kBaselineDrop - i * kPointsPerLine, lines[i].c_str());
    }
    if (!sheet.labels.empty() || !sheet.heads.empty()) {
      HPDF_Page_SetFontAndSize(page, label_font, kLabelSize);
      for (const auto& [line, text] : sheet.labels) {
        const std::string shown = LabelText(text);
        const double width = HPDF_Page_TextWidth(page, shown.c_str());
        HPDF_Page_TextOut(page, left - kLabelGap - width,
                          top - kBaselineDrop - line * kPointsPerLine, shown.c_str());
      }
      for (const ColumnHead& head : sheet.heads) {
        const std::string shown = LabelText(head.text);
        const double width = HPDF_Page_TextWidth(page, shown.c_str());
        const double centre = left + (head.column - 0.5) * kPointsPerColumn;
        HPDF_Page_TextOut(page, centre - width / 2, top + kHeadRise, shown.c_str());
      }
    }
    HPDF_Page_EndText(page);
  });
  if (failed) return std::nullopt;
  if (page_count == 0) return std::string();
  if (HPDF_SaveToStream(pdf.doc) != HPDF_OK) return std::nullopt;

  std::string out;
  out.reserve(HPDF_GetStreamSize(pdf.doc));
  HPDF_ResetStream(pdf.doc);
  for (;;) {
    std::array<HPDF_BYTE, 8192> chunk;
    HPDF_UINT32 got = chunk.size();
    HPDF_STATUS status = HPDF_ReadFromStream(pdf.doc, chunk.data(), &got);
    out.append(reinterpret_cast<const char*>(chunk.data()), got);
    if (status == HPDF_STREAM_EOF) break;
    if (status != HPDF_OK) return std::nullopt;
  }
  if (HPDF_GetError(pdf.doc) != HPDF_OK) return std::nullopt;
  return out;
}

}  // namespace tally
