/*
 * Delivers a finished PDF, either as a new file in a folder or through a pipe to a command.
 * StartJob uses FolderError and JobName before the text is gathered; EndJob hands the rendered
 * bytes to SavePdf or PipePdf.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/printer/printer_link.hpp"

namespace tally {

using enum Condition;

// "03-09-2024" and "14:05:07" give "TALLYPAD-2024-03-09-140507", so names sort by time.
std::string JobName(const ClockReading& start) {
  const std::string& date = start.date_text;
  const std::string& time = start.time_text;
  if (date.size() != 10 || time.size() != 8) return "TALLYPAD";
  return "TALLYPAD-" + date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "-" +
         time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
}

int FolderError(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

Condition SavePdf(const std::string& folder, const std::string& name, std::string_view pdf,
                  std::string& saved, int& error) {
  const std::string prefix = folder.ends_with('/') ? folder + name : folder + "/" + name;
  std::string path;
  int fd = -1;
  // O_EXCL refuses a name already taken, so no earlier file is overwritten: X.pdf is tried first,
  // then X-2.pdf, X-3.pdf. An error other than EEXIST ends the search.
  for (int n = 1; fd < 0; ++n) {
    path = prefix + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      error = errno;
      return error == ENOENT || error == ENOTDIR ? kDeviceUnavailable : kPrinterFault;
    }
  }
  error = 0;
  WriteAll(fd, pdf, error);
  // close can report a write error held back until now; the first error is the one kept.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(path.c_str());  // a retry writes it whole
    return kPrinterFault;
  }
  saved = path;
  return kNone;
}

Condition PipePdf(Printer& printer, std::string_view pdf) {
  printer.command = {};  // each try tells its own story
  std::unique_ptr<PrinterLink> link;
  if (const Condition condition =
          StartCommand(printer.where, printer.job_title, printer.command_wait_ms, link);
      condition != kNone) {
    return condition;
  }
  int error = 0;
  // The command is finished even after a failed write, but the write error then decides the
  // result.
  WriteToCommand(*link, pdf, printer.wake, printer.command, error);
  Condition condition = FinishCommand(*link, printer.wake, printer.command);
  return error != 0 ? kPrinterFault : condition;
}

}  // namespace tally
