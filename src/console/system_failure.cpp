/*
 * Turns a failed system call's path and errno into one line of text, with the path made absolute
 * when the failure is recorded and shortened from its front only when the words are made.
 */
#include "console/system_failure.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/text/cp437.hpp"

namespace tally {

std::string CurrentFolder() {
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    // Only ERANGE means the buffer was too small; any other error gives "", which AbsolutePath
    // takes as no folder.
    if (errno != ERANGE) return "";
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Works on the text alone, so the path need not exist and ".." stays: in /srv, "./a/../b" gives
// "/srv/a/../b".
std::string AbsolutePath(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  const std::string folder = CurrentFolder();
  if (folder.empty()) return std::string(path);  // the folder has gone: as it was given
  while (path.starts_with("./")) path.remove_prefix(2);
  if (path.empty() || path == ".") return folder;
  return folder + (folder.ends_with('/') ? "" : "/") + std::string(path);
}

SystemFailure FailureAt(std::string_view path, int error) { return {AbsolutePath(path), error}; }

std::string FailureWords(const SystemFailure& failure, std::size_t max_length) {
  if (failure.error == 0) return "";
  const std::string lead =
      failure.named_at.empty() ? "" : MaskControlBytes(failure.named_at) + ": ";
  const std::string reason = std::string(": ") + std::strerror(failure.error);
  const std::size_t fixed = lead.size() + reason.size();
  std::string path = MaskControlBytes(failure.path);
  if (max_length != std::string::npos && path.size() + fixed > max_length) {
    constexpr std::string_view kCut = "...";
    // With max_length 40, no lead and a 27-byte reason, room is 10: a 22-byte path keeps its last
    // 10 bytes after the dots.
    const std::size_t room =
        max_length > fixed + kCut.size() ? max_length - fixed - kCut.size() : 0;
    std::size_t from = path.size() - std::min(room, path.size());
    // A character is kept whole or not at all.
    while (from < path.size() && IsUtf8Continuation(path[from])) ++from;
    path = std::string(kCut) + path.substr(from);
  }
  std::string words = lead + path + reason;
  // Cuts only when lead, dots and reason alone exceed max_length; the reason then loses its end.
  if (max_length != std::string::npos && words.size() > max_length) words.resize(max_length);
  return words;
}

}  // namespace tally
