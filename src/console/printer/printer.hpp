// The line printer: a byte stream that goes, one print job at a time, to a
// PDF file, a device or file, or a command, as TALLYPAD_PRINTER says:
//
//   unset or empty   a PDF per job in the current directory, named
//                    TALLYPAD-yyyy-mm-dd-hhmmss.pdf from the job's start (-2, -3 ...
//                    when that name is taken)
//   pdf:DIR          the same PDF in folder DIR
//   pdf:|COMMAND     the PDF on the standard input of COMMAND (run by /bin/sh -c)
//   |COMMAND         the raw bytes of each job on the standard input of COMMAND
//   PATH             the raw bytes written to a device (/dev/usb/lp0), or
//                    appended to a file
//
// Every operation returns Condition::kNone, or the failure the error boxes take:
// 25 printer fault, 27 out of paper, 68 device unavailable. A piece that
// failed was not taken, so sending the same piece again is the retry. Where
// a system call failed on a device, a file or a PDF folder, last_failure
// holds its path and errno until the next operation starts.
//
// A device or command gets a job's bytes a line at a time: a piece's bytes
// are written at the latest with the next line end (or form feed), when 4 KB
// are waiting, or at EndJob, and a failure is told by the piece whose write
// failed. A job begun in bulk (JobPace::kInBulk), one with no prompt while it
// runs, gets them when 64 KB are waiting, or at EndJob. The first piece of a
// job, and every piece after a failure until one goes through, are written
// at once.
//
// Jobs: BeginJob opens the device; a write outside a job opens one the same
// way. EndJob closes the device, or waits for the command, or makes the PDF;
// nothing reaches a PDF or a command's end before it. A PDF job that failed
// to end keeps its text, and a device job the bytes it could not write, so
// that EndJob can be tried again; any other operation drops them; a command
// job is over once EndJob returns, whatever it returns. A PDF job with nothing
// visible in it makes no file. CloseJob ends a job without finishing it; a
// printer that goes, or is replaced, with a job still open waits for nothing:
// its device closes and its command is ended at once.
//
// Commands: the output goes to /dev/null and the standard error to us (the
// last few KB are kept, CommandMessage), as either would land on the text
// screen. A job has failed when its command did not exit 0, or exited leaving
// part of the job unread, whatever its status. The time limit command_wait_ms
// covers the whole job: a command that takes no byte for that long while a
// write waits, or has not finished that long after its input ended, is ended
// (and whatever it started) and counts as a fault, so a hanging command never
// holds the program, nor the terminal at the program's end. A write that
// fails because the command stopped taking bytes tells the job's failure; the
// EndJob after it only ends the job. An ending signal that wake reports ends
// the command at once and throws EndSignal out of the write or EndJob; a
// write to a device or file throws it too, before a piece or from a write
// that the signal cut short, as a stalled printer may block it for good.
//
// Titles: BeginJob may name its job. The title is the PDF's Title, and a
// command finds it in TALLYPAD_JOB_TITLE (UTF-8, control bytes as "?"); a
// command that is lp alone, with no title of its own, is given it with -t,
// so that a queue lists the job by name. The title never becomes shell text.
//
// A PDF's paper is the one TALLYPAD_PAPER names, else the system's (libpaper:
// PAPERSIZE, then /etc/papersize), else Letter; any paper the 66 x 80 grid
// fits on with its margins (paper.hpp). A PDF printer whose paper is refused
// prints nothing: its jobs fail as device unavailable, and PaperRefusal says
// why, so that callers refuse before a job starts.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/conditions.hpp"
#include "console/printer/pdf_page.hpp"
#include "console/system_failure.hpp"

namespace tally {

// Makes printer operations fail on purpose, to exercise the error boxes.
// Counting starts when the fault is added: operations nth to nth + times - 1
// return condition without doing anything, so a retry can be made to fail
// again. Every operation below counts, whatever its outcome.
struct PrinterFault {
  int nth = 1;
  Condition condition = Condition::kPrinterFault;
  int times = 1;
  int seen = 0;  // operations so far
};

enum class PrinterTarget { kPdfFolder, kPdfCommand, kRawPath, kRawCommand, kUnusable };

struct PrinterLink;  // the open device or running command of a job

inline constexpr int kPrintCommandLimitMs = 10000;
// Where a print command finds the title of its job.
inline constexpr char kJobTitleVariable[] = "TALLYPAD_JOB_TITLE";
// How much of a command's standard error is kept: the end of it.
inline constexpr std::size_t kCommandErrorKeep = 4096;

// Lets a wait for a print command end as soon as the program is told to end:
// fd becomes readable when a signal may have come, and ending_signal gives
// the one that ends the program, or 0. Unset, a wait runs to its time limit.
struct PrinterWake {
  int fd = -1;
  int (*ending_signal)() = nullptr;
};

// What the print command of the last job left to say; cleared as a job starts.
// How soon a device or command gets the bytes of a job (see above).
enum class JobPace : unsigned char { kLineByLine, kInBulk };

struct CommandReport {
  std::string error_tail;  // the end of its standard error
  std::string failure;     // how it failed, when the failure number says too little
};

struct Printer {
  Printer();
  Printer(Printer&&) noexcept;
  Printer& operator=(Printer&&) noexcept;
  ~Printer();  // closes the device, or ends the command at once (CloseJob waits for it)

