// Peak memory of `tallypad --list` on data files of 100,000 and 1,000,000
// formats (and any sizes given): the peak resident set of the whole process,
// as the kernel reports it when the process has ended, with its output going
// to /dev/null.
//
//   build/bench_list_memory TALLYPAD [formats ...]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats_data.hpp"
#include "fresh_process.hpp"

namespace {

namespace fs = std::filesystem;

// The peak resident set of one --list run in the folder, in kB; -1 when it failed.
long ListPeakKb(const std::string& binary, const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("--list"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

// Runs the measure from a fresh image of this program: a child started from
// a process counts that process's memory in its own peak until it runs the
// program, and this one has held a whole data file.
long MeasureInFreshProcess(const std::string& binary, const fs::path& folder) {
  return tally::bench::NumberFromFreshProcess(
      {"bench_list_memory", "--measure", binary, folder.string()});
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure") {
    std::printf("%ld\n", ListPeakKb(argv[2], argv[3]));
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_list_memory TALLYPAD [formats ...]\n");
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  std::printf("tallypad --list, peak resident set of the whole process:\n");
  int failures = 0;
  for (int formats : sizes) {
    std::size_t bytes = 0;
    {
      const std::string data = tally::bench::DataFile(formats);
      std::ofstream(folder / "TLYPAD3.DAT", std::ios::binary) << data;
      bytes = data.size();
    }
    const long peak = MeasureInFreshProcess(binary, folder);
    if (peak < 0) ++failures;
    std::printf("  %9d formats (%5.1f MB): %6.2f MB\n", formats, bytes / 1e6, peak / 1024.0);
  }
  fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
