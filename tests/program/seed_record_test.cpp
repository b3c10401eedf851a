/*
 * Checks that a seed record comes back unchanged from its file and that text of another form gives
 * no record. The fixture makes a temporary folder and sets it as the current folder of the drives,
 * so WriteSeedRecord and ReadSeedRecord work on the very file that Path and Contents reach
 * directly.
 */
#include "program/seed_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;

std::bitset<256> Bits(std::initializer_list<std::size_t> set) {
  std::bitset<256> bits;
  for (std::size_t bit : set) bits.set(bit);
  return bits;
}

struct RecordCase {
  const char* name;
  SeedRecord record;
  std::string text;
};

// GoogleTest finds this by its name and shows a failing case by the text it writes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class SeedRecordTest : public ::testing::TestWithParam<RecordCase> {
 protected:
  SeedRecordTest() { files.drives.current_dir = root.path().string(); }
  fs::path Path() const { return root.path() / "TLYPAD3.SED"; }
  std::string Contents() const {
    // Binary mode keeps the line end as it was written, so the comparison is byte for byte.
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::TempDir root{"tally-seed"};
  Files files;
};

// Written as its text, over a longer record too, and read back the same.
TEST_P(SeedRecordTest, IsWrittenAsItsTextAndReadBack) {
  // A record is 5 + 1 + 64 + 1 = 71 bytes, so a write that did not cut the file would leave nines
  // after it.
  std::ofstream(Path(), std::ios::binary) << std::string(200, '9');
  ASSERT_TRUE(WriteSeedRecord(files, GetParam().record));
  EXPECT_EQ(Contents(), GetParam().text);
  EXPECT_EQ(ReadSeedRecord(files), GetParam().record);
}

const std::string kNoStarts(64, '0');

// Each hex digit holds four starts, the lowest bit first: bits 0, 1 and 2 make a first digit 7,
// bits 3 and 4 make "81", and bit 255 makes the last digit 8.
INSTANTIATE_TEST_SUITE_P(
    Records, SeedRecordTest,
    ::testing::Values(
        RecordCase{"Empty", {0, {}}, "00000 " + kNoStarts + "\n"},
        RecordCase{"FirstStarts", {12345, Bits({0, 1, 2})}, "12345 7" + kNoStarts.substr(1) + "\n"},
        RecordCase{
            "EdgeStarts", {65535, Bits({3, 4, 255})}, "65535 81" + kNoStarts.substr(3) + "8\n"},
        RecordCase{"EveryStart", {7, Bits({}).set()}, "00007 " + std::string(64, 'f') + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Anything else in the file is no record.
TEST_F(SeedRecordTest, WhatIsNotARecordReadsAsNone) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"the short form", "12345 678\n"},
      {"a reseed past 16 bits", "65536 " + kNoStarts + "\n"},
      {"a capital digit", "00001 F" + kNoStarts.substr(1) + "\n"},
      {"no line end", "00001 " + kNoStarts + "x"},
      {"a digit more", "00001 " + kNoStarts + "0\n"},
      {"no blank", "00001x" + kNoStarts + "\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_FALSE(ReadSeedRecord(files).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace tally
