// The numbered failures of printer and file operations, as the error boxes
// know them.
#pragma once

namespace tally {

// Printer.
inline constexpr int kPrinterFault = 25;
inline constexpr int kPrinterOutOfPaper = 27;

// Files and devices.
inline constexpr int kBadFileNumber = 52;  // channel not 1 or 2, or not open
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;        // e.g. a read on a writing channel
inline constexpr int kFileAlreadyOpen = 55;    // open on the other channel, under any name
inline constexpr int kDeviceIoError = 57;      // any failure without a closer number
inline constexpr int kFileAlreadyExists = 58;  // rename onto an existing name
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;  // a position below 1
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kDiskWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathAccessError = 75;
inline constexpr int kPathNotFound = 76;

}  // namespace tally
