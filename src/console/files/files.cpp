#include "console/files/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tally {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kEnd = -1;     // Peek: end of the file or an end-of-file mark
constexpr int kFailed = -2;  // Peek: the read failed, errno in the out value
constexpr int kDosEndOfFile = 26;

Channel* ChannelAt(Files& files, int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &files.channels[channel - 1];
}

// 0, or the condition of an injected fault that this call should meet.
int Injected(Files& files, FileOp op) {
  int condition = 0;
  for (InjectedFault& fault : files.faults) {
    if (fault.op != FileOp::kAny && fault.op != op) continue;
    ++fault.seen;
    if (condition == 0 && fault.seen >= fault.nth && fault.seen < fault.nth + fault.times) {
      condition = fault.condition;
    }
  }
  return condition;
}

// Closes the channel whatever close() says: on Linux the descriptor is gone
// either way, so the channel must not keep it.
int Release(Channel& channel) {
  if (channel.fd < 0) return 0;
  const int result = close(channel.fd);
  const int error = errno;
  channel = Channel{};
  if (result != 0 && error != EINTR) return ConditionFromErrno(error);
  return 0;
}

bool IsOpenOnAChannel(const Files& files, const struct stat& st) {
  for (const Channel& channel : files.channels) {
    if (channel.fd >= 0 && channel.device == st.st_dev && channel.inode == st.st_ino) return true;
  }
  return false;
}

// A regular file opened without waiting reads and writes as usual from here.
bool ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int CheckReadable(Files& files, int channel, Channel*& c) {
  c = ChannelAt(files, channel);
  if (c == nullptr || c->fd < 0) return kBadFileNumber;
  if (c->mode != FileMode::kInput) return kBadFileMode;
  return 0;
}

int CheckWritable(Files& files, int channel, Channel*& c) {
  c = ChannelAt(files, channel);
  if (c == nullptr || c->fd < 0) return kBadFileNumber;
  if (c->mode == FileMode::kInput) return kBadFileMode;
  return 0;
}

long Position(const Channel& c) { return c.buffer_offset + static_cast<long>(c.next); }

// Drops the read-ahead and reads on from the offset; false, with the buffer
// untouched, when the file cannot be positioned.
bool Rewind(Channel& c, long offset) {
  if (lseek(c.fd, offset, SEEK_SET) < 0) return false;
  c.buffer.clear();
  c.next = 0;
  c.buffer_offset = offset;
  return true;
}

// The byte at the read position (0 to 255), kEnd or kFailed.
int Peek(Channel& c, int& error) {
  if (c.next >= c.buffer.size()) {
    c.buffer_offset += static_cast<long>(c.buffer.size());
    c.next = 0;
    c.buffer.resize(kReadChunk);
    ssize_t n;
    do {
      n = read(c.fd, c.buffer.data(), kReadChunk);
    } while (n < 0 && errno == EINTR);
    c.buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n < 0) {
      error = errno;
      return kFailed;
    }
    if (n == 0) return kEnd;
  }
  const int byte = static_cast<unsigned char>(c.buffer[c.next]);
  return byte == kDosEndOfFile ? kEnd : byte;
}

// At the start of the file, steps over a UTF-8 byte-order mark. A failed
// look ahead is left for the read that follows to report.
void SkipByteOrderMark(Channel& c) {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (Position(c) != 0) return;
  int error = 0;
  if (Peek(c, error) < 0) return;
  if (std::string_view(c.buffer).substr(c.next).starts_with(kMark)) c.next += kMark.size();
}

// A failed read gives back what it consumed, so the same read can be retried.
class ReadGuard {
 public:
  explicit ReadGuard(Channel& c) : c_(c), start_(Position(c)) {}
  int Fail(int condition) {
    Rewind(c_, start_);
    return condition;
  }

 private:
  Channel& c_;
  long start_;
};

// Where the byte stands from at on, or npos: a plain loop, as the fields it
// runs over are a few bytes long.
std::size_t FindByte(std::string_view text, char byte, std::size_t at) {
  for (; at < text.size(); ++at) {
    if (text[at] == byte) return at;
  }
  return std::string_view::npos;
}

// The bytes before the first line end or end-of-file mark; all of them when
// none is there. Each search stops where the one before found its byte.
std::size_t LineLength(std::string_view bytes) {
  std::size_t length = bytes.size();
  for (const char end : {'\n', '\r', static_cast<char>(kDosEndOfFile)}) {
    const void* found = std::memchr(bytes.data(), end, length);
    if (found != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    }
  }
  return length;
}

