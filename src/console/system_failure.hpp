// What a failed system call was given and what it answered, kept beside the
// failure number that an operation of the files or the printer returns, so
// that a message can name the path and the system's reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tally {

// error is the errno; 0 when nothing failed, or when the operation failed for
// a reason of the program's own (a full channel, an injected fault) that no
// system call gave. path is what the call was given, or for a PDF folder the
// printer's setting for it ("pdf:/srv/sheets").
struct SystemFailure {
  std::string path;
  int error = 0;
  // Where the path was named, when a settings file named it ("FILE:LINE").
  std::string named_at{};

  bool operator==(const SystemFailure&) const = default;
};

// The current folder's absolute path; empty, with errno set, when it cannot
// be told (it was removed, or is too deep to name).
std::string CurrentFolder();

// A relative path taken from the current folder, so that a message says where
// whatever folder the program was started in; an absolute one as it is.
std::string AbsolutePath(std::string_view path);

// The failure of a call that was given path, with its errno, the path made
// absolute as above.
SystemFailure FailureAt(std::string_view path, int error);

// "PATH: reason", the reason in the system's words (strerror) and the path's
// control bytes as "?", after "FILE:LINE: " where a settings file named it. Longer than max_length,
// the path gives way from its front ("...") so that the reason stays whole. Empty when nothing
// failed.
std::string FailureWords(const SystemFailure& failure, std::size_t max_length = std::string::npos);

}  // namespace tally
