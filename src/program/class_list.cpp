#include "program/class_list.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/text/cp437.hpp"
#include "console/text/utf8.hpp"

namespace tally {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Bytes of a line that are looked at; the rest of a longer one is dropped.
constexpr std::size_t kLongestListLine = 4 * kLongestPupilName;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string PupilName(std::string_view line) {
  std::size_t first = 0;
  std::size_t last = line.size();
  while (first < last && IsBlank(line[first])) ++first;
  while (last > first && IsBlank(line[last - 1])) --last;
  line = line.substr(first, last - first);
  std::string name;
  std::size_t characters = 0;
  while (!line.empty() && characters < kLongestPupilName) {
    const Utf8Char c = DecodeUtf8(line);
    std::size_t taken = c.length;
    if (c.status != Utf8Status::kComplete) {
      // An invalid byte, or a character cut off by the line's end.
      name += '?';
      taken = c.status == Utf8Status::kIncomplete ? line.size() : c.length;
    } else if (c.code_point < 0x20 || (c.code_point >= 0x7F && c.code_point <= 0x9F)) {
      name += '?';
    } else {
      name.append(line.substr(0, c.length));
    }
    line.remove_prefix(taken);
    ++characters;
  }
  // A cut may end the name at a blank.
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  return name;
}

std::variant<std::vector<std::string>, ClassListFault> ReadClassList(const std::string& path) {
  const auto fail = [&](const std::string& why) {
    return ClassListFault{false, "cannot read class list " + QuotedWord(path) + ": " + why};
  };
  Descriptor file;
  // Without O_NONBLOCK a FIFO would hold the open until someone wrote to it.
  file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");

  const auto too_many = [&] {
    return ClassListFault{true, "class list " + QuotedWord(path) + " has more than " +
                                    std::to_string(kMostPupils) + " names"};
  };
  std::vector<std::string> names;
  std::string line;
  bool line_cut = false;  // the rest of an overlong line is being dropped
  bool at_start = true;
  const auto end_line = [&] {
    // The CR of a CR LF end; one past the limit was never kept.
    if (!line_cut && line.ends_with('\r')) line.pop_back();
    std::string name = PupilName(line);
    if (!name.empty()) names.push_back(std::move(name));
    line.clear();
    line_cut = false;
  };
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (at_start) {
      // A mark split over two reads cannot happen: the first read holds it whole.
      if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
      }
      at_start = false;
    }
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      std::string_view piece = bytes.substr(0, end);
      // Blanks before a name do not count towards the line's limit.
      while (line.empty() && !piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
      if (!line_cut) {
        line.append(piece.substr(0, kLongestListLine - line.size()));
        line_cut = line.size() == kLongestListLine;
      }
      if (end == std::string_view::npos) break;
      end_line();
      if (names.size() > kMostPupils) return too_many();
      bytes.remove_prefix(end + 1);
    }
  }
  end_line();
  if (names.size() > kMostPupils) return too_many();
  if (names.empty()) {
    return ClassListFault{true, "class list " + QuotedWord(path) + " has no names"};
  }
  return names;
}

}  // namespace tally
