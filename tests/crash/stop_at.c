/* Preloaded into the real program by the crash tests, never linked into it.
 *
 * Counts the file operations on the data files (any file named TLYPAD3.DAT,
 * or whose name begins with TEMP as the scratch files' names do, in whatever
 * folder): opens, and the reads, writes, syncs, truncations and closes of
 * what they opened, renames and deletes. With
 * TALLY_STOP_AT=n the process ends with _exit(86) just before operation n, as
 * a power cut or a kill would end it: nothing is flushed, closed or cleaned
 * up. With TALLY_STOP_TRACE=path each operation is appended to that file as
 * "n op name flags" before it runs, so a test learns how many there are.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum { kStopStatus = 86, kMaxFd = 4096 };

static long stop_at;
static long seen;
static int trace_fd = -1;
static unsigned char tracked[kMaxFd];

static void* Real(const char* name) {
  void* fn = dlsym(RTLD_NEXT, name);
  if (fn == NULL) {
    static const char message[] = "stop_at: a libc function is missing\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(97);
  }
  return fn;
}

#define REAL(type, name) ((type)Real(#name))

static int IsDataName(const char* path) {
  if (path == NULL) return 0;
  const char* base = strrchr(path, '/');
  base = base ? base + 1 : path;
  return strcmp(base, "TLYPAD3.DAT") == 0 || strncmp(base, "TEMP", 4) == 0;
}

static int IsTracked(int fd) { return fd >= 0 && fd < kMaxFd && tracked[fd]; }

static void Track(int fd, int on) {
  if (fd >= 0 && fd < kMaxFd) tracked[fd] = (unsigned char)on;
}

/* One operation on a data file: traced, and the end of the process when it is
 * the one to stop at. */
static void Count(const char* op, const char* name, long detail) {
  ++seen;
  if (trace_fd >= 0) {
    char line[600];
    const int n = snprintf(line, sizeof line, "%ld %s %s %ld\n", seen, op, name ? name : "-", detail);
    if (n > 0) {
      typedef ssize_t (*WriteFn)(int, const void*, size_t);
      (void)!REAL(WriteFn, write)(trace_fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
    }
  }
  if (stop_at > 0 && seen == stop_at) _exit(kStopStatus);
}

__attribute__((constructor)) static void Init(void) {
  const char* at = getenv("TALLY_STOP_AT");
  stop_at = at ? atol(at) : 0;
  const char* trace = getenv("TALLY_STOP_TRACE");
  if (trace && *trace) {
    typedef int (*OpenFn)(const char*, int, ...);
    trace_fd = REAL(OpenFn, open)(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

static int Opened(const char* path, int fd) {
  Track(fd, fd >= 0 && IsDataName(path));
  return fd;
}

typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);

static mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

#define OPEN_WRAPPER(name)                                                 \
  int name(const char* path, int flags, ...) {                            \
    va_list args;                                                          \
    va_start(args, flags);                                                 \
    const mode_t mode = ModeOf(flags, args);                               \
    va_end(args);                                                          \
    if (IsDataName(path)) Count("open", path, flags);                      \
    return Opened(path, REAL(OpenFn, name)(path, flags, mode));            \
  }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

#define OPENAT_WRAPPER(name)                                                   \
  int name(int dir, const char* path, int flags, ...) {                       \
    va_list args;                                                              \
    va_start(args, flags);                                                     \
    const mode_t mode = ModeOf(flags, args);                                   \
    va_end(args);                                                              \
    if (IsDataName(path)) Count("open", path, flags);                          \
    return Opened(path, REAL(OpenAtFn, name)(dir, path, flags, mode));           \
  }
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

/* What _FORTIFY_SOURCE turns a two-argument open into. */
int __open_2(const char* path, int flags) {
  typedef int (*Fn)(const char*, int);
  if (IsDataName(path)) Count("open", path, flags);
  return Opened(path, REAL(Fn, __open_2)(path, flags));
}

ssize_t read(int fd, void* buf, size_t count) {
  typedef ssize_t (*Fn)(int, void*, size_t);
  if (IsTracked(fd)) Count("read", NULL, (long)count);
  return REAL(Fn, read)(fd, buf, count);
}

ssize_t __read_chk(int fd, void* buf, size_t count, size_t size) {
  typedef ssize_t (*Fn)(int, void*, size_t, size_t);
  if (IsTracked(fd)) Count("read", NULL, (long)count);
  return REAL(Fn, __read_chk)(fd, buf, count, size);
}

ssize_t write(int fd, const void* buf, size_t count) {
  typedef ssize_t (*Fn)(int, const void*, size_t);
  if (IsTracked(fd)) Count("write", NULL, (long)count);
  return REAL(Fn, write)(fd, buf, count);
}

int fsync(int fd) {
  typedef int (*Fn)(int);
  if (IsTracked(fd)) Count("fsync", NULL, 0);
  return REAL(Fn, fsync)(fd);
}

int fdatasync(int fd) {
  typedef int (*Fn)(int);
  if (IsTracked(fd)) Count("fdatasync", NULL, 0);
  return REAL(Fn, fdatasync)(fd);
}

int ftruncate(int fd, off_t length) {
  typedef int (*Fn)(int, off_t);
  if (IsTracked(fd)) Count("ftruncate", NULL, (long)length);
  return REAL(Fn, ftruncate)(fd, length);
}

int close(int fd) {
  typedef int (*Fn)(int);
  if (IsTracked(fd)) Count("close", NULL, 0);
  Track(fd, 0);
  return REAL(Fn, close)(fd);
}

int rename(const char* from, const char* to) {
  typedef int (*Fn)(const char*, const char*);
  if (IsDataName(from) || IsDataName(to)) Count("rename", to, 0);
  return REAL(Fn, rename)(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  typedef int (*Fn)(int, const char*, int, const char*);
  if (IsDataName(from) || IsDataName(to)) Count("rename", to, 0);
  return REAL(Fn, renameat)(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  typedef int (*Fn)(int, const char*, int, const char*, unsigned);
  if (IsDataName(from) || IsDataName(to)) Count("rename", to, (long)flags);
  return REAL(Fn, renameat2)(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  typedef int (*Fn)(const char*);
  if (IsDataName(path)) Count("unlink", path, 0);
  return REAL(Fn, unlink)(path);
}

int unlinkat(int dir, const char* path, int flags) {
  typedef int (*Fn)(int, const char*, int);
  if (IsDataName(path)) Count("unlink", path, flags);
  return REAL(Fn, unlinkat)(dir, path, flags);
}
