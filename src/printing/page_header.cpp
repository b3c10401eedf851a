#include "printing/page_header.hpp"

#include <string>

#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"
#include "printing/sheet_code.hpp"

namespace tally {
namespace {

constexpr int kNameLineColumn = 50;
constexpr int kNameLineLength = 28;
// The header option's line ends where the bare name line ends.
constexpr int kLastHeaderColumn = kNameLineColumn + kNameLineLength - 1;
constexpr std::string_view kPupilLine = "Name ____________________  Date ____________";

}  // namespace

std::optional<SheetHeading> HeadingOf(const PrintJob& job) {
  if (!job.options.header) return std::nullopt;
  // A name's control bytes would be commands to a raw printer.
  std::string name = job.title.empty() ? TrimBlanks(MaskControlBytes(job.format.name))
                                       : MaskControlBytes(job.title);
  return SheetHeading{std::move(name), SheetCode(job)};
}

void AppendPageHeader(std::vector<PrintPiece>& pieces, ProblemType problem_type, int page,
                      PageMode mode, const std::optional<SheetHeading>& heading) {
  const std::string label = TypeRow(problem_type).initial + ("-" + std::to_string(page));
  auto line_end = [&pieces] { pieces.push_back({PieceKind::kLineEnd, "", 0}); };
  auto right_aligned = [&pieces](std::string_view text) {
    pieces.push_back({PieceKind::kTab, "", kLastHeaderColumn + 1 - static_cast<int>(text.size())});
    pieces.push_back({PieceKind::kText, std::string(text), 0});
  };
  pieces.push_back({PieceKind::kNotice, "", page});
  pieces.push_back({PieceKind::kReadyTest, "", 0});
  pieces.push_back({PieceKind::kNotice, "", page});
  if (heading) {
    const std::string code = "Sheet " + heading->code;
    // A name longer than a saved one could be stops two blanks short of the
    // code, so that the line stays one line.
    const std::size_t room = kLastHeaderColumn - code.size() - 2 - 5;
    if (!heading->name.empty()) {
      pieces.push_back({PieceKind::kText, "     " + heading->name.substr(0, room), 0});
    }
    right_aligned(code);
  }
  line_end();
  if (mode == PageMode::kWorksheet) {
    pieces.push_back({PieceKind::kText, "     " + label, 0});
    if (heading) {
      right_aligned(kPupilLine);
    } else {
      pieces.push_back({PieceKind::kTab, "", kNameLineColumn});
      pieces.push_back({PieceKind::kText, std::string(kNameLineLength, '_'), 0});
    }
    line_end();
    line_end();
    line_end();
  } else {
    pieces.push_back({PieceKind::kText, "     ANSWER SHEET  " + label, 0});
    line_end();
    line_end();
  }
}

}  // namespace tally
