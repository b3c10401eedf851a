/*
 * Carries a print job from its checks to the hand-over to worksheet printing. Faults are looked
 * for before the page question, so a refused job asks nothing; then the problems are drawn and the
 * printer prompt waits for Enter or Esc. The random state and sheet options live in the context's
 * printing state, created on first use and shared by later jobs.
 */
#include "printing/prepare_problems.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "console/text/numtext.hpp"
#include "design/print_origin.hpp"
#include "printing/format_fault.hpp"
#include "printing/practice_problems.hpp"
#include "printing/print_dialogue.hpp"
#include "printing/print_job.hpp"
#include "printing/print_worksheets.hpp"
#include "printing/printer_prompts.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr int kMaxPages = 5;

// One key without echo, asked again in the same place until it is 1 to 5.
int AskPageCount(Console& con) {
  Screen& screen = con.screen;
  const auto is_page_count = [](Key key) { return key.ch >= '1' && key.ch <= '0' + kMaxPages; };
  const auto ask = [&] {
    SetColour(screen, kBlack, kLightGrey);
    Locate(screen, 23, 18);
    Print(screen, "Input the number of pages to print (max of 5): ");
  };
  // The filter lets through only '1' to '5', so the subtraction gives 1 to 5.
  return PollForKey(con, is_page_count, {}, ask).ch - '0';
}

// The first fault found is the one reported. FormatFault has to come first: RulesFault requires a
// format that passed it, and the problem type is dereferenced without a test.
std::optional<std::string> PrintFault(const Printer& printer, const SheetOptions& options,
                                      const WorksheetFormat& format, int answer_decimals) {
  if (auto fault = FormatFault(format)) return fault;
  if (auto fault = AnswerDecimalsFault(format, answer_decimals)) return fault;
  if (auto refusal = PaperRefusal(printer, kRefusalLength)) return refusal;
  if (auto refusal = SheetOptionsRefusal(printer, options)) return refusal;
  return RulesFault(format, RulesOf(options, *format.problem_type, answer_decimals));
}

// A recalled format's job that cannot be printed ends as one left at its
// prompt, so that the view's window does not stay over the recall list.
void Refuse(Console& con, std::string_view reason, PrintOrigin print_origin) {
  // This waits for a key, so the area is restored only after the reason has been shown.
  RefusePrinting(con, reason);
  if (print_origin == PrintOrigin::kRecall) RestorePrintArea(con.screen, print_origin);
}

}  // namespace

void ShowPagesBox(Screen& screen, int page_count) {
  DrawWindow(screen, {.top = 18, .left = 33, .width = 11, .rows_below = 3}, kBlue, kCyan);
  SetColour(screen, kBlack, kCyan);
  Locate(screen, 19, 36);
  Print(screen, "Pages");
  SetColour(screen, kBlue, kCyan);
  Locate(screen, 20, 37);
  Print(screen, IntText(page_count));
}

void PrepareProblems(Context& ctx, const WorksheetFormat& format, int answer_decimals,
                     PrintOrigin print_origin) {
  Screen& screen = ctx.con.screen;
  ShowHintText(screen, kBlack, kBlue, {80});
  if (!ctx.printing) ctx.printing = std::make_shared<PrintingState>();
  if (auto fault =
          PrintFault(ctx.con.printer, ctx.printing->sheet_options, format, answer_decimals)) {
    Refuse(ctx.con, *fault, print_origin);
    return;
  }
  const int page_count = AskPageCount(ctx.con);
  ShowPagesBox(screen, page_count);
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 23, 18);
  BlankRun(screen, 62);
  ShowHintText(screen, kBlue, kCyan,
               {21, std::string("PLEASE WAIT WHILE PROBLEMS ARE PREPARED"), 20});
  // Presented before the drawing starts, so that the wait message is on screen while it runs.
  Present(ctx.con);
  // The run's options that do not fit the type are left out of this job.
  std::optional<PrintJob> job = MakePrintJob(
      format, answer_decimals, page_count, ctx.printing->problem_random_state, ctx.con.clock,
      RulesOf(ctx.printing->sheet_options, *format.problem_type, answer_decimals));
  // Passing PrintFault does not guarantee a job: drawing can still give up, as when a distinct
  // page reaches kMostCandidates.
  if (!job) {
    Refuse(ctx.con, kNoProblemsFault, print_origin);
    return;
  }
  job->options = ctx.printing->sheet_options;
  ShowHintText(screen, kCyan, kBlue, {80});
  PromptForWorksheets(screen, PrinterPromptWindow(print_origin));
  // Only Esc restores the area here; after Enter the screen is left to PrintWorksheets.
  if (EnterOrEsc(ctx.con)) {
    PrintWorksheets(ctx, *job, print_origin);
  } else {
    RestorePrintArea(screen, print_origin);
  }
}

}  // namespace tally
