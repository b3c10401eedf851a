// The time of `tallypad --list` on a data file of 100,000 formats (or the
// size given) against awk formatting the same file twice, as a whole process
// from its start to its exit with its output going to /dev/null, runs of the
// one and the other in turn, as medians. The ratio is awk's time over ours.
//
//   build/bench_list_speed TALLYPAD [runs] [formats]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats_data.hpp"

namespace {

namespace fs = std::filesystem;

// Each field where --list shows it, in columns of about the same widths.
constexpr const char* kAwkProgram =
    R"({printf "%-22s %-15s %3s x %-3s %s.%s %s.%s %s-%s %s-%s\n", )"
    "$1,$2,$3,$4,$5,$8,$7,$9,$10,$11,$12,$13}";

// Milliseconds of one run in the folder; exits when the run fails.
double RunMs(std::vector<std::string> args, const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_list_speed TALLYPAD [runs] [formats]\n");
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const int formats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000;
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  std::size_t bytes = 0;
  {
    const std::string data = tally::bench::DataFile(formats);
    std::ofstream(folder / "TLYPAD3.DAT", std::ios::binary) << data;
    bytes = data.size();
  }
  std::vector<double> ours;
  std::vector<double> awk;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(RunMs({binary, "--list"}, folder));
    awk.push_back(RunMs({"awk", "-F,", kAwkProgram, "TLYPAD3.DAT", "TLYPAD3.DAT"}, folder));
  }
  const double list_ms = Median(ours);
  const double awk_ms = Median(awk);
  std::printf("%d formats (%.1f MB), median of %d runs:\n", formats, bytes / 1e6, runs);
  std::printf("  tallypad --list      %8.1f ms\n", list_ms);
  std::printf("  awk over it twice   %8.1f ms\n", awk_ms);
  std::printf("  awk / tallypad      %8.2f\n", awk_ms / list_ms);
  fs::remove_all(folder);
  return 0;
}
