// Sequential text files on channels 1 and 2, in the DOS manner. Beside them in
// this folder: where names lead (drives.hpp) and the file lock (file_lock.hpp).
//
// Every operation returns a Condition: kNone for success or one of the
// failures of console/conditions.hpp; nothing throws for a file failure. Where
// a system call failed, last_failure holds the path it was given and its
// errno until the next operation starts. A failed
// operation leaves things so that doing it again can succeed: a failed open leaves
// the channel closed and the target as it was, a failed read consumes nothing, a
// failed write leaves no part of its line in the file.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/conditions.hpp"
#include "console/files/drives.hpp"
#include "console/system_failure.hpp"

namespace tally {

inline constexpr int kChannelCount = 2;
// How the program uses them: the file an operation reads or adds to on the
// main channel, and a second file it writes meanwhile (a rewrite's scratch
// file, a copy, a code file's defaults) on the copy channel.
inline constexpr int kMainChannel = 1;
inline constexpr int kCopyChannel = 2;

// Longer than any record line can be. A line past it is kept only this far
// and the rest of it is read and dropped, so that a file of one endless line
// is never held whole.
inline constexpr std::size_t kLongestLine = 64 * 1024;

enum class FileMode { kInput, kOutput, kAppend };

// The kinds of operation a test can make fail; kAny matches them all.
enum class FileOp { kAny, kOpen, kRead, kWrite, kClose, kDelete, kRename };

// Makes operations fail on purpose, to exercise the error boxes. Counting
// starts when the fault is added: calls number nth to nth + times - 1 of its
// kind return the condition without doing anything, so a retry works. Every
// call counts, whatever its outcome. Reads are ReadLine, writes WriteRecord
// and WriteLine, closes CloseFile and CloseAll.
struct InjectedFault {
  FileOp op = FileOp::kAny;
  int nth = 1;
  Condition condition = Condition::kDeviceIoError;
  int times = 1;
  int seen = 0;  // calls of its kind so far
};

struct Channel {
  int fd = -1;
  FileMode mode = FileMode::kInput;
  dev_t device = 0;  // identity of the open file, whatever name it came by
  ino_t inode = 0;
  std::string path;  // as it was opened, for a message about its failures
  // Read-ahead of an input channel: buffer[next] is the byte at file offset
  // buffer_offset + next.
  std::string buffer;
  size_t next = 0;
  long buffer_offset = 0;
  // A line that runs past the read-ahead, gathered; no longer than kLongestLine.
  std::string line;
};

// The two channels and what names lead to. Its destructor closes whatever is
// still open, so no way out of a screen leaks a file.
struct Files {
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files();

