#include "printing/job_sender.hpp"

#include "printing/page_notice.hpp"

namespace tally {
namespace {

int SendOne(Printer& printer, const PrintPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kText:
      return PrinterWrite(printer, piece.text);
    case PieceKind::kTab:
      return PrinterTab(printer, piece.value);
    case PieceKind::kLineEnd:
    case PieceKind::kReadyTest:
      return PrinterEndLine(printer);
    case PieceKind::kNotice:
    case PieceKind::kCheck:
      break;
  }
  return 0;
}

}  // namespace

ErrorBoxSet PrintBoxSet(int print_origin) {
  return print_origin == kOriginRecall ? ErrorBoxSet::kRecallPrintSet : ErrorBoxSet::kDesignSet;
}

SendOutcome SendPieces(Context& ctx, int print_origin, const std::vector<PrintPiece>& pieces) {
  const ErrorBoxSet set = PrintBoxSet(print_origin);
  Printer& printer = ctx.con.printer;
  for (const PrintPiece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::kNotice:
        ShowPageNotice(ctx.con, print_origin, piece.value);
        break;
      case PieceKind::kCheck:
        if (ctx.error_abort_flag == 1) return SendOutcome::kAbandoned;
        break;
      case PieceKind::kReadyTest:
        if (!GuardedStep(ctx, set, [&] { return SendOne(printer, piece); })) {
          return SendOutcome::kAbandoned;
        }
        break;
      default:
        Guarded(ctx, set, [&] { return SendOne(printer, piece); });
        break;
    }
  }
  return SendOutcome::kDone;
}

int SendPiecesTo(Printer& printer, const std::vector<PrintPiece>& pieces) {
  for (const PrintPiece& piece : pieces) {
    if (int condition = SendOne(printer, piece)) return condition;
  }
  return 0;
}

int SendJob(Printer& printer, const PrintJob& job, bool with_answers) {
  int condition = BeginJob(printer);
  if (condition == 0) condition = SendPiecesTo(printer, WorksheetPieces(job));
  if (condition == 0 && with_answers) condition = SendPiecesTo(printer, AnswerPieces(job));
  const int end = EndJob(printer);
  return condition != 0 ? condition : end;
}

}  // namespace tally
