#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/printer/printer_link.hpp"

namespace tally {

using enum Condition;

namespace {

Condition OpenCondition(int error) {
  // The parallel-port driver reports the printer's state when it is opened.
  if (error == ENOSPC) return kPrinterOutOfPaper;
  if (error == EIO) return kPrinterFault;
  return kDeviceUnavailable;
}

}  // namespace

Condition WriteCondition(int error) { return error == ENOSPC ? kPrinterOutOfPaper : kPrinterFault; }

size_t WriteAll(int fd, std::string_view bytes, int& error, const PrinterWake& wake) {
  size_t done = 0;
  error = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    const int write_error = n < 0 ? errno : 0;
    if (n > 0) done += static_cast<size_t>(n);
    // A signal that cut a write short after some bytes shows only as a short
    // count, and the next write would block again.
    const bool cut_short = write_error == EINTR || (n > 0 && done < bytes.size());
    if (cut_short && EndingSignal(wake) != 0) {
      error = EINTR;
      break;
    }
    if (n > 0 || write_error == EINTR) continue;
    error = n < 0 ? write_error : EIO;
    break;
  }
  return done;
}

namespace {

void HoldBackSigpipe(PrinterLink& link) {
  sigset_t sigpipe, pending;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &sigpipe, &link.mask_before);
  sigpending(&pending);
  link.sigpipe_was_pending = sigismember(&pending, SIGPIPE);
  link.holds_sigpipe = true;
}

}  // namespace

void ReleaseSigpipe(PrinterLink& link) {
  if (!link.holds_sigpipe) return;
  link.holds_sigpipe = false;
  if (link.met_broken_pipe && !link.sigpipe_was_pending) {
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    timespec no_wait{};
    while (sigtimedwait(&sigpipe, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &link.mask_before, nullptr);
}

Condition OpenRawPath(const std::string& path, std::unique_ptr<PrinterLink>& link, int& error) {
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  error = exists ? 0 : errno;
  if (exists && S_ISCHR(st.st_mode)) {
    // a device: written as it is
  } else if (exists && S_ISFIFO(st.st_mode)) {
    flags |= O_NONBLOCK;  // no reader: ENXIO at once instead of hanging the screen
  } else if (!exists && path.starts_with("/dev/")) {
    return kDeviceUnavailable;  // a printer that is not plugged in; make no file for it
  } else {
    flags |= O_APPEND | O_CREAT;
  }
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return OpenCondition(error);
  }
  error = 0;
  if (flags & O_NONBLOCK) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  link = std::make_unique<PrinterLink>();
  link->fd = fd;
  // What was opened, whatever stood there when it was looked at: only a pipe
  // or a socket can raise SIGPIPE.
  if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    HoldBackSigpipe(*link);
  }
  return kNone;
}

namespace {

// Beyond this many bytes waiting, they go without waiting for a line end; in
// a job in bulk, only beyond the larger count.
constexpr size_t kPendingLimit = 4096;
constexpr size_t kBulkPendingLimit = 64 * 1024;

}  // namespace

Condition FlushPending(PrinterLink& link, std::string_view piece, size_t piece_tail,
                       const PrinterWake& wake, CommandReport& report) {
  if (link.pending.empty()) return kNone;
  int error = 0;
  const size_t done = link.command ? WriteToCommand(link, link.pending, wake, report, error)
                                   : WriteAll(link.fd, link.pending, error, wake);
  link.pending.erase(0, done);
  if (error == EINTR) EndIfTold(link, wake);
  if (error == 0) {
    link.proven = true;
    return kNone;
  }
  if (error == EPIPE) link.met_broken_pipe = true;
  link.proven = false;
  link.failed = true;
  link.failed_error = error;
  link.failed_piece = piece;
  link.failed_tail = std::min(piece_tail, link.pending.size());
  return WriteCondition(error);
}

void DropFailedPiece(PrinterLink& link) {
  if (!link.failed) return;
  link.pending.resize(link.pending.size() - link.failed_tail);
  link.failed = false;
  link.failed_piece.clear();
  link.failed_tail = 0;
}

Condition WriteToLink(PrinterLink& link, std::string_view bytes, JobPace pace,
                      const PrinterWake& wake, CommandReport& report) {
  // A device may block for as long as its printer is stalled: an ending
  // signal stops the job before a piece, and during one.
  if (!link.command) EndIfTold(link, wake);
  size_t tail = bytes.size();
  if (link.failed && bytes == link.failed_piece) {
    tail = link.failed_tail;  // the retry: its rest is still pending
    link.failed = false;
  } else {
    DropFailedPiece(link);
    link.pending.append(bytes);
  }
  if (pace == JobPace::kInBulk) {
    if (link.proven && link.pending.size() < kBulkPendingLimit) return kNone;
    return FlushPending(link, bytes, tail, wake, report);
  }
  const bool line_end = bytes.find_first_of("\n\f") != std::string_view::npos;
  if (link.proven && !line_end && link.pending.size() < kPendingLimit) return kNone;
  return FlushPending(link, bytes, tail, wake, report);
}

}  // namespace tally
