// The answer sheet: one block per worksheet page, the answers in the same
// grid as the problems, one line per row.
#include "printing/answers.hpp"
#include "printing/page_header.hpp"
#include "printing/page_tables.hpp"
#include "printing/print_job.hpp"

namespace tally {

std::vector<PrintPiece> AnswerPieces(const PrintJob& job) {
  std::vector<PrintPiece> pieces;
  const WorksheetFormat& f = job.format;
  const std::string picture = AnswerPicture(f, job.answer_decimals);
  for (int page = 1; page <= job.page_count; ++page) {
    AppendPageHeader(pieces, f.problem_type.value(), page, PageMode::kAnswers);
    for (int row = 1; row <= f.nv; ++row) {
      for (int column = 1; column <= f.nh; ++column) {
        const ExactAnswer answer = ProblemAnswer(f, job.problems, column, row, page);
        pieces.push_back({PieceKind::kText, AnswerText(picture, answer), 0});
        pieces.push_back({PieceKind::kCheck, "", 0});
      }
      pieces.push_back({PieceKind::kLineEnd, "", 0});
    }
    for (int i = 0; i < BlankLinesFor(f.nv).after_answer_block; ++i) {
      pieces.push_back({PieceKind::kLineEnd, "", 0});
    }
    pieces.push_back({PieceKind::kCheck, "", 0});  // as at the end of a worksheet page
  }
  return pieces;
}

}  // namespace tally
