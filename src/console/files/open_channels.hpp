// What the files' own code shares between files.cpp (the channels and their
// lines), named_files.cpp (files by name: delete, rename, replace, scratch
// files, the last line's end) and file_lock.cpp; no other code includes it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "console/files/files.hpp"

namespace tally {

inline constexpr int kDosEndOfFile = 26;

Channel* ChannelAt(Files& files, int channel);
// Every operation starts here: the last failure is cleared. 0, or the
// condition of an injected fault that this call should meet.
int Injected(Files& files, FileOp op);
// Notes that a system call given path failed with error; its condition.
int SystemFailed(Files& files, const std::string& path, int error);
// ResolveFileName, noting a drive whose folder is not there.
int ResolveName(Files& files, std::string_view name, std::string& path);
// Closes the channel whatever close() says: on Linux the descriptor is gone
// either way, so the channel must not keep it. 0, or the errno of close().
int Release(Channel& channel);
bool IsOpenOnAChannel(const Files& files, const struct stat& st);
// The folder of a resolved path, without its last slash: "." for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace tally
