// TLYPAD3.SED: the tick of the last page a --print run drew and the start
// states of the pages drawn on that tick, kept beside the data file so that
// the next run can begin every page of its own on another state. It is read
// and written under the data file's lock (TLYPAD3.LCK), so that two runs at
// once take turns.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/files/files.hpp"

namespace tally {

inline constexpr std::string_view kSeedRecordName = "TLYPAD3.SED";

struct SeedRecord {
  std::uint16_t reseed = 0;  // the reseed value of the tick
  // Bits 0-7 of the generator's state at the start of each page drawn on
  // it: a page is drawn from these bits and the reseed value alone.
  std::bitset<256> starts;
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