  DriveMap drives;
  std::array<Channel, kChannelCount> channels;
  std::vector<InjectedFault> faults;
  // Where the letters of scratch names come from; empty is the system's
  // random source. Tests put a known sequence here.
  std::function<unsigned()> scratch_random;
  // What the last operation's failing system call was given and answered
  // (a relative path taken from the current folder); cleared as each starts.
  SystemFailure last_failure;
};

using RecordField = std::variant<std::string, long>;

// The failure number of a system error: ENOENT 53; ENOSPC, EDQUOT 61; EACCES,
// EPERM, EROFS, EISDIR 70; ENXIO, ENODEV 68; ELOOP 64; others as near as DOS
// had one, else 57.
Condition ConditionFromErrno(int error);
// The condition of a failed open of path. A FIFO that nobody reads refuses a
// non-blocking open for writing (ENXIO); it is refused as what it is, a file
// that is no regular file (64).
Condition OpenFailure(const std::string& path, int error);

// Opens a file on channel 1 or 2. kOutput replaces an existing file, kAppend
// creates a missing one empty. A channel that is already open is closed
// first, as a CLOSE before the OPEN would. Opening for kOutput or kAppend a
// file that is open on the other channel, under any name, fails with 55 and
// leaves the file untouched; reading a file open elsewhere is allowed. A
// folder where the file should be gives 70, as a disk that cannot be written.
// Anything else that is not a regular file (a FIFO, a device, a link to one)
// gives 64 without being waited on, read or truncated.
[[nodiscard]] Condition OpenFile(Files& files, int channel, std::string_view name, FileMode mode);
// Closing a channel that is not open does nothing and succeeds.
[[nodiscard]] Condition CloseFile(Files& files, int channel);
[[nodiscard]] Condition CloseAll(Files& files);

// One record line: texts in double quotes, integers as bare digits with "-"
// when negative, commas between, CR LF after. A text cannot hold a double
// quote, a line end or a DOS end-of-file mark, so a double quote is written as
// a single quote and a CR, LF or character 26 as a blank.
[[nodiscard]] Condition WriteRecord(Files& files, int channel,
                                    const std::vector<RecordField>& fields);
// The fields of one record line, as WriteRecord writes them and as a line
// written by other means is read. Leading blanks are skipped. A quoted field
// is given without its quotes, commas included; it ends at its closing quote
// (or at the end of the line if it has none), and whatever stands between
// that and the next comma is dropped. An unquoted field ends at a comma, with
// its trailing blanks removed. A comma at the end leaves one more field,
// empty, and an empty line is one empty field. Only the first most_fields are
// kept, and only the first kLongestLine bytes of the line are read, as no
// line read from a file is longer.
std::vector<std::string> SplitRecordFields(std::string_view line, std::size_t most_fields);
// The same, as views of the line, into fields: as many as it has room for are
// kept. The count of fields.
std::size_t SplitRecordFields(std::string_view line, std::span<std::string_view> fields);
// The text as it is, then CR LF.
[[nodiscard]] Condition WriteLine(Files& files, int channel, std::string_view text);

// The rest of the current line without its line end (CR LF, LF or a lone CR).
// A UTF-8 byte-order mark at the start of the file is skipped, as editors may
// write one. A line longer than kLongestLine gives its first kLongestLine
// bytes; the rest of it is read and dropped. At the end of the file: 62.
[[nodiscard]] Condition ReadLine(Files& files, int channel, std::string& line);
// The same as a view, into the channel's read-ahead where the line lies whole
// in it: it holds until the next operation on the channel.
[[nodiscard]] Condition ReadLineView(Files& files, int channel, std::string_view& line);
// True at the end of the file or at a DOS end-of-file mark (character 26),
// and for a channel that is not open for reading. False when the look ahead
// fails, so that the read which follows reports the failure.
bool EndOfFile(Files& files, int channel);
// The position of the next byte of a reading channel, 1 being the start of
// the file as in DOS; -1 for a channel not open for reading.
long FilePosition(Files& files, int channel);
// Moves a reading channel to a position from FilePosition. Past the end is
// allowed and reads as the end of the file. Below 1: 63; writing channel: 54.
[[nodiscard]] Condition SeekFile(Files& files, int channel, long position);

// Deleting or renaming a file that is open on a channel fails with 55.
[[nodiscard]] Condition DeleteFile(Files& files, std::string_view name);
// A target name that already exists fails with 58 and changes nothing.
[[nodiscard]] Condition RenameFile(Files& files, std::string_view from, std::string_view to);

// Writes what a writing channel holds through to the disk (a write, to the
// fault list), so that a rename after it cannot expose a half-written file.
[[nodiscard]] Condition SyncFile(Files& files, int channel);
// Puts the file from in the place of to in one step: at every moment to is
// either the old file or the new one. The folder is then synced, so the
// replacement survives a power cut. A rename, to the fault list; both names
// must lie on one drive.
[[nodiscard]] Condition ReplaceFile(Files& files, std::string_view from, std::string_view to);
// True when both names lead to one existing file, whatever the names (device
// and inode compared); false when either is missing or cannot be resolved.
bool SameFile(const Files& files, std::string_view a, std::string_view b);

// Scratch files: the new content of a file is written beside it under a name
// of its own, then put in its place. The name is new each time, so nothing
// already there (a link planted under a known name, another user's leftover)
// is ever followed, written or read.
//
// Makes a new file named prefix and six letters and digits beside the file
// beside (on its drive), and opens it on the channel for writing. A name that
// exists, link or not, is passed over for another. When beside is a regular
// file the new one gets its mode, and its owner and group as far as this user
// may give them, before anything is written. name gets the new file's name,
// with beside's drive. An open, to the fault list.
[[nodiscard]] Condition CreateScratchFile(Files& files, int channel, std::string_view beside,
                                          std::string_view prefix, std::string& name);
// Takes away a scratch file that was given up, closing it first where it is
// still open. Nothing to report: it only takes room.
void RemoveScratchFile(Files& files, std::string_view name);
// Removes what earlier runs left beside the file: this user's regular files
// whose names are prefix and six letters and digits. Links, other users'
// files and files open on a channel stay; none is opened.
void RemoveStaleScratchFiles(const Files& files, std::string_view beside, std::string_view prefix);

// Makes what is appended to the named file next start a line of its own: a
// DOS end-of-file mark as the last byte is cut off, as no read ever gets
// beyond one, and a last line without its line end gets CR LF. A file with
// bytes after its first mark is left as it is, and marked_inside says so: an
// append would stand where no read sees it, and what lies there is not the
// program's to cut. A file that is missing, not a regular file, a link, or
// cannot be opened for reading and writing is left to the append, which
// reports what stops it. A write, to the fault list.
[[nodiscard]] Condition EndLastLine(Files& files, std::string_view name, bool& marked_inside);

// Writes to the writing channel to, after what it holds, the bytes of the
// file open on the reading channel from, from its first DOS end-of-file mark
// on, when any follow the mark: a rewrite of what reads see keeps what they
// never reach. A write, to the fault list.
[[nodiscard]] Condition CopyPastEndMark(Files& files, int from, int to);

}  // namespace tally
