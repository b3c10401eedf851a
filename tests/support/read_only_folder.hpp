// A folder nobody can write in, root included: a small tmpfs mounted read-only
// over an empty folder, and taken away with the object. Mounting needs the
// right to; where it is refused, mounted() is false and why() says so.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tally::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::create_directory(path_);
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0) {
      mounted_ = true;
    } else {
      why_ = std::string("cannot mount a read-only tmpfs here: ") + std::strerror(errno);
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) umount(path_.c_str());
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace tally::testing
