// A class list: the file --class names, one pupil's name a line, so that one
// run prints every pupil their own sheet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tally {

// More pupils than any class has; a longer list is a mistaken file.
inline constexpr std::size_t kMostPupils = 500;
// Characters of a name that are kept; a longer line is one name, cut.
inline constexpr std::size_t kLongestPupilName = 60;

struct ClassListFault {
  bool misuse = false;  // the list is the caller's to mend (no names, too many)
  std::string why;      // one line, naming the file
};

// The names, in the file's order: UTF-8 with a byte-order mark allowed, CR LF
// or LF line ends, blanks and tabs around a name trimmed, empty lines
// skipped. A byte that is not UTF-8 and a control character (C1 included)
// become "?". The file must be a regular file (a link to one is followed; a
// FIFO, a device or a folder is refused without being waited on), and is read
// a piece at a time, so that a huge one is never held whole.
std::variant<std::vector<std::string>, ClassListFault> ReadClassList(const std::string& path);

// A line of a class list, without its line end (LF, or CR LF), as the name
// it gives: blanks and tabs around it trimmed, cut to kLongestPupilName
// characters; empty for a line of blanks.
std::string PupilName(std::string_view line);

}  // namespace tally
