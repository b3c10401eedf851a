#include "program/list_command.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <span>
#include <string_view>

#include "design/operands.hpp"
#include "formats/format_file.hpp"
#include "program/saved_records.hpp"

namespace tally {
namespace {

constexpr std::size_t kColumns = 5;
enum Column : std::size_t { kName, kType, kLayout, kOperands, kRanges };

// The bytes of a record are trusted by the screens, not by a terminal:
// control codes and bytes past ASCII show as "?".
void MaskUnprintable(std::span<char> text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte > '~') c = '?';
  }
}

// A row's texts, kept from one record to the next for their room.
struct RowTexts {
  std::array<std::string, kColumns> texts;

  void Clear() {
    for (std::string& text : texts) text.clear();
  }
  bool Empty(Column column) const { return texts.at(column).empty(); }
  void Add(Column column, std::string_view piece) { texts.at(column) += piece; }
  void AddRepeated(Column column, std::size_t count, char c) { texts.at(column).append(count, c); }
  void AddPrintable(Column column, std::string_view bytes) {
    std::string& text = texts.at(column);
    const std::size_t from = text.size();
    text += bytes;
    MaskUnprintable(std::span(text).subspan(from));
  }
};

// Only the widths of a row's texts, as the first pass needs them.
struct RowWidths {
  std::array<std::size_t, kColumns> widths{};

  void Clear() { widths = {}; }
  bool Empty(Column column) const { return widths.at(column) == 0; }
  void Add(Column column, std::string_view piece) { widths.at(column) += piece.size(); }
  void AddRepeated(Column column, std::size_t count, char) { widths.at(column) += count; }
  // Masking keeps the length.
  void AddPrintable(Column column, std::string_view bytes) { widths.at(column) += bytes.size(); }
};

// What stands between the operands' pictures: the type's sign, "/" for
// Division, and "?" for a type we do not know.
std::string_view Sign(std::optional<ProblemType> type) {
  if (!type) return "?";
  if (type == ProblemType::kDivision) return "/";
  return TypeRow(*type).sign;
}

// "ddd.dd" for 3 digits and 2 decimals; "?" for counts no design has.
template <typename Row>
void AddPicture(Row& row, int digits, int decimals) {
  constexpr int kMostShown = 9;
  if (digits < 0 || digits > kMostShown || decimals < 0 || decimals > kMostShown) {
    row.Add(kOperands, "?");
    return;
  }
  row.AddRepeated(kOperands, static_cast<std::size_t>(digits), 'd');
  if (decimals == 0) return;
  row.Add(kOperands, ".");
  row.AddRepeated(kOperands, static_cast<std::size_t>(decimals), 'd');
}

template <typename Row>
void AddNumber(Row& row, Column column, int value) {
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.begin(), digits.end(), value);
  row.Add(column, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

template <typename Row>
void FillRow(const WorksheetFormat& f, Row& row) {
  row.Clear();
  row.AddPrintable(kName, ShownName(f));
  row.AddPrintable(kType, RecordTypeWord(f));
  AddNumber(row, kLayout, f.nh);
  row.Add(kLayout, " x ");
  AddNumber(row, kLayout, f.nv);
  const std::string_view sign = Sign(f.problem_type);
  bool first = true;
  for (const Operand& operand : Operands(f)) {
    if (!first) {
      row.Add(kOperands, " ");
      row.Add(kOperands, sign);
      row.Add(kOperands, " ");
    }
    AddPicture(row, operand.digits, operand.decimals);
    first = false;
  }
  for (std::size_t k = 0; k < f.min_text.size(); ++k) {
    if (f.min_text[k].empty() && f.max_text[k].empty()) continue;
    if (!row.Empty(kRanges)) row.Add(kRanges, "  ");
    row.AddPrintable(kRanges, f.min_text[k]);
    row.Add(kRanges, "-");
    row.AddPrintable(kRanges, f.max_text[k]);
  }
}

using ListWidths = std::array<std::size_t, kColumns>;

void Widen(ListWidths& widths, const RowWidths& row) {
  for (std::size_t c = 0; c < kColumns; ++c) {
    widths.at(c) = std::max(widths.at(c), row.widths.at(c));
  }
}

// Two blanks between columns at least, none after the last entry; then the line end.
void AppendLine(const RowTexts& row, const ListWidths& widths, std::string& text) {
  const std::size_t start = text.size();
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::string& entry = row.texts.at(c);
    text += entry;
    if (c + 1 < kColumns) text.append(std::max(widths.at(c), entry.size()) - entry.size() + 2, ' ');
  }
  while (text.size() > start && text.back() == ' ') text.pop_back();
  text += '\n';
}

}  // namespace

int ListSavedFormats(CommandLineSetup& setup) {
  // Each column as wide as its widest entry: the widths from a first pass
  // over the file, the lines from a second, one record at a time. The lines
  // go out in pieces of about this many bytes.
  constexpr std::size_t kPiece = 64 * 1024;
  ListWidths widths{};
  RowWidths measured;
  RowTexts row;
  std::string piece;
  auto send = [&] {
    setup.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    piece.clear();
  };
  const Condition condition = VisitSavedRecordsTwice(
      setup.files,
      [&](const WorksheetFormat& record) {
        FillRow(record, measured);
        Widen(widths, measured);
      },
      [&](const WorksheetFormat& record) {
        FillRow(record, row);
        AppendLine(row, widths, piece);
        if (piece.size() >= kPiece) send();
      });
  send();
  if (condition != Condition::kNone) {
    setup.err << "tallypad: cannot read " << kFormatFileName << ": "
              << FailureReason(condition, setup.files.last_failure) << "\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace tally
