/*
 * Keeps one fixed-length text record in a small file, read and overwritten at offset 0. Both
 * directions open it through OpenRecord. Neither takes a lock: ClaimFreshSeeds takes it before the
 * read and holds it past the write.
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

// "RRRRR SSS\n": every record the same length, so one written over another
// leaves nothing of it behind.
constexpr std::size_t kRecordLength = 10;

// The file opened without following a link or waiting on a FIFO; -1 unless
// it is a regular file.
int OpenRecord(const Files& files, int flags) {
  std::string path;
  if (ResolveFileName(files.drives, kSeedRecordName, path) != 0) return -1;
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  // Checks the open descriptor, not the path, so the file tested is the file used.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The digits must fill the whole text: "00042" gives 42, while "42 " or a value above most gives
// nothing.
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
  // The spare byte exposes a longer file: it reads as 11 bytes and is refused.
  char bytes[kRecordLength + 1];
  const ssize_t n = pread(fd, bytes, sizeof bytes, 0);
  close(fd);
  if (n != static_cast<ssize_t>(kRecordLength)) return std::nullopt;
  const std::string_view text(bytes, kRecordLength);
  if (text[5] != ' ' || text[9] != '\n') return std::nullopt;
  const auto reseed = Number(text.substr(0, 5), 0xFFFF);
  const auto start = Number(text.substr(6, 3), 0xFF);
  if (!reseed || !start) return std::nullopt;
  return SeedRecord{static_cast<std::uint16_t>(*reseed), static_cast<std::uint8_t>(*start)};
}

bool WriteSeedRecord(const Files& files, const SeedRecord& record) {
  const int fd = OpenRecord(files, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  char bytes[kRecordLength + 1];
  // Reseed 42 with start 7 becomes "00042 007\n", 10 characters plus the terminating null.
  std::snprintf(bytes, sizeof bytes, "%05u %03u\n", static_cast<unsigned>(record.reseed),
                static_cast<unsigned>(record.start));
  // Truncating drops any tail of a longer file, which ReadSeedRecord would refuse.
  bool written = pwrite(fd, bytes, kRecordLength, 0) == static_cast<ssize_t>(kRecordLength) &&
                 ftruncate(fd, kRecordLength) == 0;
  // Close can report a late write error, so it counts as a failure too.
  if (close(fd) != 0) written = false;
  return written;
}

}  // namespace tally
