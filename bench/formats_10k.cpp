// A data file of 10,000 formats: the recall list's first and last page, the
// sort by name, the sort by type and the printed list (to a raw file), each run
// through its real screen with the headless console, as medians of several
// runs; and the write calls the printed list takes for its bytes.
//
//   build/bench_formats_10k [runs] [formats]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "shell/context.hpp"
#include "write_calls.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tally;
using tally::bench::DataFile;
using tally::bench::WriteCalls;

// Seconds for one run of screen with the keys typed, from a fresh copy of the
// data file; and when asked, the write calls of the run (the headless console
// writes nothing, so they are the printer's and the data file's).
double TimeScreen(const fs::path& dir, const std::string& data, const std::string& keys,
                  int page_downs, const std::function<void(Context&)>& screen,
                  long* writes = nullptr) {
  std::ofstream(dir / "TLYPAD3.DAT", std::ios::binary) << data;
  FakeClock clock;
  HeadlessBackend backend(&clock);
  for (int i = 0; i < page_downs; ++i) backend.Press(kKeyPgDn);
  backend.Type(keys);
  Console con(backend, clock);
  con.files.drives.current_dir = dir.string();
  fs::remove(dir / "printer.raw");
  con.printer = MakePrinter((dir / "printer.raw").string(), "", clock);
  Context ctx(con);
  const long writes_before = WriteCalls();
  const auto start = std::chrono::steady_clock::now();
  try {
    screen(ctx);
  } catch (const ScriptEnded&) {
    std::fprintf(stderr, "the screen asked for more keys than \"%s\"\n", keys.c_str());
    std::exit(1);
  }
  if (writes != nullptr) *writes = WriteCalls() - writes_before;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int formats = argc > 2 ? std::max(2, std::atoi(argv[2])) : 10000;
  std::string pattern = (fs::temp_directory_path() / "tally-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;
  const std::string data = DataFile(formats);

  struct Measure {
    const char* what;
    std::string keys;
    int page_downs;
    std::function<void(Context&)> screen;
  };
  const int last_page = (formats + 9) / 10;
  const Measure measures[] = {
      {"list, page 1", "\x1b", 0, [](Context& c) { FormatList(c); }},
      {"list, last page", "\x1b", last_page - 1, [](Context& c) { FormatList(c); }},
      {"sort by name", "NY", 0, [](Context& c) { SortFormats(c); }},
      {"sort by type", "TY", 0, [](Context& c) { SortFormats(c); }},
      {"printed list", "Y", 0, [](Context& c) { PrintFormatList(c); }},
  };
  std::printf("%d formats (%zu bytes), median of %d runs:\n", formats, data.size(), runs);
  for (const Measure& m : measures) {
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i)
      seconds.push_back(TimeScreen(dir, data, m.keys, m.page_downs, m.screen));
    std::printf("  %-16s %8.3f s\n", m.what, Median(seconds));
  }
  long writes = 0;
  TimeScreen(
      dir, data, "Y", 0, [](Context& c) { PrintFormatList(c); }, &writes);
  const auto bytes = static_cast<double>(fs::file_size(dir / "printer.raw"));
  std::printf("  printed list: %ld write calls for %.0f bytes (%.1f KB a write)\n", writes, bytes,
              writes > 0 ? bytes / 1024.0 / static_cast<double>(writes) : 0.0);
  fs::remove_all(dir);
  return 0;
}