// Consumes the line end under the read position: CR LF, LF or a lone CR, or
// nothing at the end. Returns false with the errno when the look ahead past
// a CR fails.
bool TakeLineEnd(Channel& c, int& error) {
  const int ch = Peek(c, error);
  if (ch == kFailed) return false;
  if (ch == kEnd) return true;
  ++c.next;
  if (ch == '\r') {
    const int lf = Peek(c, error);
    if (lf == kFailed) return false;
    if (lf == '\n') ++c.next;
  }
  return true;
}

// Writes all or nothing: a line cut short by a failure is taken back out of
// a regular file, so a retried write does not leave half a record behind.
int WriteBytes(Channel& c, const std::string& bytes) {
  struct stat st {};
  const bool regular = fstat(c.fd, &st) == 0 && S_ISREG(st.st_mode);
  const off_t start = regular ? lseek(c.fd, 0, SEEK_END) : -1;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(c.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (start >= 0 && done > 0 && ftruncate(c.fd, start) == 0) lseek(c.fd, start, SEEK_SET);
      return ConditionFromErrno(error);
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string QuotedText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') {
      quoted += '\'';
    } else if (c == '\r' || c == '\n' || c == kDosEndOfFile) {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace

Files::~Files() {
  for (Channel& channel : channels) Release(channel);
}

int ConditionFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kDiskWriteProtected;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EEXIST:
    case ENOTEMPTY:
      return kFileAlreadyExists;
    case EXDEV:
      return kRenameAcrossDisks;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
    case ELOOP:  // a loop of links, or a link where none may be followed
      return kBadFileName;
    case ENOTDIR:
      return kPathNotFound;
    case EISDIR:
      return kDiskWriteProtected;
    case EBUSY:
      return kPathAccessError;
    default:
      return kDeviceIoError;
  }
}

int OpenFailure(const std::string& path, int error) {
  struct stat st {};
  if (error == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return kBadFileName;
  }
  return ConditionFromErrno(error);
}

int OpenFile(Files& files, int channel, std::string_view name, FileMode mode) {
  if (int fault = Injected(files, FileOp::kOpen)) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  Release(*c);

  std::string path;
  if (int condition = ResolveFileName(files.drives, name, path)) return condition;
  // Without O_NONBLOCK a FIFO would hold the open until someone opened its
  // other end; the regular-file check below refuses it either way.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (mode == FileMode::kInput) {
    flags |= O_RDONLY;
  } else {
    // No O_TRUNC: the file must survive until it is known not to be open
    // already under another name.
    flags |= O_WRONLY | O_CREAT | (mode == FileMode::kAppend ? O_APPEND : 0);
  }
  int fd;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenFailure(path, errno);

  int condition = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    condition = ConditionFromErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    condition = kDiskWriteProtected;
  } else if (!S_ISREG(st.st_mode)) {
    condition = kBadFileName;
  } else if (mode != FileMode::kInput && IsOpenOnAChannel(files, st)) {
    condition = kFileAlreadyOpen;
  } else if (mode == FileMode::kOutput && ftruncate(fd, 0) != 0) {
    condition = ConditionFromErrno(errno);
  } else if (!ClearNonBlocking(fd)) {
    condition = ConditionFromErrno(errno);
  }
  if (condition != 0) {
    close(fd);
    return condition;
  }
  c->fd = fd;
  c->mode = mode;
  c->device = st.st_dev;
  c->inode = st.st_ino;
  return 0;
}

int CloseFile(Files& files, int channel) {
  if (int fault = Injected(files, FileOp::kClose)) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  return Release(*c);
}

int CloseAll(Files& files) {
  if (int fault = Injected(files, FileOp::kClose)) return fault;
  int first = 0;
  for (Channel& channel : files.channels) {
    const int condition = Release(channel);
    if (first == 0) first = condition;
  }
  return first;
}

int WriteRecord(Files& files, int channel, const std::vector<RecordField>& fields) {
  if (int fault = Injected(files, FileOp::kWrite)) return fault;
  Channel* c;
  if (int condition = CheckWritable(files, channel, c)) return condition;
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (const auto* text = std::get_if<std::string>(&fields[i])) {
      line += QuotedText(*text);
    } else {
      line += std::to_string(std::get<long>(fields[i]));
    }
  }
  line += "\r\n";
  return WriteBytes(*c, line);
}

