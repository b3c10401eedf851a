// TLYPAD3.SED: the seeds the last --print run drew its first page from, kept
// beside the data file so that the next run can tell whether the clock has
// moved on since. It is read and written under the data file's lock
// (TLYPAD3.LCK), so that two runs at once take turns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/files/files.hpp"

namespace tally {

inline constexpr std::string_view kSeedRecordName = "TLYPAD3.SED";

struct SeedRecord {
  std::uint16_t reseed = 0;  // page 1's reseed value
  std::uint8_t start = 0;    // bits 0-7 of the generator's state at the start
  bool operator==(const SeedRecord&) const = default;
};

// The record beside the data file; nothing when it is missing, is not a
// regular file (a link is not followed, a FIFO not waited on), or does not
// hold a record.
std::optional<SeedRecord> ReadSeedRecord(const Files& files);

// Writes the record in place, creating the file when it is missing; a link,
// a FIFO or a device standing there is left alone. True when it was written.
bool WriteSeedRecord(const Files& files, const SeedRecord& record);

}  // namespace tally
