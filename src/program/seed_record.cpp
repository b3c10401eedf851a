/*
 * Keeps one reseed value and 256 start bits as a single line of text of fixed length. Reading and
 * writing both go through OpenRecord, which hands out a descriptor only for a regular file, and
 * both use the same layout constants, so a change to the layout must be made in both directions.
 * Reading is strict: a wrong length, separator or digit gives nothing rather than part of a
 * record. Neither function takes a lock, so the caller has to hold it across a read and the write
 * that follows.
 */
#include "program/seed_record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace tally {
namespace {

// "RRRRR " and the 256 start bits as 64 hexadecimal digits, bit 0 first in
// the first digit's lowest bit, then "\n": every record the same length, so
// one written over another leaves nothing of it behind.
constexpr std::size_t kReseedDigits = 5;
constexpr std::size_t kStartDigits = 64;
// 5 + 1 + 64 + 1 = 71 bytes.
constexpr std::size_t kRecordLength = kReseedDigits + 1 + kStartDigits + 1;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// The file opened without following a link or waiting on a FIFO; -1 unless
// it is a regular file.
int OpenRecord(const Files& files, int flags) {
  std::string path;
  if (ResolveFileName(files.drives, kSeedRecordName, path) != Condition::kNone) return -1;
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so it holds for the very file that
  // is then read or written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The whole text must be decimal digits: "00042" gives 42, while "42 " and "+42" give nothing, as
// does "70000" when most is 65535.
std::optional<unsigned> Number(std::string_view text, unsigned most) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > most) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SeedRecord> ReadSeedRecord(const Files& files) {
  const int fd = OpenRecord(files, O_RDONLY);
  if (fd < 0) return std::nullopt;
  // One byte more than a record, so that a longer file reads as 72 bytes and is refused instead of
  // passing for a record.
  char bytes[kRecordLength + 1];
  const ssize_t n = pread(fd, bytes, sizeof bytes, 0);
  close(fd);
  if (n != static_cast<ssize_t>(kRecordLength)) return std::nullopt;
  const std::string_view text(bytes, kRecordLength);
  if (text[kReseedDigits] != ' ' || text.back() != '\n') return std::nullopt;
  const auto reseed = Number(text.substr(0, kReseedDigits), 0xFFFF);
  if (!reseed) return std::nullopt;
  SeedRecord record{static_cast<std::uint16_t>(*reseed), {}};
  const std::string_view starts = text.substr(kReseedDigits + 1, kStartDigits);
  for (std::size_t digit = 0; digit < kStartDigits; ++digit) {
    const std::size_t value = kHexDigits.find(starts[digit]);
    if (value == std::string_view::npos) return std::nullopt;
    // Lowest bit first: an "a" (binary 1010) as digit 1 sets bits 5 and 7. WriteSeedRecord packs
    // the bits in the same order.
    for (std::size_t bit = 0; bit < 4; ++bit) record.starts[4 * digit + bit] = (value >> bit) & 1;
  }
  return record;
}

bool WriteSeedRecord(const Files& files, const SeedRecord& record) {
  const int fd = OpenRecord(files, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  char reseed[kReseedDigits + 1];
  std::snprintf(reseed, sizeof reseed, "%05u", static_cast<unsigned>(record.reseed));
  std::string bytes = std::string(reseed) + ' ';
  for (std::size_t digit = 0; digit < kStartDigits; ++digit) {
    std::size_t value = 0;
    for (std::size_t bit = 0; bit < 4; ++bit)
      value |= std::size_t{record.starts[4 * digit + bit]} << bit;
    bytes += kHexDigits[value];
  }
  bytes += '\n';
  // The record goes over the old bytes first, and only then is the file cut to length, which
  // removes the tail of a longer file that ReadSeedRecord would refuse.
  bool written =
      pwrite(fd, bytes.data(), kRecordLength, 0) == static_cast<ssize_t>(kRecordLength) &&
      ftruncate(fd, kRecordLength) == 0;
  // A failed close counts as a failed write, since some file systems report a write error only
  // then.
  if (close(fd) != 0) written = false;
  return written;
}

}  // namespace tally