std::size_t SplitRecordFields(std::string_view line, std::span<std::string_view> fields) {
  line = line.substr(0, kLongestLine);
  std::size_t count = 0;
  std::size_t at = 0;
  while (at <= line.size() && count < fields.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    std::string_view field;
    std::size_t comma;
    if (at < line.size() && line[at] == '"') {
      const std::size_t close = FindByte(line, '"', at + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      field = line.substr(at + 1, end - at - 1);
      comma = FindByte(line, ',', end);
    } else {
      comma = FindByte(line, ',', at);
      field = line.substr(at, comma == std::string_view::npos ? line.npos : comma - at);
      while (field.ends_with(' ')) field.remove_suffix(1);
    }
    fields[count++] = field;
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return count;
}

std::vector<std::string> SplitRecordFields(std::string_view line, std::size_t most_fields) {
  // No more fields than commas and one.
  std::vector<std::string_view> views(
      std::min(most_fields, std::min(line.size(), kLongestLine) + 1));
  views.resize(SplitRecordFields(line, views));
  return {views.begin(), views.end()};
}

int WriteLine(Files& files, int channel, std::string_view text) {
  if (int fault = Injected(files, FileOp::kWrite)) return fault;
  Channel* c;
  if (int condition = CheckWritable(files, channel, c)) return condition;
  std::string line(text);
  line += "\r\n";
  return WriteBytes(*c, line);
}

int ReadLine(Files& files, int channel, std::string& line) {
  std::string_view view;
  const int condition = ReadLineView(files, channel, view);
  if (condition == 0) line.assign(view);
  return condition;
}

int ReadLineView(Files& files, int channel, std::string_view& line) {
  if (int fault = Injected(files, FileOp::kRead)) return fault;
  Channel* c;
  if (int condition = CheckReadable(files, channel, c)) return condition;
  SkipByteOrderMark(*c);
  ReadGuard guard(*c);
  int error = 0;
  const int first = Peek(*c, error);
  if (first == kEnd) return guard.Fail(kInputPastEnd);
  if (first == kFailed) return guard.Fail(ConditionFromErrno(error));
  // Most lines lie whole in the read-ahead, their line end too: a CR there
  // is followed by the byte that tells whether an LF belongs to it.
  std::string_view ahead = std::string_view(c->buffer).substr(c->next);
  std::size_t length = LineLength(ahead);
  if (length < ahead.size() && (ahead[length] != '\r' || length + 1 < ahead.size())) {
    c->next += length;
    (void)TakeLineEnd(*c, error);  // it looks ahead no further than the buffer
    line = ahead.substr(0, std::min(length, kLongestLine));
    return 0;
  }
  // The rest: gathered across refills, only the first kLongestLine bytes kept.
  std::string& text = c->line;
  text.clear();
  for (;;) {
    length = LineLength(ahead);
    text.append(ahead.substr(0, std::min(length, kLongestLine - text.size())));
    c->next += length;
    if (length < ahead.size()) break;
    const int ch = Peek(*c, error);
    if (ch == kFailed) return guard.Fail(ConditionFromErrno(error));
    if (ch == kEnd) break;
    ahead = std::string_view(c->buffer).substr(c->next);
  }
  if (!TakeLineEnd(*c, error)) return guard.Fail(ConditionFromErrno(error));
  line = text;
  return 0;
}

bool EndOfFile(Files& files, int channel) {
  Channel* c;
  if (CheckReadable(files, channel, c) != 0) return true;
  SkipByteOrderMark(*c);
  int error = 0;
  return Peek(*c, error) == kEnd;
}

long FilePosition(Files& files, int channel) {
  Channel* c;
  if (CheckReadable(files, channel, c) != 0) return -1;
  return Position(*c) + 1;
}

int SeekFile(Files& files, int channel, long position) {
  Channel* c;
  if (int condition = CheckReadable(files, channel, c)) return condition;
  if (position < 1) return kBadRecordNumber;
  if (!Rewind(*c, position - 1)) return ConditionFromErrno(errno);
  return 0;
}

int DeleteFile(Files& files, std::string_view name) {
  if (int fault = Injected(files, FileOp::kDelete)) return fault;
  std::string path;
  if (int condition = ResolveFileName(files.drives, name, path)) return condition;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return ConditionFromErrno(errno);
  if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  if (unlink(path.c_str()) != 0) return ConditionFromErrno(errno);
  return 0;
}

// Both names of a rename resolved, with the file to move there and not open.
static int ResolveMove(const Files& files, std::string_view from, std::string_view to,
                       std::string& from_path, std::string& to_path) {
  if (int condition = ResolveFileName(files.drives, from, from_path)) return condition;
  if (int condition = ResolveFileName(files.drives, to, to_path)) return condition;
  struct stat st {};
  if (lstat(from_path.c_str(), &st) != 0) return ConditionFromErrno(errno);
  if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  return 0;
}

int RenameFile(Files& files, std::string_view from, std::string_view to) {
  if (int fault = Injected(files, FileOp::kRename)) return fault;
  std::string from_path;
  std::string to_path;
  if (int condition = ResolveMove(files, from, to, from_path, to_path)) return condition;
  struct stat st {};
  // rename() would replace the target silently; DOS refuses.
  if (lstat(to_path.c_str(), &st) == 0) return kFileAlreadyExists;
  if (errno != ENOENT) return ConditionFromErrno(errno);
  if (rename(from_path.c_str(), to_path.c_str()) != 0) return ConditionFromErrno(errno);
  return 0;
}

int SyncFile(Files& files, int channel) {
  if (int fault = Injected(files, FileOp::kWrite)) return fault;
  Channel* c = nullptr;
  if (int condition = CheckWritable(files, channel, c)) return condition;
  if (fsync(c->fd) != 0) return ConditionFromErrno(errno);
  return 0;
}

int ReplaceFile(Files& files, std::string_view from, std::string_view to) {
  if (int fault = Injected(files, FileOp::kRename)) return fault;
  std::string from_path;
  std::string to_path;
  if (int condition = ResolveMove(files, from, to, from_path, to_path)) return condition;
  struct stat st {};
  if (lstat(to_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kDiskWriteProtected;
    if (IsOpenOnAChannel(files, st)) return kFileAlreadyOpen;
  }
  if (rename(from_path.c_str(), to_path.c_str()) != 0) return ConditionFromErrno(errno);
  const std::string::size_type slash = to_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : to_path.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The rename has happened; a folder that cannot be synced does not undo it.
    fsync(dir);
    close(dir);
  }
  return 0;
}

bool SameFile(const Files& files, std::string_view a, std::string_view b) {
  std::string a_path;
  std::string b_path;
  if (ResolveFileName(files.drives, a, a_path) != 0) return false;
  if (ResolveFileName(files.drives, b, b_path) != 0) return false;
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
constexpr size_t kScanChunk = 64 * 1024;

// The drive part of a name: "A:" of "A:TLYPAD3.DAT", nothing for a bare name.
std::string_view DriveOf(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string_view();
}

// The folder of a resolved path, with its slash.
std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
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
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (done > 0) (void)ftruncate(fd, offset);
      return ConditionFromErrno(error);
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The offset of the first DOS end-of-file mark, or the size when there is
// none; -1 with errno when a read fails. Reads in chunks, holding none.
off_t FirstEndMark(int fd, off_t size) {
  char chunk[kScanChunk];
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

int EndLastLineOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return ConditionFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return 0;
  const off_t end = FirstEndMark(fd, st.st_size);
  if (end < 0) return ConditionFromErrno(errno);
  if (end < st.st_size && ftruncate(fd, end) != 0) return ConditionFromErrno(errno);
  if (end == 0) return 0;
  char last = 0;
  ssize_t n;
  do {
    n = pread(fd, &last, 1, end - 1);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return ConditionFromErrno(errno);
  // A lone CR ends a line for the reader as well.
  if (n == 1 && (last == '\n' || last == '\r')) return 0;
  return WriteAllAt(fd, "\r\n", end);
}

}  // namespace

int CreateScratchFile(Files& files, int channel, std::string_view beside, std::string_view prefix,
                      std::string& name) {
  if (int fault = Injected(files, FileOp::kOpen)) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  Release(*c);

  std::string beside_path;
  if (int condition = ResolveFileName(files.drives, beside, beside_path)) return condition;
  struct stat old {};
  const bool like_old = lstat(beside_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // Never wider than the old file's mode, even before it is set exactly.
  const mode_t create_mode = like_old ? (old.st_mode & 0777) : 0666;
  for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
    const std::string candidate =
        std::string(DriveOf(beside)) + std::string(prefix) + ScratchLetters(files);
    std::string path;
    if (int condition = ResolveFileName(files.drives, candidate, path)) return condition;
    int fd;
    do {
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return ConditionFromErrno(errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      const int error = errno;
      close(fd);
      unlink(path.c_str());
      return ConditionFromErrno(error);
    }
    if (like_old) TakeModeAndOwner(fd, old);
    c->fd = fd;
    c->mode = FileMode::kOutput;
    c->device = st.st_dev;
    c->inode = st.st_ino;
    name = candidate;
    return 0;
  }
  return kFileAlreadyExists;
}

void RemoveScratchFile(Files& files, std::string_view name) {
  std::string path;
  if (ResolveFileName(files.drives, name, path) != 0) return;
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
  if (ResolveFileName(files.drives, beside, beside_path) != 0) return;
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

int EndLastLine(Files& files, std::string_view name) {
  if (int fault = Injected(files, FileOp::kWrite)) return fault;
  std::string path;
  if (int condition = ResolveFileName(files.drives, name, path)) return condition;
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  const int condition = EndLastLineOf(fd);
  close(fd);
  return condition;
}

}  // namespace tally
