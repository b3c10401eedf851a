/*
 * Turns a list of print pieces into printer calls, with one mapping, SendOne, behind two ways of
 * sending. SendPieces works with the screen and may go on past a failed piece until a check stops
 * it; the other functions need no screen and stop at the first condition that is not kNone.
 */
#include "printing/job_sender.hpp"

#include "printing/page_notice.hpp"

namespace tally {

using enum Condition;
namespace {

// A readiness test is itself a line end, so it puts a line on the page. Notices and checks send
// nothing and count as success, which lets SendPiecesTo pass over them.
Condition SendOne(Printer& printer, const PrintPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kText:
      return PrinterWrite(printer, piece.text);
    case PieceKind::kTab:
      return PrinterTab(printer, piece.value);
    case PieceKind::kLineEnd:
    case PieceKind::kReadyTest:
      return PrinterEndLine(printer);
    case PieceKind::kLineLabel:
      return PrinterLineLabel(printer, piece.text);
    case PieceKind::kColumnHead:
      // The value counts half columns, so 25 means column 12.5.
      return PrinterColumnHead(printer, piece.value / 2.0, piece.text);
    case PieceKind::kNotice:
    case PieceKind::kCheck:
      break;
  }
  return kNone;
}

}  // namespace

SendOutcome SendPieces(Context& ctx, PrintOrigin print_origin,
                       const std::vector<PrintPiece>& pieces, int* pages_begun) {
  const ErrorBoxSet set = OriginRow(print_origin).box_set;
  Printer& printer = ctx.con.printer;
  for (const PrintPiece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::kNotice:
        ShowPageNotice(ctx.con, print_origin, piece.value);
        break;
      case PieceKind::kCheck:
        if (ctx.error_abort_flag == ErrorAbortFlag::kDropped) return SendOutcome::kAbandoned;
        break;
      case PieceKind::kReadyTest:
        if (!GuardedStep(ctx, set, [&] { return SendOne(printer, piece); })) {
          return SendOutcome::kAbandoned;
        }
        // Added to, never reset: the caller sets the starting count.
        if (pages_begun != nullptr) ++*pages_begun;
        break;
      default:
        // The result is not looked at here; a drop takes effect at the next kCheck, through the
        // flag.
        Guarded(ctx, set, [&] { return SendOne(printer, piece); });
        break;
    }
  }
  return SendOutcome::kDone;
}

Condition SendPiecesTo(Printer& printer, const std::vector<PrintPiece>& pieces) {
  for (const PrintPiece& piece : pieces) {
    if (const Condition condition = SendOne(printer, piece); condition != kNone) return condition;
  }
  return kNone;
}

Condition SendJob(Printer& printer, const PrintJob& job, bool with_answers) {
  Condition condition = BeginJob(printer, WorksheetJobTitle(job.format));
  if (condition == kNone) condition = SendPiecesTo(printer, WorksheetPieces(job));
  if (condition == kNone && with_answers) condition = SendPiecesTo(printer, AnswerPieces(job));
  if (condition == kNone) condition = EndJob(printer);
  return condition;
}

Condition SendJobsAsOne(Printer& printer, std::span<const PrintJob> jobs, JobSheets sheets,
                        std::string_view title) {
  Condition condition = BeginJob(printer, title);
  for (const PrintJob& job : jobs) {
    // Also catches a failed BeginJob, before any pieces are built. With no jobs, BeginJob is
    // followed directly by EndJob.
    if (condition != kNone) break;
    condition = SendPiecesTo(
        printer, sheets == JobSheets::kWorksheets ? WorksheetPieces(job) : AnswerPieces(job));
  }
  if (condition == kNone) condition = EndJob(printer);
  return condition;
}

}  // namespace tally
