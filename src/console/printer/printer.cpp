/*
 * Takes a print job from its setting to its end. Raw targets send each piece through a link as it
 * comes, while PDF targets gather bytes and margin notes in the Printer and render them when
 * EndJob is called. A write, tab or note opens a job by itself if BeginJob has not. The state that
 * ties the calls together is in_job, end_failed and column: a job whose end failed stays for
 * another EndJob, and the next write or BeginJob drops it.
 */
#include "console/printer/printer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/printer/paper.hpp"
#include "console/printer/printer_link.hpp"
#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"

namespace tally {

using enum Condition;

namespace {

// kUnusable is neither a PDF nor a raw target, so this is not the opposite of IsRawPrinter.
bool IsPdf(const Printer& printer) {
  return printer.target == PrinterTarget::kPdfFolder ||
         printer.target == PrinterTarget::kPdfCommand;
}

// Lets the job go, whatever became of it: nothing is left to end or retry.
void ForgetJob(Printer& printer) {
  // last_failure, command and made_file are left alone, so a caller can still ask how the job went
  // after it is gone.
  printer.link.reset();
  printer.in_job = false;
  printer.end_failed = false;
  printer.job_bytes.clear();
  printer.job_notes.clear();
  printer.job_title.clear();
}

void DropFailedJob(Printer& printer) {
  if (printer.end_failed) ForgetJob(printer);
}

// A PDF folder is named as the setting names it, the folder made absolute.
std::string PdfFolderName(const Printer& printer) { return "pdf:" + AbsolutePath(printer.where); }

// Hands the condition back so that a caller can record the failure and return in one statement.
Condition Failed(Printer& printer, SystemFailure failure, Condition condition) {
  printer.last_failure = std::move(failure);
  return condition;
}

// in_job is set last, so a start that fails leaves no job open and the next write tries to start
// again. A refused paper stops the PDF targets alone; raw ones have no use for it.
Condition StartJob(Printer& printer, std::string_view title, JobPace pace) {
  printer.command = {};
  printer.job_title = title;
  switch (printer.target) {
    case PrinterTarget::kUnusable:
      return kDeviceUnavailable;
    case PrinterTarget::kPdfFolder:
      if (!printer.refused_paper.empty()) return kDeviceUnavailable;
      // Checked before any text is gathered, so that a missing folder shows at the start of the
      // job and not at its end.
      if (int error = FolderError(printer.where)) {
        return Failed(printer, {PdfFolderName(printer), error}, kDeviceUnavailable);
      }
      break;
    case PrinterTarget::kPdfCommand:
      if (!printer.refused_paper.empty()) return kDeviceUnavailable;
      break;
    case PrinterTarget::kRawPath: {
      int error = 0;
      if (const Condition condition = OpenRawPath(printer.where, printer.link, error);
          condition != kNone) {
        return Failed(printer, FailureAt(printer.where, error), condition);
      }
      break;
    }
    case PrinterTarget::kRawCommand:
      if (const Condition condition =
              StartCommand(printer.where, printer.job_title, printer.command_wait_ms, printer.link);
          condition != kNone) {
        return condition;
      }
      break;
  }
  // A PDF begins on a fresh sheet, so its column starts at 1. A raw target goes on from the column
  // the last job left.
  if (IsPdf(printer)) {
    printer.job_bytes.clear();
    printer.job_notes.clear();
    printer.job_start = printer.clock->Read();
    printer.job_name =
        printer.next_job_name.empty() ? JobName(printer.job_start) : printer.next_job_name;
    printer.column = 1;
  }
  // A given name serves one job. It is cleared only here, past the failing returns, so a failed
  // start keeps it for the next try.
  printer.next_job_name.clear();
  printer.pace = pace;
  printer.in_job = true;
  return kNone;
}

// Every operation starts here: the last failure is cleared. kNone, or the
// condition of an injected fault that this operation meets.
Condition Injected(Printer& printer) {
  printer.last_failure = {};
  Condition condition = kNone;
  // Each fault counts every operation, even when another fault has already decided the condition.
  // With nth 2 and times 3, operations 2, 3 and 4 fail and the fifth goes through.
  for (PrinterFault& fault : printer.faults) {
    ++fault.seen;
    if (condition == kNone && fault.seen >= fault.nth && fault.seen < fault.nth + fault.times) {
      condition = fault.condition;
    }
  }
  return condition;
}

// Everything a piece needs before it is sent: the injected fault, a job.
Condition ReadyForPiece(Printer& printer) {
  if (const Condition fault = Injected(printer); fault != kNone) return fault;
  DropFailedJob(printer);
  if (!printer.in_job) return StartJob(printer, {}, JobPace::kLineByLine);
  return kNone;
}

// A command's failure is told in its own words; a device's or a file's is
// the system's.
Condition LinkFailed(Printer& printer, Condition condition) {
  if (printer.link->command) return condition;
  return Failed(printer, FailureAt(printer.where, printer.link->failed_error), condition);
}

// The column moves only after the bytes are taken, so a failed piece leaves it where it was. It
// counts printable bytes without wrapping at 80.
Condition SendPiece(Printer& printer, std::string_view bytes) {
  if (printer.link) {
    if (const Condition condition =
            WriteToLink(*printer.link, bytes, printer.pace, printer.wake, printer.command);
        condition != kNone) {
      return LinkFailed(printer, condition);
    }
  } else {
    printer.job_bytes.append(bytes);
  }
  for (unsigned char byte : bytes) {
    if (byte == '\r' || byte == '\n' || byte == '\f') {
      printer.column = 1;
    } else if (byte >= 32 && byte != 127) {
      ++printer.column;
    }
  }
  return kNone;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

}  // namespace

// Defaulted here because PrinterLink is a complete type in this file, which the unique_ptr needs
// to delete it.
Printer::Printer() = default;
Printer::Printer(Printer&&) noexcept = default;
Printer& Printer::operator=(Printer&&) noexcept = default;
Printer::~Printer() = default;

// "|lpr" is a raw command, "pdf:|lpr" a PDF command, "/dev/lp0" a raw path and "pdf:out" a folder;
// "" and "pdf:" both mean the current folder. A bare "|" is unusable. The clock is kept by
// pointer, so it must outlive the printer. A paper that is not accepted is remembered here and
// refused when a PDF job starts.
Printer MakePrinter(std::string_view setting, std::string_view paper, Clock& clock) {
  Printer printer;
  printer.clock = &clock;
  if (!paper.empty()) {
    if (std::optional<PaperSize> size = AcceptedPaper(paper)) {
      printer.paper = *size;
    } else {
      printer.refused_paper = paper;
    }
  }
  std::string_view rest = setting;
  const bool pdf = rest.starts_with("pdf:");
  if (pdf) rest.remove_prefix(4);
  if (rest.starts_with('|')) {
    rest.remove_prefix(1);
    printer.target = IsBlank(rest) ? PrinterTarget::kUnusable
                     : pdf         ? PrinterTarget::kPdfCommand
                                   : PrinterTarget::kRawCommand;
    printer.where = rest;
  } else if (pdf || rest.empty()) {
    printer.target = PrinterTarget::kPdfFolder;
    printer.where = rest.empty() ? "." : std::string(rest);
  } else {
    printer.target = PrinterTarget::kRawPath;
    printer.where = rest;
  }
  return printer;
}

std::string PaperName(std::string_view own) {
  return own.empty() ? SystemPaperName() : std::string(own);
}

// A max_length of npos asks for the full text; any other value also shortens the paper's name and
// cuts its origin down to the last part of the path.
std::optional<std::string> PaperRefusal(const Printer& printer, std::size_t max_length) {
  if (printer.refused_paper.empty() || !IsPdf(printer)) return std::nullopt;
  // Cut only to fit a row of the screen; in full for a line on a terminal.
  constexpr std::size_t kShortValue = 12;
  std::string value = MaskControlBytes(printer.refused_paper);
  // Twelve characters stay whole; thirteen or more become the first nine and "...".
  if (max_length != std::string::npos && value.size() > kShortValue) {
    value = value.substr(0, kShortValue - 3) + "...";
  }
  std::string_view origin = printer.paper_origin;
  if (max_length != std::string::npos && origin.rfind('/') != std::string_view::npos) {
    origin.remove_prefix(origin.rfind('/') + 1);
  }
  std::string text = origin.empty() ? "" : MaskControlBytes(origin) + ": ";
  text += "paper '" + value + "' not accepted: use ";
  const std::vector<std::string> names = AcceptedPaperNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string separator = i == 0 ? "" : ", ";
    const bool last = i + 1 == names.size();
    // Room for this name, and for the ", ..." that tells of the rest.
    const std::size_t after = text.size() + separator.size() + names[i].size() + (last ? 0 : 5);
    // The 5 is the length of ", ...", so the cut itself still fits. With 'a9', no origin and a
    // limit of 45, the text is 39 long after "letter, a4"; "legal" would need 51, so ", ..." ends
    // it at 44.
    if (max_length != std::string::npos && after > max_length) {
      text += i == 0 ? "..." : ", ...";
      break;
    }
    text += separator + names[i];
  }
  return text;
}

// The pace and title count only when this call opens the job.
Condition BeginJob(Printer& printer, std::string_view title, JobPace pace) {
  if (const Condition fault = Injected(printer); fault != kNone) return fault;
  DropFailedJob(printer);
  if (printer.in_job) return kNone;  // a job opened by an earlier write goes on, untitled
  return StartJob(printer, title, pace);
}

// After a failure that sets end_failed, calling this again retries with the kept text. A failed
// command or a failed close on a raw target is final, and the job is forgotten.
Condition EndJob(Printer& printer) {
  printer.made_file.clear();
  printer.last_failure = {};
  // With no job open there is nothing to end, and nothing to fail.
  if (!printer.in_job) return kNone;
  if (const Condition fault = Injected(printer); fault != kNone) return fault;
  Condition condition = kNone;
  if (IsPdf(printer)) {
    // Rendering starts from the kept bytes and notes on every try. An empty result means nothing
    // visible was printed: the job ends well and made_file stays empty.
    std::optional<std::string> pdf =
        RenderPdf(printer.job_bytes, printer.paper, {printer.job_title, printer.job_start},
                  printer.job_notes);
    if (!pdf) {
      condition = kPrinterFault;
    } else if (!pdf->empty() && printer.target == PrinterTarget::kPdfCommand) {
      condition = PipePdf(printer, *pdf);
    } else if (!pdf->empty()) {
      int error = 0;
      condition = SavePdf(printer.where, printer.job_name, *pdf, printer.made_file, error);
      if (condition != kNone) Failed(printer, {PdfFolderName(printer), error}, condition);
    }
    if (condition != kNone) {
      printer.end_failed = true;  // the text is kept for another try
      return condition;
    }
  } else if (printer.link) {
    PrinterLink& link = *printer.link;
    DropFailedPiece(link);
    const Condition flushed = FlushPending(link, {}, 0, printer.wake, printer.command);
    if (link.command) {
      // A command that did not take the rest is over: a retry would meet it gone.
      condition = FinishCommand(link, printer.wake, printer.command);
      // The failed flush came first, so it outranks whatever the command's end reports.
      if (flushed != kNone) condition = flushed;
    } else if (flushed != kNone) {
      printer.end_failed = true;  // the rest is kept for another try
      return LinkFailed(printer, flushed);
    } else if (close(link.fd) != 0) {
      // errno is copied at once, before another call can change it.
      const int error = errno;
      condition = Failed(printer, FailureAt(printer.where, error), WriteCondition(error));
    }
    // Once closed, the number may be given to another file, so the link must not hold it when
    // ForgetJob destroys it.
    link.fd = -1;
  }
  ForgetJob(printer);
  return condition;
}

// Gives the job up: gathered PDF text is dropped unrendered, and no condition is reported.
void CloseJob(Printer& printer) {
  if (printer.link) CloseLink(*printer.link);
  ForgetJob(printer);
}

Condition PrinterWrite(Printer& printer, std::string_view bytes) {
  if (const Condition condition = ReadyForPiece(printer); condition != kNone) return condition;
  return SendPiece(printer, bytes);
}

Condition PrinterEndLine(Printer& printer) { return PrinterWrite(printer, "\r\n"); }

// From column 5 to 10 this sends five spaces; from 20 to 10, a new line and nine spaces; at the
// column itself, nothing.
Condition PrinterTab(Printer& printer, int column) {
  // Must come before the column is read, since starting a PDF job resets it. SendPiece is then
  // called directly, as PrinterWrite would count the operation twice for injected faults.
  if (const Condition condition = ReadyForPiece(printer); condition != kNone) return condition;
  column = std::max(column, 1);
  std::string piece;
  if (printer.column > column) {
    piece = "\r\n";
    piece.append(column - 1, ' ');
  } else {
    piece.assign(column - printer.column, ' ');
  }
  return SendPiece(printer, piece);
}

namespace {

// The target is checked first, so a note on a raw printer neither opens a job nor counts towards a
// fault.
Condition AddNote(Printer& printer, std::variant<LineLabel, ColumnHead> what) {
  printer.last_failure = {};
  if (!IsPdf(printer)) return kDeviceUnavailable;
  if (const Condition condition = ReadyForPiece(printer); condition != kNone) return condition;
  // The note goes with the next byte to be written. job_bytes only grows during a job, which keeps
  // the notes in the order RenderPdf needs.
  printer.job_notes.push_back({printer.job_bytes.size(), std::move(what)});
  return kNone;
}

}  // namespace

Condition PrinterLineLabel(Printer& printer, std::string_view text) {
  return AddNote(printer, LineLabel{std::string(text)});
}

Condition PrinterColumnHead(Printer& printer, double column, std::string_view text) {
  return AddNote(printer, ColumnHead{column, std::string(text)});
}

// The 1-based column where the next character will land.
int PrinterColumn(const Printer& printer) { return printer.column; }

bool IsRawPrinter(const Printer& printer) {
  return printer.target == PrinterTarget::kRawPath || printer.target == PrinterTarget::kRawCommand;
}

// Empty unless the last EndJob saved a file; the reference is to the printer's own string, which
// the next EndJob clears.
const std::string& MadeFile(const Printer& printer) { return printer.made_file; }

// Finds the last line of the command's error output that is not blank: "busy\r\n\n" gives "busy",
// as the empty lines after it change nothing. Tabs become spaces and other control bytes are
// dropped.
std::string CommandMessage(const Printer& printer) {
  std::string last;
  std::string line;
  auto end_line = [&] {
    if (std::string text = TrimBlanks(line); !text.empty()) last = std::move(text);
    line.clear();
  };
  for (unsigned char byte : printer.command.error_tail) {
    if (byte == '\n' || byte == '\r') {
      end_line();
    } else if (byte == '\t') {
      line += ' ';
    } else if (byte >= 32 && byte != 127) {
      line += static_cast<char>(byte);
    }
  }
  // Takes in a last line that has no line end.
  end_line();
  return last;
}

const std::string& CommandFailure(const Printer& printer) { return printer.command.failure; }

}  // namespace tally
