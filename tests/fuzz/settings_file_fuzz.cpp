// Any bytes as a settings file: an accepted one gives values without blanks
// around them, once per key, that written back as "key=value" lines read
// again as the same settings; a refused one names a line the file has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_folder.hpp"
#include "program/settings_file.hpp"

namespace {

using tally::SettingsFileEntry;
using tally::SettingsFileRead;
using tally::SettingsFileRefusal;

constexpr std::string_view kName = "tallypad.conf";

SettingsFileRead ReadAsFile(std::string_view bytes) {
  const std::string folder = tally::fuzzing::FuzzFolder().string();
  std::ofstream(folder + "/" + std::string(kName), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return tally::ReadSettingsFile(folder, kName);
}

// The most lines the bytes can be read as: one more than their line ends.
int MostLines(std::string_view bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') +
                          std::count(bytes.begin(), bytes.end(), '\r')) +
         1;
}

bool Trimmed(std::string_view value) {
  return value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                           value.back() != '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const SettingsFileRead read = ReadAsFile(bytes);
  if (const auto* refusal = std::get_if<SettingsFileRefusal>(&read)) {
    // A regular file is refused for one of its lines, never as a whole.
    if (refusal->line < 1 || refusal->line > MostLines(bytes) || refusal->what.empty()) {
      tally::fuzzing::Fail();
    }
    return 0;
  }
  const auto& entries = std::get<std::vector<SettingsFileEntry>>(read);
  std::string again;
  int previous_line = 0;
  for (const SettingsFileEntry& entry : entries) {
    if (!Trimmed(entry.value) || entry.line <= previous_line || entry.line > MostLines(bytes) ||
        entry.value.find_first_of("\r\n") != std::string::npos) {
      tally::fuzzing::Fail();
    }
    previous_line = entry.line;
    again += std::string(tally::RowOf(entry.key).word) + "=" + entry.value + "\n";
  }
  // Past the limit a file is refused whatever it holds.
  if (again.size() > tally::kMostSettingsFileBytes) return 0;
  const SettingsFileRead reread = ReadAsFile(again);
  const auto* same = std::get_if<std::vector<SettingsFileEntry>>(&reread);
  if (same == nullptr || same->size() != entries.size()) tally::fuzzing::Fail();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SettingsFileEntry& entry = (*same)[i];
    if (entry.key != entries[i].key || entry.value != entries[i].value ||
        entry.line != static_cast<int>(i) + 1) {
      tally::fuzzing::Fail();
    }
  }
  return 0;
}
