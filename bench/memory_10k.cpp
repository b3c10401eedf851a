// Peak memory of the saved-formats screens on a large data file: the recall
// list's first and last page, the sort by name, the sort by type and the
// printed list (to a raw file), each run through its real screen with the
// headless console in a fresh process of its own, whose peak resident set
// (VmHWM) is reported. The same for a file a tenth the size shows what grows
// with the file.
//
//   build/bench_memory_10k [formats]
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/headless.hpp"
#include "console/keyboard/keys.hpp"
#include "console/printer/printer.hpp"
#include "formats/format_list.hpp"
#include "formats/print_format_list.hpp"
#include "formats/sort_formats.hpp"
#include "formats_data.hpp"
#include "fresh_process.hpp"
#include "shell/context.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tally;
using tally::bench::DataFile;

struct Measure {
  const char* what;
  std::string keys;
  bool to_last_page;
  std::function<void(Context&)> screen;  // empty: the console alone, for the base
};

const Measure kMeasures[] = {
    {"console only", "", false, nullptr},
    {"list, page 1", "\x1b", false, [](Context& c) { FormatList(c); }},
    {"list, last page", "\x1b", true, [](Context& c) { FormatList(c); }},
    {"sort by name", "NY", false, [](Context& c) { SortFormats(c); }},
    {"sort by type", "TY", false, [](Context& c) { SortFormats(c); }},
    {"printed list", "Y", false, [](Context& c) { PrintFormatList(c); }},
};

// The process's peak resident set in kB, as the kernel counts it.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// In the child: one screen on the folder's data file, then its peak.
int RunChild(const Measure& m, const fs::path& dir, int formats) {
  FakeClock clock;
  HeadlessBackend backend(&clock);
  if (m.to_last_page) {
    for (int i = 1; i < (formats + 9) / 10; ++i) backend.Press(kKeyPgDn);
  }
  backend.Type(m.keys);
  Console con(backend, clock);
  con.files.drives.current_dir = dir.string();
  con.printer = MakePrinter((dir / "printer.raw").string(), "", clock);
  Context ctx(con);
  if (m.screen) {
    try {
      m.screen(ctx);
    } catch (const ScriptEnded&) {
      std::fprintf(stderr, "the screen asked for more keys than \"%s\"\n", m.keys.c_str());
      return 1;
    }
  }
  std::printf("%ld\n", PeakKb());
  return 0;
}

// Runs one measure in a fresh process: its peak in kB, or -1.
long PeakOf(std::size_t measure, const fs::path& dir, const std::string& data, int formats) {
  std::ofstream(dir / "TLYPAD3.DAT", std::ios::binary) << data;
  fs::remove(dir / "printer.raw");
  return tally::bench::NumberFromFreshProcess({"bench_memory_10k", "--child",
                                               std::to_string(measure), dir.string(),
                                               std::to_string(formats)});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const std::size_t measure = std::strtoul(argv[2], nullptr, 10);
    if (measure >= std::size(kMeasures)) return 1;
    return RunChild(kMeasures[measure], argv[3], std::atoi(argv[4]));
  }
  const int formats = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;
  const int sizes[] = {formats / 10, formats};
  const std::string data[] = {DataFile(sizes[0]), DataFile(sizes[1])};
  std::printf("peak resident set (VmHWM) of a fresh process per screen, in kB\n");
  std::printf("  %-16s %10d %10d   %s\n", "formats:", sizes[0], sizes[1], "growth");
  int failures = 0;
  for (std::size_t m = 0; m < std::size(kMeasures); ++m) {
    const long small = PeakOf(m, dir, data[0], sizes[0]);
    const long large = PeakOf(m, dir, data[1], sizes[1]);
    if (small < 0 || large < 0) ++failures;
    std::printf("  %-16s %10ld %10ld %+8ld\n", kMeasures[m].what, small, large, large - small);
  }
  std::printf("  data file: %zu and %zu bytes\n", data[0].size(), data[1].size());
  fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
