// The scratch files a folder holds: every name that begins with TEMP, so that
// a test sees whatever a rewrite left behind, under any name.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tally::testing {

inline std::vector<std::string> ScratchFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("TEMP")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tally::testing
