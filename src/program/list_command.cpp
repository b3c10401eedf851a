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

}  // namespace

std::vector<std::string> FormatListLines(const std::vector<WorksheetFormat>& records) {
  std::vector<ListRow> rows;
  std::array<std::size_t, kColumns> widths{};
  for (const WorksheetFormat& record : records) {
    rows.push_back(RowOf(record));
    for (std::size_t c = 0; c < kColumns; ++c) {
      widths[c] = std::max(widths[c], rows.back()[c].size());
    }
  }
  std::vector<std::string> lines;
  for (const ListRow& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      if (c + 1 < kColumns) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

int ListSavedFormats(CommandLineSetup& setup) {
  std::vector<WorksheetFormat> records;
  const int condition = VisitSavedRecords(setup.files, [&](const WorksheetFormat& record) {
    records.push_back(record);
    return true;
  });
  if (condition != 0) {
    setup.err << "tallypad: cannot read " << kFormatFileName << ": " << ConditionWords(condition)
              << "\n";
    return kExitFailed;
  }
  for (const std::string& line : FormatListLines(records)) setup.out << line << "\n";
  return kExitDone;
}

}  // namespace tally
