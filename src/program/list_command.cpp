#include "program/list_command.hpp"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include "console/text/cp437.hpp"
#include "formats/format_file.hpp"
#include "program/saved_records.hpp"

namespace tally {
namespace {

constexpr std::size_t kColumns = 5;
using ListRow = std::array<std::string, kColumns>;

// What stands between the operands' pictures: the type's sign, "/" for
// Division, and "?" for a type we do not know.
std::string Between(std::optional<ProblemType> type) {
  if (!type) return " ? ";
  if (type == ProblemType::kDivision) return " / ";
  return " " + std::string(TypeRow(*type).sign) + " ";
}

// The bytes of a record are trusted by the screens, not by a terminal:
// control codes and bytes past ASCII show as "?".
std::string Printable(std::string_view text) {
  std::string shown = MaskControlBytes(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) > 127) c = '?';
  }
  return shown;
}

// "ddd.dd" for 3 digits and 2 decimals; "?" for counts no design has.
std::string Picture(int digits, int decimals) {
  constexpr int kMostShown = 9;
  if (digits < 0 || digits > kMostShown || decimals < 0 || decimals > kMostShown) return "?";
  std::string picture(static_cast<std::size_t>(digits), 'd');
  if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), 'd');
  return picture;
}

std::string Operands(const WorksheetFormat& f) {
  const std::string between = Between(f.problem_type);
  const bool one_count = f.problem_type && TypeRow(*f.problem_type).one_decimal_count;
  const int bottom_decimals = one_count ? f.dt : f.db;
  std::string text = Picture(f.top_digits, f.dt);
  if (f.middle_digits != 0) text += between + Picture(f.middle_digits, f.dt);
  return text + between + Picture(f.bottom_digits, bottom_decimals);
}

std::string Ranges(const WorksheetFormat& f) {
  std::string text;
  for (std::size_t k = 0; k < f.min_text.size(); ++k) {
    if (f.min_text[k].empty() && f.max_text[k].empty()) continue;
    if (!text.empty()) text += "  ";
    text += Printable(f.min_text[k]) + "-" + Printable(f.max_text[k]);
  }
  return text;
}

ListRow RowOf(const WorksheetFormat& f) {
  return {Printable(ShownName(f)), Printable(RecordTypeWord(f)),
          std::to_string(f.nh) + " x " + std::to_string(f.nv), Operands(f), Ranges(f)};
}

using ListWidths = std::array<std::size_t, kColumns>;

void Widen(ListWidths& widths, const ListRow& row) {
  for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
}

// Two blanks between columns at least, none after the last entry.
std::string LineOf(const ListRow& row, const ListWidths& widths) {
  std::string line;
  for (std::size_t c = 0; c < kColumns; ++c) {
    line += row[c];
    if (c + 1 < kColumns) line.append(std::max(widths[c], row[c].size()) - row[c].size() + 2, ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

int ListSavedFormats(CommandLineSetup& setup) {
  // Each column as wide as its widest entry: the widths from a first pass
  // over the file, the lines from a second, one record at a time.
  ListWidths widths{};
  const int condition = VisitSavedRecordsTwice(
      setup.files, [&](const WorksheetFormat& record) { Widen(widths, RowOf(record)); },
      [&](const WorksheetFormat& record) { setup.out << LineOf(RowOf(record), widths) << "\n"; });
  if (condition != 0) {
    setup.err << "tallypad: cannot read " << kFormatFileName << ": "
              << FailureReason(condition, setup.files.last_failure) << "\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace tally
