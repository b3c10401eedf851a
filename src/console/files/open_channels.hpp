// What the files' own code shares between files.cpp (the channels and their
// lines) and named_files.cpp (files by name: delete, rename, replace, scratch
// files, the last line's end); no other code includes it.
#pragma once

#include <sys/stat.h>

#include "console/files/files.hpp"

namespace tally {

inline constexpr int kDosEndOfFile = 26;

Channel* ChannelAt(Files& files, int channel);
// 0, or the condition of an injected fault that this call should meet.
int Injected(Files& files, FileOp op);
// Closes the channel whatever close() says: on Linux the descriptor is gone
// either way, so the channel must not keep it.
int Release(Channel& channel);
bool IsOpenOnAChannel(const Files& files, const struct stat& st);

}  // namespace tally
