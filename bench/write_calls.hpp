// The write calls this process has made, as the kernel counts them: what a
// benchmark reads before and after a job to count the job's.
#pragma once

#include <cstdio>

namespace tally::bench {

// -1 when the count cannot be read.
inline long WriteCalls() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  char line[128];
  long calls = -1;
  while (std::fgets(line, sizeof line, io) != nullptr) {
    if (std::sscanf(line, "syscw: %ld", &calls) == 1) break;
  }
  std::fclose(io);
  return calls;
}

}  // namespace tally::bench
