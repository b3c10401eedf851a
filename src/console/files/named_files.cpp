#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "console/files/files.hpp"
#include "console/files/open_channels.hpp"

namespace tally {

using enum Condition;

Condition DeleteFile(Files& files, std::string_view name) {
  if (const Condition fault = Injected(files, FileOp::kDelete); fault != kNone) return fault;
  std::string path;
  if (const Condition condition = ResolveName(files, name, path); condition != kNone)
    return condition;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return SystemFailed(files, path, errno);
  if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  if (unlink(path.c_str()) != 0) return SystemFailed(files, path, errno);
  return kNone;
}

// Both names of a rename resolved, with the file to move there and not open.
static Condition ResolveMove(Files& files, std::string_view from, std::string_view to,
                             std::string& from_path, std::string& to_path) {
  if (const Condition condition = ResolveName(files, from, from_path); condition != kNone)
    return condition;
  if (const Condition condition = ResolveName(files, to, to_path); condition != kNone)
    return condition;
  struct stat st {};
  if (lstat(from_path.c_str(), &st) != 0) return SystemFailed(files, from_path, errno);
  if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  return kNone;
}

Condition RenameFile(Files& files, std::string_view from, std::string_view to) {
  if (const Condition fault = Injected(files, FileOp::kRename); fault != kNone) return fault;
  std::string from_path;
  std::string to_path;
  if (const Condition condition = ResolveMove(files, from, to, from_path, to_path);
      condition != kNone)
    return condition;
  struct stat st {};
  // rename() would replace the target silently; DOS refuses.
  if (lstat(to_path.c_str(), &st) == 0) return kFileAlreadyExists;
  if (errno != ENOENT) return SystemFailed(files, to_path, errno);
  // A rename fails for the file it would make: the name the user gave.
  if (rename(from_path.c_str(), to_path.c_str()) != 0) return SystemFailed(files, to_path, errno);
  return kNone;
}

Condition ReplaceFile(Files& files, std::string_view from, std::string_view to) {
  if (const Condition fault = Injected(files, FileOp::kRename); fault != kNone) return fault;
  std::string from_path;
  std::string to_path;
  if (const Condition condition = ResolveMove(files, from, to, from_path, to_path);
      condition != kNone)
    return condition;
  struct stat st {};
  if (lstat(to_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return SystemFailed(files, to_path, EISDIR);
    if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  }
  if (rename(from_path.c_str(), to_path.c_str()) != 0) return SystemFailed(files, to_path, errno);
  const int dir = open(FolderOf(to_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The rename has happened; a folder that cannot be synced does not undo it.
    fsync(dir);
    close(dir);
  }
  return kNone;
}

bool SameFile(const Files& files, std::string_view a, std::string_view b) {
  std::string a_path;
  std::string b_path;
  if (ResolveFileName(files.drives, a, a_path) != kNone) return false;
  if (ResolveFileName(files.drives, b, b_path) != kNone) return false;
  struct stat a_st {};
  struct stat b_st {};
  if (stat(a_path.c_str(), &a_st) != 0 || stat(b_path.c_str(), &b_st) != 0) return false;
  return a_st.st_dev == b_st.st_dev && a_st.st_ino == b_st.st_ino;
}

namespace {

constexpr std::string_view kScratchLetters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kScratchLetterCount = 6;
// Clashes with names already there are rare; past this many the folder is
// taken to be full of them.
constexpr int kScratchAttempts = 100;

// The drive part of a name: "A:" of "A:TLYPAD3.DAT", nothing for a bare name.
std::string_view DriveOf(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string_view();
}

unsigned SystemRandom(size_t salt) {
  unsigned value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
    return value;
  }
  // No entropy yet: the clock and the process still make clashes rare, and a
  // clash only costs another try.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<unsigned>(ticks) ^ (static_cast<unsigned>(getpid()) << 8) ^
         static_cast<unsigned>(salt * 2654435761u);
}

std::string ScratchLetters(const Files& files) {
  std::string letters;
  for (size_t i = 0; i < kScratchLetterCount; ++i) {
    const unsigned value = files.scratch_random ? files.scratch_random() : SystemRandom(i);
    letters += kScratchLetters[value % kScratchLetters.size()];
  }
  return letters;
}

bool IsScratchName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kScratchLetterCount || !name.starts_with(prefix)) {
    return false;
  }
  for (char c : name.substr(prefix.size())) {
    if (kScratchLetters.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The new file gets the old one's owner and group where this user may give
// them (root, or the owner; the group where the user is in it), then its
// mode: a change of owner clears the set-id bits, so the mode comes last.
// Failures leave the new file this user's, as a file system without owners
// would.
void TakeModeAndOwner(int fd, const struct stat& old) {
  const uid_t me = geteuid();
  const uid_t owner = me == 0 || old.st_uid == me ? old.st_uid : static_cast<uid_t>(-1);
  (void)fchown(fd, owner, old.st_gid);
  (void)fchmod(fd, old.st_mode & 07777);
}

// Writes all of bytes at the offset, or on a failure takes off what it wrote.
// 0, or the errno.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (done > 0) (void)ftruncate(fd, offset);
      return error;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// 0, or the errno of what failed.
int EndLastLineOf(int fd, bool& marked_inside) {
  marked_inside = false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  const off_t end = FirstEndMark(fd, st.st_size);
  if (end < 0) return errno;
  if (MarkedInside(end, st.st_size)) {
    marked_inside = true;
    return 0;
  }
  if (end < st.st_size && ftruncate(fd, end) != 0) return errno;
  if (end == 0) return 0;
  char last = 0;
  ssize_t n;
  do {
    n = pread(fd, &last, 1, end - 1);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  // A lone CR ends a line for the reader as well.
  if (n == 1 && (last == '\n' || last == '\r')) return 0;
  return WriteAllAt(fd, "\r\n", end);
}

}  // namespace

off_t FirstEndMark(int fd, off_t size) {
  char chunk[kEndMarkScanChunk];
  for (off_t at = 0; at < size;) {
    const ssize_t n = pread(fd, chunk, sizeof chunk, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    const void* mark = memchr(chunk, kDosEndOfFile, static_cast<size_t>(n));
    if (mark != nullptr) return at + (static_cast<const char*>(mark) - chunk);
    at += n;
  }
  return size;
}

Condition CreateScratchFile(Files& files, int channel, std::string_view beside,
                            std::string_view prefix, std::string& name) {
  if (const Condition fault = Injected(files, FileOp::kOpen); fault != kNone) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  Release(*c);

  std::string beside_path;
  if (const Condition condition = ResolveName(files, beside, beside_path); condition != kNone)
    return condition;
  struct stat old {};
  const bool like_old = lstat(beside_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // Never wider than the old file's mode, even before it is set exactly.
  const mode_t create_mode = like_old ? (old.st_mode & 0777) : 0666;
  for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
    const std::string candidate =
        std::string(DriveOf(beside)) + std::string(prefix) + ScratchLetters(files);
    std::string path;
    if (const Condition condition = ResolveName(files, candidate, path); condition != kNone)
      return condition;
    // The name is ours and new: a failure to make the file is its folder's.
    const std::string folder = FolderOf(path);
    int fd;
    do {
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return SystemFailed(files, folder, errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      const int error = errno;
      close(fd);
      unlink(path.c_str());
      return SystemFailed(files, folder, error);
    }
    if (like_old) TakeModeAndOwner(fd, old);
    c->fd = fd;
    c->mode = FileMode::kOutput;
    c->device = st.st_dev;
    c->inode = st.st_ino;
    c->path = path;
    name = candidate;
    return kNone;
  }
  return kFileAlreadyExists;
}

void RemoveScratchFile(Files& files, std::string_view name) {
  std::string path;
  if (ResolveFileName(files.drives, name, path) != kNone) return;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  for (Channel& channel : files.channels) {
    if (channel.fd >= 0 && channel.device == st.st_dev && channel.inode == st.st_ino) {
      Release(channel);
    }
  }
  unlink(path.c_str());
}

void RemoveStaleScratchFiles(const Files& files, std::string_view beside, std::string_view prefix) {
  std::string beside_path;
  if (ResolveFileName(files.drives, beside, beside_path) != kNone) return;
  DIR* dir = opendir(FolderOf(beside_path).c_str());
  if (dir == nullptr) return;
  const int dir_fd = dirfd(dir);
  const uid_t me = geteuid();
  while (const dirent* entry = readdir(dir)) {
    if (!IsScratchName(entry->d_name, prefix)) continue;
    struct stat st {};
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || IsOpenOnAChannel(files, st)) continue;
    unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

Condition EndLastLine(Files& files, std::string_view name, bool& marked_inside) {
  marked_inside = false;
  if (const Condition fault = Injected(files, FileOp::kWrite); fault != kNone) return fault;
  std::string path;
  if (const Condition condition = ResolveName(files, name, path); condition != kNone)
    return condition;
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNone;
  const int error = EndLastLineOf(fd, marked_inside);
  close(fd);
  return error != 0 ? SystemFailed(files, path, error) : kNone;
}

}  // namespace tally
