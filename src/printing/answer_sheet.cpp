// The answer sheet: one block per worksheet page, the answers in the same
// grid as the problems, one line per row.
#include "printing/answers.hpp"
#include "printing/page_header.hpp"
#include "printing/page_tables.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_labels.hpp"

namespace tally {

std::vector<PrintPiece> AnswerPieces(const PrintJob& job) {
  std::vector<PrintPiece> pieces;
  const WorksheetFormat& f = job.format;
  const std::string picture = AnswerPicture(f, job.answer_decimals);
  const std::optional<SheetHeading> heading = HeadingOf(job);
  const bool labels = job.options.labels;
  // About the pieces a block takes (its header, then a line per row), so that
  // the vector is seldom moved.
  pieces.reserve(static_cast<std::size_t>(job.page_count * (12 + f.nv * (2 * f.nh + 4))));
  ColumnSpans spans(f.nh);
  std::size_t heads_at = 0;
  for (int page = 1; page <= job.page_count; ++page) {
    AppendPageHeader(pieces, f.problem_type.value(), page, PageMode::kAnswers, heading);
    if (page == 1) heads_at = pieces.size();
    for (int row = 1; row <= f.nv; ++row) {
      if (labels) pieces.push_back(RowLabel(row));
      int at = 1;
      for (int column = 1; column <= f.nh; ++column) {
        const ExactAnswer answer = ProblemAnswer(f, job.problems, column, row, page);
        std::string text = AnswerText(picture, answer);
        if (labels) {
          spans.Add(column, at, text);
          at += static_cast<int>(text.size());
        }
        pieces.push_back({PieceKind::kText, std::move(text), 0});
        pieces.push_back({PieceKind::kCheck, "", 0});
      }
      pieces.push_back({PieceKind::kLineEnd, "", 0});
    }
    for (int i = 0; i < BlankLinesFor(f.nv).after_answer_block; ++i) {
      pieces.push_back({PieceKind::kLineEnd, "", 0});
    }
    pieces.push_back({PieceKind::kCheck, "", 0});  // as at the end of a worksheet page
  }
  // One set for the whole answer sheet: its columns run down every block.
  if (labels) InsertColumnHeads(pieces, heads_at, spans);
  return pieces;
}

}  // namespace tally
