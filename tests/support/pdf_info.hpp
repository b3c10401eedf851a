// A PDF's document information and page facts as pdfinfo reads them back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace tally::testing {

// The value of a pdfinfo line such as "Title:   Weekly sums" or "Pages:  2";
// nothing when pdfinfo has no such line (an info entry the file lacks). Dates
// are in ISO 8601 with the offset the file gives.
inline std::optional<std::string> PdfInfoField(const std::filesystem::path& pdf,
                                               std::string_view field) {
  const std::string command = "pdfinfo -isodates '" + pdf.string() + "' 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  const std::string label = std::string(field) + ":";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(label)) continue;
    const std::size_t start = line.find_first_not_of(' ', label.size());
    return start == std::string::npos ? "" : line.substr(start);
  }
  return std::nullopt;
}

}  // namespace tally::testing
