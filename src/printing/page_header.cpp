#include "printing/page_header.hpp"

#include <string>

namespace tally {
namespace {

constexpr int kNameLineColumn = 50;
constexpr int kNameLineLength = 28;

}  // namespace

void AppendPageHeader(std::vector<PrintPiece>& pieces, ProblemType problem_type, int page,
                      PageMode mode) {
  const std::string label = TypeRow(problem_type).initial + ("-" + std::to_string(page));
  auto line_end = [&pieces] { pieces.push_back({PieceKind::kLineEnd, "", 0}); };
  pieces.push_back({PieceKind::kNotice, "", page});
  pieces.push_back({PieceKind::kReadyTest, "", 0});
  pieces.push_back({PieceKind::kNotice, "", page});
  line_end();
  if (mode == PageMode::kWorksheet) {
    pieces.push_back({PieceKind::kText, "     " + label, 0});
    pieces.push_back({PieceKind::kTab, "", kNameLineColumn});
    pieces.push_back({PieceKind::kText, std::string(kNameLineLength, '_'), 0});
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
