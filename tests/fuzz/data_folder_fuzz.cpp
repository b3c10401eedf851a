// Any TALLYPAD_HOME with any TALLYPAD_PRINTER and TALLYPAD_DRIVE_A: either the
// run is in the folder it names, with every setting that names a file still
// naming it (and a second pass changing nothing), or it stays where it started
// with its settings as they were and one line, free of the bytes a terminal
// obeys, saying why.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "console/text/cp437.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_parts.hpp"
#include "program/data_folder.hpp"

namespace {

namespace fs = std::filesystem;
using tally::fuzzing::Fail;
using tally::fuzzing::Part;
using tally::fuzzing::SetOrUnset;

constexpr const char* kPrinter = "TALLYPAD_PRINTER";
constexpr const char* kDrive = "TALLYPAD_DRIVE_A";

// The folder each run starts from, beside a folder "data" and a file "plain".
const std::string& StartFolder() {
  static const std::string kStart = [] {
    const fs::path folder = tally::fuzzing::FuzzFolder().path();
    fs::create_directory(folder / "start");
    fs::create_directory(folder / "data");
    std::ofstream(folder / "plain") << "x";
    return (folder / "start").string();
  }();
  return kStart;
}

std::optional<std::string> Get(const char* variable) {
  const char* value = getenv(variable);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string Here() {
  std::error_code error;
  const fs::path here = fs::current_path(error);
  return error ? std::string() : here.string();
}

// A setting that names a file or folder: the part that does, or nothing for
// a command.
std::optional<std::string> NamedPath(std::string_view setting, bool printer) {
  if (printer && setting.starts_with("pdf:")) setting.remove_prefix(4);
  if (printer && setting.starts_with('|')) return std::nullopt;
  return std::string(setting);
}

// What was named from the start folder is named from the data folder too.
void CheckStillNamed(const std::optional<std::string>& before,
                     const std::optional<std::string>& after, bool printer) {
  if (!before || before->empty()) {
    // An unset or empty printer makes its PDFs in the data folder.
    if (printer && after != "pdf:" + Here()) Fail();
    if (!printer && after != before) Fail();
    return;
  }
  if (!after) Fail();
  const std::optional<std::string> old_path = NamedPath(*before, printer);
  const std::optional<std::string> new_path = NamedPath(*after, printer);
  if (!old_path) {
    if (after != before) Fail();
    return;
  }
  if (!new_path || new_path->empty() ||
      (old_path->empty() ? fs::path(*new_path) != fs::path(Here())
                         : (fs::path(StartFolder()) / *old_path).lexically_normal() !=
                               fs::path(*new_path).lexically_normal())) {
    Fail();
  }
}

}  // namespace

// Input: TALLYPAD_HOME, a NUL, TALLYPAD_PRINTER, a NUL, TALLYPAD_DRIVE_A; a
// part left out leaves its variable unset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& start = StartFolder();
  if (chdir(start.c_str()) != 0) Fail();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> home = Part(input, 0);
  setenv(tally::kDataFolderVariable, std::string(home.value_or("")).c_str(), 1);
  SetOrUnset(kPrinter, Part(input, 1));
  SetOrUnset(kDrive, Part(input, 2));
  const std::optional<std::string> printer = Get(kPrinter);
  const std::optional<std::string> drive = Get(kDrive);

  std::ostringstream err;
  const bool entered = tally::EnterDataFolder(err);
  const std::string said = err.str();
  if (entered != said.empty()) Fail();
  if (!entered || home->empty()) {
    if (Here() != start || Get(kPrinter) != printer || Get(kDrive) != drive) Fail();
  }
  if (!entered) {
    const std::string line = said.substr(0, said.size() - 1);
    if (!said.ends_with('\n') || line.find('\n') != std::string::npos ||
        tally::MaskControlBytes(line) != line) {
      Fail();
    }
    return 0;
  }
  if (home->empty()) return 0;
  std::error_code error;
  if (fs::path(Here()) != fs::canonical(fs::path(start) / *home, error) || error) Fail();
  CheckStillNamed(printer, Get(kPrinter), true);
  CheckStillNamed(drive, Get(kDrive), false);
  // Once named from the data folder, the settings need no change from anywhere.
  const auto lookup = [](const char* variable) { return getenv(variable); };
  if (!tally::SettingsForDataFolder(lookup, "/elsewhere", Here()).empty()) Fail();
  return 0;
}
