// Any bytes in TLYPAD3.SED: a record read from them and written again gives
// the file back byte for byte, and bytes that hold no record are never read
// as one; a record taken from the input reads back as written.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console/files/files.hpp"
#include "fuzz_folder.hpp"
#include "program/seed_record.hpp"

namespace {

using tally::fuzzing::Fail;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tally::Files files;
  static const std::string kPath = [] {
    files.drives.current_dir = tally::fuzzing::FuzzFolder().string();
    return files.drives.current_dir + "/" + std::string(tally::kSeedRecordName);
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(kPath, std::ios::binary | std::ios::trunc) << bytes;

  const std::optional<tally::SeedRecord> read = tally::ReadSeedRecord(files);
  if (read) {
    if (!tally::WriteSeedRecord(files, *read) || FileBytes(kPath) != bytes) Fail();
    // Written over a longer file, the record is all the file holds.
    std::ofstream(kPath, std::ios::binary | std::ios::trunc) << bytes << bytes;
    if (!tally::WriteSeedRecord(files, *read) || FileBytes(kPath) != bytes) Fail();
  }
  // The input's first bytes as a record, the reseed value and then the 256
  // start bits: written, it reads back the same.
  constexpr std::size_t kRecordBytes = 2 + 256 / 8;
  if (size >= kRecordBytes) {
    tally::SeedRecord record{static_cast<std::uint16_t>(data[0] << 8 | data[1]), {}};
    for (std::size_t bit = 0; bit < record.starts.size(); ++bit) {
      record.starts[bit] = ((data[2 + bit / 8] >> (bit % 8)) & 1) != 0;
    }
    if (!tally::WriteSeedRecord(files, record) || tally::ReadSeedRecord(files) != record) Fail();
  }
  return 0;
}
