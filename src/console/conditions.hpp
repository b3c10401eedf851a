// The numbered failures of printer and file operations, as the error boxes
// know them. Every file and printer operation returns one: kNone when it went
// through.
#pragma once

#include <ostream>

namespace tally {

enum class Condition {
  kNone = 0,

  // Printer.
  kPrinterFault = 25,
  kPrinterOutOfPaper = 27,

  // Files and devices.
  kBadFileNumber = 52,  // channel not 1 or 2, or not open
  kFileNotFound = 53,
  kBadFileMode = 54,        // e.g. a read on a writing channel
  kFileAlreadyOpen = 55,    // open on the other channel, under any name
  kDeviceIoError = 57,      // any failure without a closer number
  kFileAlreadyExists = 58,  // rename onto an existing name
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,  // a position below 1
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kDiskWriteProtected = 70,
  kDiskNotReady = 71,
  kRenameAcrossDisks = 74,
  kPathAccessError = 75,
  kPathNotFound = 76,
};

// The number an error box shows for it.
constexpr int ConditionNumber(Condition condition) { return static_cast<int>(condition); }

// A condition as its number, where a failed test shows it.
inline void PrintTo(Condition condition, std::ostream* out) { *out << ConditionNumber(condition); }

}  // namespace tally
