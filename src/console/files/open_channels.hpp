// What the files' own code shares between files.cpp (the channels and their
// lines), named_files.cpp (files by name: delete, rename, replace, scratch
// files, the last line's end) and file_lock.cpp; no other code includes it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "console/files/files.hpp"

namespace tally {

inline constexpr int kDosEndOfFile = 26;

Channel* ChannelAt(Files& files, int channel);
// Every operation starts here: the last failure is cleared. kNone, or the
// condition of an injected fault that this call should meet.
Condition Injected(Files& files, FileOp op);
// Notes that a system call given path failed with error; its condition.
Condition SystemFailed(Files& files, const std::string& path, int error);
// ResolveFileName, noting a drive whose folder is not there.
Condition ResolveName(Files& files, std::string_view name, std::string& path);
// Closes the channel whatever close() says: on Linux the descriptor is gone
// either way, so the channel must not keep it. 0, or the errno of close().
int Release(Channel& channel);
bool IsOpenOnAChannel(const Files& files, const struct stat& st);
// The folder of a resolved path, without its last slash: "." for a bare name.
std::string FolderOf(const std::string& path);

// Files are scanned for an end-of-file mark this much at a time.
inline constexpr size_t kEndMarkScanChunk = 64 * 1024;
// The offset of the first DOS end-of-file mark, or the size when there is
// none; -1 with errno when a read fails. Reads in chunks, holding none.
off_t FirstEndMark(int fd, off_t size);
// A mark with bytes after it: they are not the program's to cut.
inline bool MarkedInside(off_t mark, off_t size) { return mark + 1 < size; }

}  // namespace tally
