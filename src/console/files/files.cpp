#include "console/files/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/files/open_channels.hpp"

namespace tally {

using enum Condition;
namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kEnd = -1;     // Peek: end of the file or an end-of-file mark
constexpr int kFailed = -2;  // Peek: the read failed, errno in the out value

}  // namespace

Channel* ChannelAt(Files& files, int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &files.channels[channel - 1];
}

Condition Injected(Files& files, FileOp op) {
  files.last_failure = {};
  Condition condition = kNone;
  for (InjectedFault& fault : files.faults) {
    if (fault.op != FileOp::kAny && fault.op != op) continue;
    ++fault.seen;
    if (condition == kNone && fault.seen >= fault.nth && fault.seen < fault.nth + fault.times) {
      condition = fault.condition;
    }
  }
  return condition;
}

Condition SystemFailed(Files& files, const std::string& path, int error) {
  files.last_failure = FailureAt(path, error);
  return ConditionFromErrno(error);
}

Condition ResolveName(Files& files, std::string_view name, std::string& path) {
  return ResolveFileName(files.drives, name, path, &files.last_failure);
}

int Release(Channel& channel) {
  if (channel.fd < 0) return 0;
  const int result = close(channel.fd);
  const int error = errno;
  channel = Channel{};
  return result != 0 && error != EINTR ? error : 0;
}

