#include "printing/print_worksheets.hpp"

#include "printing/job_sender.hpp"
#include "printing/page_notice.hpp"
#include "printing/print_dialogue.hpp"
#include "printing/printer_prompts.hpp"
#include "shell/error_box.hpp"
#include "shell/made_file.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Everything from the first header to the end of the answer sheet, or to
// wherever the user stopped it.
void RunJob(Context& ctx, const PrintJob& job, PrintOrigin print_origin) {
  Screen& screen = ctx.con.screen;
  const std::string title = WorksheetJobTitle(job.format);
  if (!GuardedStep(ctx, OriginRow(print_origin).box_set,
                   [&] { return BeginJob(ctx.con.printer, title); })) {
    return;
  }
  if (SendPieces(ctx, print_origin, WorksheetPieces(job)) == SendOutcome::kAbandoned) return;
  ShowHintText(screen, kBlue, kCyan, {80});
  SetColour(screen, kBlack, kLightGrey);
  PromptForAnswers(screen, PrinterPromptWindow(print_origin));
  if (!EnterOrEsc(ctx.con)) return;
  ShowWaitingForPrinter(screen);
  (void)SendPieces(ctx, print_origin, AnswerPieces(job));  // the job ends either way
}

}  // namespace

void PrintWorksheets(Context& ctx, const PrintJob& job, PrintOrigin print_origin) {
  Screen& screen = ctx.con.screen;
  SelectTextMode(screen);
  SetColour(screen, kBlack, kLightGrey);
  ShowWaitingForPrinter(screen);
  RunJob(ctx, job, print_origin);
  Guarded(ctx, OriginRow(print_origin).box_set, [&] { return EndJob(ctx.con.printer); });
  EraseLingeringBox(ctx);
  RestorePrintArea(screen, print_origin);
  ShowMadeFile(ctx.con);
}

}  // namespace tally
