// The printer's own parts, shared between its files and used by no other code:
// the link of a raw or command job (the open device or running command,
// command_link.cpp and raw_link.cpp) and the PDF output (pdf_output.cpp).
// printer.cpp keeps the job state and the public operations of printer.hpp.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"

namespace tally {

struct PrinterLink {
  int fd = -1;  // the device, or our end of the command's input
  // Bytes of pieces already taken that have not been written yet. They go at
  // a line end, when they are many, and at the job's end: a write per line,
  // not per piece.
  std::string pending;
  // A piece whose write failed, and how many of its bytes still stand at the
  // end of pending: sending the same piece again sends only those, so nothing
  // prints twice; any other piece drops them.
  bool failed = false;
  int failed_error = 0;  // the errno of the write that failed
  std::string failed_piece;
  size_t failed_tail = 0;
  // Until a write has gone through, and again after one failed, each piece
  // is written at once: a printer that is off is found at the first piece,
  // and a retry learns at once whether it went.
  bool proven = false;
  // A FIFO whose reader went away raises SIGPIPE: it is held back for the
  // whole job, and one that our writes raised is taken when the link goes.
  bool holds_sigpipe = false;
  bool sigpipe_was_pending = false;
  bool met_broken_pipe = false;
  sigset_t mask_before{};

  // A command's. Keeping a read end of its input ourselves means a write never
  // meets a closed pipe, and what the command left unread can be counted once
  // it has exited, however early that was.
  bool command = false;
  pid_t child = -1;     // until it has been waited for; then its status is kept
  int status = 0;       // wait status
  int input_copy = -1;  // our read end of its input
  int error_fd = -1;    // its standard error
  int exit_fd = -1;     // readable once it has exited; -1 where the system has none
  int wait_limit_ms = kPrintCommandLimitMs;
  size_t offered = 0;         // bytes of the job put into its input
  bool ended_by_us = false;   // ended for its time limit or an ending signal
  bool failure_told = false;  // a write already failed because it stopped taking bytes

  ~PrinterLink();  // never waits: a command still running is ended (CloseLink waits)
};

// Running a print command (command_link.cpp).

// The ending signal that wake reports, or 0.
int EndingSignal(const PrinterWake& wake);
// An ending signal stops the job where it stands: the command is ended, and
// the stack unwinds as it does from a key wait.
void EndIfTold(PrinterLink& link, const PrinterWake& wake);
// Puts bytes into the command's input as it takes them. A command that takes
// no byte for its time limit is ended; one that exits first has failed, as
// the rest of its job would never be read. Either is told once, here.
size_t WriteToCommand(PrinterLink& link, std::string_view bytes, const PrinterWake& wake,
                      CommandReport& report, int& error);
// The command's output goes to /dev/null and its standard error to us: both
// would land on the text screen. It runs in a process group of its own, so
// that ending it ends whatever it started too, and keys such as Ctrl+C reach
// only us.
Condition StartCommand(const std::string& command, std::string_view title, int wait_limit_ms,
                       std::unique_ptr<PrinterLink>& link);
// Ends the command's input and waits for it, within its time limit. It has
// failed when it did not exit 0, or left part of its job unread, unless a
// write already said so.
Condition FinishCommand(PrinterLink& link, const PrinterWake& wake, CommandReport& report);
// Closes the device, or ends the command's input and waits for the command
// within its time limit, ending it past that; an ending signal does not cut
// the wait short, and how the command ended is not asked.
void CloseLink(PrinterLink& link);

// The raw device or file, and the bytes of a raw job on their way (raw_link.cpp).

Condition WriteCondition(int error);
// Writes all of bytes. Returns how many went out; error is 0 when that is
// all of them, and EINTR when an ending signal cut short a write that blocked
// (a device, a FIFO nobody reads).
size_t WriteAll(int fd, std::string_view bytes, int& error, const PrinterWake& wake = {});
// Takes the SIGPIPE our writes raised, not one that was already waiting, and
// puts the mask back.
void ReleaseSigpipe(PrinterLink& link);
// kNone, or the failure with the errno in error.
Condition OpenRawPath(const std::string& path, std::unique_ptr<PrinterLink>& link, int& error);
// Writes what is pending; on a failure keeps what was not taken, and notes
// how much of it is the current piece's (its last piece_tail bytes).
Condition FlushPending(PrinterLink& link, std::string_view piece, size_t piece_tail,
                       const PrinterWake& wake, CommandReport& report);
// A piece that failed and is not being sent again is dropped: what it had
// not written goes, what earlier pieces had not stays.
void DropFailedPiece(PrinterLink& link);
Condition WriteToLink(PrinterLink& link, std::string_view bytes, JobPace pace,
                      const PrinterWake& wake, CommandReport& report);

// The PDF output (pdf_output.cpp).

// TALLYPAD-yyyy-mm-dd-hhmmss, from the clock's mm-dd-yyyy and hh:mm:ss.
std::string JobName(const ClockReading& start);
// 0 for a folder; else the errno of looking at it, or ENOTDIR.
int FolderError(const std::string& path);
// Claims the first free name with O_EXCL, so an existing file is never
// replaced. On a failure, error holds the errno.
Condition SavePdf(const std::string& folder, const std::string& name, std::string_view pdf,
                  std::string& saved, int& error);
Condition PipePdf(Printer& printer, std::string_view pdf);

}  // namespace tally
