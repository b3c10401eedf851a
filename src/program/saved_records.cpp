/*
 * Streams the data file's records through a caller's function, one reused record at a time, and
 * turns failures into words. Once the file has been found, both visits read until the input ends
 * and leave through CloseAfter, which settles which failure is reported. Any condition but kNone
 * stops a pass, and reaching the end of the input counts as success. FailureReason prefers what
 * the system said of a failure and falls back on ConditionWords and its table.
 */
#include "program/saved_records.hpp"

#include <string_view>

#include "formats/format_file.hpp"

namespace tally {

using enum Condition;
namespace {

struct ConditionText {
  Condition condition;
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
Condition CloseAfter(Files& files, Condition condition) {
  // Copied before the close and put back after it, so that a failure while closing cannot replace
  // the reason that belongs to the earlier condition.
  const SystemFailure failure = files.last_failure;
  const Condition closed = CloseAll(files);
  if (condition == kNone) return closed;
  files.last_failure = failure;
  return condition;
}

}  // namespace

Condition VisitSavedRecords(Files& files,
                            const std::function<bool(const WorksheetFormat&)>& visit) {
  Condition condition = OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
  if (condition == kFileNotFound) return kNone;
  WorksheetFormat record;
  while (condition == kNone) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == kInputPastEnd) {
      condition = kNone;
      break;
    }
    // A visit that asks to stop leaves the condition at kNone, so ending early is reported as
    // success.
    if (condition == kNone && !visit(record)) break;
  }
  return CloseAfter(files, condition);
}

Condition VisitSavedRecordsTwice(Files& files,
                                 const std::function<void(const WorksheetFormat&)>& first,
                                 const std::function<void(const WorksheetFormat&)>& second) {
  Condition condition = OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput);
  if (condition == kFileNotFound) return kNone;
  WorksheetFormat record;
  long records = 0;
  while (condition == kNone) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == kInputPastEnd) {
      condition = kNone;
      break;
    }
    if (condition == kNone) {
      first(record);
      ++records;
    }
  }
  if (condition == kNone) condition = SeekFile(files, kMainChannel, 1);
  // The count from the first pass bounds the second, which is what leaves out a record appended in
  // between.
  for (long read = 0; condition == kNone && read < records; ++read) {
    condition = ReadFormatRecord(files, kMainChannel, record);
    if (condition == kNone) second(record);
  }
  // With 10 records counted and 7 left, second gets 7 calls and the visit still succeeds.
  if (condition == kInputPastEnd) condition = kNone;  // the file was cut short in between
  return CloseAfter(files, condition);
}

std::string ConditionWords(Condition condition) {
  for (const ConditionText& text : kConditionTexts) {
    if (text.condition == condition) return std::string(text.words);
  }
  // A condition missing from the table is still told, by its number.
  return "error " + std::to_string(ConditionNumber(condition));
}

std::string FailureReason(Condition condition, const SystemFailure& failure) {
  if (failure.error == 0) return ConditionWords(condition);
  const std::string words = FailureWords(failure);
  return condition == kPrinterOutOfPaper ? ConditionWords(condition) + ": " + words : words;
}

}  // namespace tally