bool IsOpenOnAChannel(const Files& files, const struct stat& st) {
  for (const Channel& channel : files.channels) {
    if (channel.fd >= 0 && channel.device == st.st_dev && channel.inode == st.st_ino) return true;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// A regular file opened without waiting reads and writes as usual from here.
bool ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

Condition CheckReadable(Files& files, int channel, Channel*& c) {
  c = ChannelAt(files, channel);
  if (c == nullptr || c->fd < 0) return kBadFileNumber;
  if (c->mode != FileMode::kInput) return kBadFileMode;
  return kNone;
}

Condition CheckWritable(Files& files, int channel, Channel*& c) {
  c = ChannelAt(files, channel);
  if (c == nullptr || c->fd < 0) return kBadFileNumber;
  if (c->mode == FileMode::kInput) return kBadFileMode;
  return kNone;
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
  Condition Fail(Condition condition) {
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
Condition WriteBytes(Files& files, Channel& c, const std::string& bytes) {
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
      return SystemFailed(files, c.path, error);
    }
    done += static_cast<size_t>(n);
  }
  return kNone;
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

Condition ConditionFromErrno(int error) {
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

Condition OpenFailure(const std::string& path, int error) {
  struct stat st {};
  if (error == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return kBadFileName;
  }
  return ConditionFromErrno(error);
}

Condition OpenFile(Files& files, int channel, std::string_view name, FileMode mode) {
  if (const Condition fault = Injected(files, FileOp::kOpen); fault != kNone) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  Release(*c);

  std::string path;
  if (const Condition condition = ResolveName(files, name, path); condition != kNone)
    return condition;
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
  if (fd < 0) {
    const int error = errno;
    files.last_failure = FailureAt(path, error);
    return OpenFailure(path, error);
  }

  Condition condition = kNone;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    condition = SystemFailed(files, path, errno);
  } else if (S_ISDIR(st.st_mode)) {
    condition = SystemFailed(files, path, EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    condition = kBadFileName;
  } else if (mode != FileMode::kInput && IsOpenOnAChannel(files, st)) {
    condition = kFileAlreadyOpen;
  } else if (mode == FileMode::kOutput && ftruncate(fd, 0) != 0) {
    condition = SystemFailed(files, path, errno);
  } else if (!ClearNonBlocking(fd)) {
    condition = SystemFailed(files, path, errno);
  }
  if (condition != kNone) {
    close(fd);
    return condition;
  }
  c->fd = fd;
  c->mode = mode;
  c->device = st.st_dev;
  c->inode = st.st_ino;
  c->path = std::move(path);
  return kNone;
}

namespace {

Condition CloseChannel(Files& files, Channel& c) {
  const std::string path = c.path;
  if (int error = Release(c)) return SystemFailed(files, path, error);
  return kNone;
}

}  // namespace

Condition CloseFile(Files& files, int channel) {
  if (const Condition fault = Injected(files, FileOp::kClose); fault != kNone) return fault;
  Channel* c = ChannelAt(files, channel);
  if (c == nullptr) return kBadFileNumber;
  return CloseChannel(files, *c);
}

Condition CloseAll(Files& files) {
  if (const Condition fault = Injected(files, FileOp::kClose); fault != kNone) return fault;
  Condition first = kNone;
  for (Channel& channel : files.channels) {
    const Condition condition = CloseChannel(files, channel);
    if (first == kNone) first = condition;
  }
  return first;
}

Condition WriteRecord(Files& files, int channel, const std::vector<RecordField>& fields) {
  if (const Condition fault = Injected(files, FileOp::kWrite); fault != kNone) return fault;
  Channel* c;
  if (const Condition condition = CheckWritable(files, channel, c); condition != kNone)
    return condition;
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
  return WriteBytes(files, *c, line);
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

Condition WriteLine(Files& files, int channel, std::string_view text) {
  if (const Condition fault = Injected(files, FileOp::kWrite); fault != kNone) return fault;
  Channel* c;
  if (const Condition condition = CheckWritable(files, channel, c); condition != kNone)
    return condition;
  std::string line(text);
  line += "\r\n";
  return WriteBytes(files, *c, line);
}

Condition CopyPastEndMark(Files& files, int from, int to) {
  if (const Condition fault = Injected(files, FileOp::kWrite); fault != kNone) return fault;
  Channel* in;
  Channel* out;
  if (const Condition condition = CheckReadable(files, from, in); condition != kNone)
    return condition;
  if (const Condition condition = CheckWritable(files, to, out); condition != kNone)
    return condition;
  struct stat st {};
  if (fstat(in->fd, &st) != 0) return SystemFailed(files, in->path, errno);
  if (!S_ISREG(st.st_mode)) return kNone;
  off_t at = FirstEndMark(in->fd, st.st_size);
  if (at < 0) return SystemFailed(files, in->path, errno);
  if (!MarkedInside(at, st.st_size)) return kNone;
  std::string chunk(kEndMarkScanChunk, '\0');
  while (at < st.st_size) {
    const ssize_t n = pread(in->fd, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemFailed(files, in->path, errno);
    if (n == 0) break;  // cut short meanwhile: what is there is kept
    chunk.resize(static_cast<size_t>(n));
    if (const Condition condition = WriteBytes(files, *out, chunk); condition != kNone)
      return condition;
    chunk.resize(kEndMarkScanChunk);
    at += n;
  }
  return kNone;
}

Condition ReadLine(Files& files, int channel, std::string& line) {
  std::string_view view;
  const Condition condition = ReadLineView(files, channel, view);
  if (condition == kNone) line.assign(view);
  return condition;
}

Condition ReadLineView(Files& files, int channel, std::string_view& line) {
  if (const Condition fault = Injected(files, FileOp::kRead); fault != kNone) return fault;
  Channel* c;
  if (const Condition condition = CheckReadable(files, channel, c); condition != kNone)
    return condition;
  SkipByteOrderMark(*c);
  ReadGuard guard(*c);
  int error = 0;
  const int first = Peek(*c, error);
  if (first == kEnd) return guard.Fail(kInputPastEnd);
  if (first == kFailed) return guard.Fail(SystemFailed(files, c->path, error));
  // Most lines lie whole in the read-ahead, their line end too: a CR there
  // is followed by the byte that tells whether an LF belongs to it.
  std::string_view ahead = std::string_view(c->buffer).substr(c->next);
  std::size_t length = LineLength(ahead);
  if (length < ahead.size() && (ahead[length] != '\r' || length + 1 < ahead.size())) {
    c->next += length;
    (void)TakeLineEnd(*c, error);  // it looks ahead no further than the buffer
    line = ahead.substr(0, std::min(length, kLongestLine));
    return kNone;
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
    if (ch == kFailed) return guard.Fail(SystemFailed(files, c->path, error));
    if (ch == kEnd) break;
    ahead = std::string_view(c->buffer).substr(c->next);
  }
  if (!TakeLineEnd(*c, error)) return guard.Fail(SystemFailed(files, c->path, error));
  line = text;
  return kNone;
}

bool EndOfFile(Files& files, int channel) {
  Channel* c;
  if (CheckReadable(files, channel, c) != kNone) return true;
  SkipByteOrderMark(*c);
  int error = 0;
  return Peek(*c, error) == kEnd;
}

long FilePosition(Files& files, int channel) {
  Channel* c;
  if (CheckReadable(files, channel, c) != kNone) return -1;
  return Position(*c) + 1;
}

Condition SeekFile(Files& files, int channel, long position) {
  files.last_failure = {};
  Channel* c;
  if (const Condition condition = CheckReadable(files, channel, c); condition != kNone)
    return condition;
  if (position < 1) return kBadRecordNumber;
  if (!Rewind(*c, position - 1)) return SystemFailed(files, c->path, errno);
  return kNone;
}

Condition SyncFile(Files& files, int channel) {
  if (const Condition fault = Injected(files, FileOp::kWrite); fault != kNone) return fault;
  Channel* c = nullptr;
  if (const Condition condition = CheckWritable(files, channel, c); condition != kNone)
    return condition;
  if (fsync(c->fd) != 0) return SystemFailed(files, c->path, errno);
  return kNone;
}

}  // namespace tally