  PrinterTarget target = PrinterTarget::kUnusable;
  std::string where;  // folder, path or command
  PaperSize paper = LetterPaper();
  std::string refused_paper;  // the paper name that was asked for and refused
  // Where a paper named in a file was named ("/h/.config/tallypad/tallypad.conf:3"),
  // for its refusal to say; empty for any other paper.
  std::string paper_origin;
  Clock* clock = nullptr;
  std::vector<PrinterFault> faults;
  int command_wait_ms = kPrintCommandLimitMs;
  PrinterWake wake;

  // The job's pace, from its start.
  JobPace pace = JobPace::kLineByLine;
  bool in_job = false;
  bool end_failed = false;  // a PDF or device job waiting for EndJob to be tried again
  int column = 1;           // where the next printable byte lands
  std::string job_name;     // the PDF's name before any -2: from the job's start
  // The next PDF job's name in place of one from its start; cleared as that
  // job begins. A class's answer sheets go by their worksheets' name this way.
  std::string next_job_name;
  std::string job_title;              // as BeginJob was given it; empty for none
  ClockReading job_start;             // a PDF job's: its name and its dates
  std::string job_bytes;              // a PDF job's stream so far
  std::vector<MarginNote> job_notes;  // and its labels
  std::unique_ptr<PrinterLink> link;
  std::string made_file;  // the PDF file the last EndJob made, if any
  CommandReport command;
  // The device, file or PDF folder ("pdf:DIR", the folder made absolute) that
  // the last operation failed on, and the system's reason.
  SystemFailure last_failure;
};

// setting as in TALLYPAD_PRINTER; paper a paper's name, empty for Letter. The
// clock names PDF files and must outlive the printer.
Printer MakePrinter(std::string_view setting, std::string_view paper, Clock& clock);
// The paper a PDF is made on: own (a setting) unless it is empty, else the
// system's, else "" for Letter.
std::string PaperName(std::string_view own);

// For a PDF printer whose paper was refused, one line that names the value and
// the papers accepted, after the paper's origin when it has one (only its
// file's name when max_length is given), in at most max_length characters (the
// list is cut short, then the value); nothing for a printer that can print.
std::optional<std::string> PaperRefusal(const Printer& printer,
                                        std::size_t max_length = std::string::npos);

// title names the job (see Titles above); a job that a write opened has none,
// and goes line by line.
[[nodiscard]] Condition BeginJob(Printer& printer, std::string_view title = {},
                                 JobPace pace = JobPace::kLineByLine);
// With no job open: kNone at once, before anything else (an injected fault too).
[[nodiscard]] Condition EndJob(Printer& printer);
// Ends the job that is open, if any, without finishing it: a PDF's text goes,
// a device is closed, and a command's input is ended and the command waited
// for within its time limit (and ended past it), an ending signal or not.
// What the job's command said, its failure and MadeFile stay to be read.
void CloseJob(Printer& printer);
// Bytes 0-255 as they are; the line stays open.
[[nodiscard]] Condition PrinterWrite(Printer& printer, std::string_view bytes);
// Carriage return and line feed.
[[nodiscard]] Condition PrinterEndLine(Printer& printer);
// Blanks up to column; past it, the line is ended first and blanks go up to
// column on the next line.
[[nodiscard]] Condition PrinterTab(Printer& printer, int column);
// Labels in a PDF's margin (pdf_page.hpp), at the place the job has reached: a
// line label beside the line the head is on, a column head above the grid of
// the sheet it is on and of later sheets (heads given one after another make
// one set). A raw target has no margin: 68, and nothing is done.
[[nodiscard]] Condition PrinterLineLabel(Printer& printer, std::string_view text);
[[nodiscard]] Condition PrinterColumnHead(Printer& printer, double column, std::string_view text);
// 1-based; counts the printable bytes since the last carriage return, line
// feed or form feed. A PDF job starts at column 1, as its sheet does.
int PrinterColumn(const Printer& printer);
// True for a raw target (a path or a |command), which takes control codes
// as they are; a PDF would print them as stray text.
bool IsRawPrinter(const Printer& printer);
// The path of the PDF file that the last EndJob made; empty when it made
// none (a raw target, a command, a job with nothing visible, a failure).
const std::string& MadeFile(const Printer& printer);
// The last line with text of what the last job's command wrote to its
// standard error, without control characters; empty when there is none.
std::string CommandMessage(const Printer& printer);
// How the last job's command failed, in words, where its failure number says
// too little ("the print command took 100 of 12635 bytes"); else empty.
const std::string& CommandFailure(const Printer& printer);

}  // namespace tally
