#include "program/saved_records.hpp"

#include <string_view>

#include "formats/format_file.hpp"

namespace tally {
namespace {

struct ConditionText {
  int condition;
  std::string_view words;
};
constexpr ConditionText kConditionTexts[] = {
    {kPrinterFault, "printer fault"},
    {kPrinterOutOfPaper, "out of paper"},
    {kDeviceUnavailable, "device unavailable"},
    {kFileNotFound, "file not found"},
    {kFileAlreadyOpen, "file already open"},
    {kDeviceIoError, "device I/O error"},
    {kDiskFull, "disk full"},
    // The program opens only plain names: 64 means no regular file stands there.
    {kBadFileName, "not a regular file"},
    {kTooManyFiles, "too many files"},
    {kDiskWriteProtected, "permission denied"},
    {kDiskNotReady, "disk not ready"},
    {kPathAccessError, "path/file access error"},
    {kPathNotFound, "path not found"},
};

// Closes the file after a pass over it: the failure that came first is the
// one told, with what the system said of it.
int CloseAfter(Files& files, int condition) {
  const SystemFailure failure = files.last_failure;
  const int closed = CloseAll(files);
  if (condition == 0) return closed;
  files.last_failure = failure;
  return condition;
}

}  // namespace

int VisitSavedRecords(Files& files, const std::function<bool(const WorksheetFormat&)>& visit) {
  int condition = OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
  if (condition == kFileNotFound) return 0;
  WorksheetFormat record;
  while (condition == 0) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == kInputPastEnd) {
      condition = 0;
      break;
    }
    if (condition == 0 && !visit(record)) break;
  }
  return CloseAfter(files, condition);
}

int VisitSavedRecordsTwice(Files& files, const std::function<void(const WorksheetFormat&)>& first,
                           const std::function<void(const WorksheetFormat&)>& second) {
  int condition = OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
  if (condition == kFileNotFound) return 0;
  WorksheetFormat record;
  long records = 0;
  while (condition == 0) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == kInputPastEnd) {
      condition = 0;
      break;
    }
    if (condition == 0) {
      first(record);
      ++records;
    }
  }
  if (condition == 0) condition = SeekFile(files, kMainChannel, 1);
  for (long read = 0; condition == 0 && read < records; ++read) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == 0) second(record);
  }
  if (condition == kInputPastEnd) condition = 0;  // the file was cut short in between
  return CloseAfter(files, condition);
}

std::string ConditionWords(int condition) {
  for (const ConditionText& text : kConditionTexts) {
    if (text.condition == condition) return std::string(text.words);
  }
  return "error " + std::to_string(condition);
}

std::string FailureReason(int condition, const SystemFailure& failure) {
  if (failure.error == 0) return ConditionWords(condition);
  const std::string words = FailureWords(failure);
  return condition == kPrinterOutOfPaper ? ConditionWords(condition) + ": " + words : words;
}

}  // namespace tally
