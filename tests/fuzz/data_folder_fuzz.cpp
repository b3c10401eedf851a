// Any home setting with any printer and drive A settings, as variables give
// them: either the run is in the folder it names, with every setting that
// names a file still naming it (and a second pass changing nothing), or it
// stays where it started with its settings as they were and one line, free of
// the bytes a terminal obeys, saying why.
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
using tally::SettingKey;
using tally::SettingSource;
using tally::fuzzing::Fail;
using tally::fuzzing::Part;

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

// A setting's value, nothing for the default.
std::optional<std::string> Get(const tally::Settings& settings, SettingKey key) {
  const tally::Setting& setting = settings[key];
  if (setting.source == SettingSource::kDefault) return std::nullopt;
  return setting.value;
}

void Set(tally::Settings& settings, SettingKey key, std::optional<std::string_view> value) {
  if (value) settings[key] = {std::string(*value), SettingSource::kEnvironment, 0};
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

// Input: the home, a NUL, the printer, a NUL, drive A; a part left out leaves
// its setting to its default.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& start = StartFolder();
  if (chdir(start.c_str()) != 0) Fail();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> home = Part(input, 0).value_or("");
  tally::Settings settings;
  Set(settings, SettingKey::kHome, home);
  Set(settings, SettingKey::kPrinter, Part(input, 1));
  Set(settings, SettingKey::kDriveA, Part(input, 2));
  const std::optional<std::string> printer = Get(settings, SettingKey::kPrinter);
  const std::optional<std::string> drive = Get(settings, SettingKey::kDriveA);

  std::ostringstream err;
  const bool entered = tally::EnterDataFolder(settings, err);
  const std::string said = err.str();
  if (entered != said.empty()) Fail();
  if (!entered || home->empty()) {
    if (Here() != start || Get(settings, SettingKey::kPrinter) != printer ||
        Get(settings, SettingKey::kDriveA) != drive) {
      Fail();
    }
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
  // The printer setting's value, the default's too once it is the data folder's.
  const std::optional<std::string> new_printer = settings[SettingKey::kPrinter].value;
  CheckStillNamed(printer, new_printer, true);
  CheckStillNamed(drive, Get(settings, SettingKey::kDriveA), false);
  // Once named from the data folder, the settings need no change from anywhere.
  tally::Settings again = settings;
  tally::SettingsForDataFolder(again, "/elsewhere", Here());
  if (again[SettingKey::kPrinter].value != settings[SettingKey::kPrinter].value ||
      again[SettingKey::kDriveA].value != settings[SettingKey::kDriveA].value) {
    Fail();
  }
  return 0;
}
