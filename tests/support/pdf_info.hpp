// A PDF's document information and page facts as pdfinfo reads them back,
// and its words where pdftotext -bbox finds them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// A word of a sheet: its box in points from the sheet's top left.
struct PdfWord {
  double x_min, y_min, x_max, y_max;
  std::string text;
  std::string box;  // the four numbers as pdftotext wrote them
};
struct PdfSheet {
  double width = 0, height = 0;
  std::vector<PdfWord> words;  // in pdftotext's reading order
};

// Every sheet of the PDF, or sheet `page` alone (1 for the first).
inline std::vector<PdfSheet> PdfWords(const std::filesystem::path& pdf, int page = 0) {
  const std::string pages =
      page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  const std::string command = "pdftotext -bbox" + pages + " '" + pdf.string() + "' - 2>/dev/null";
  std::string html;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, n);
    pclose(pipe);
  }
  const std::regex sheet(R"RE(<page width="([0-9.]+)" height="([0-9.]+)">)RE");
  const std::regex word(
      R"RE(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)RE");
  std::vector<PdfSheet> sheets;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, sheet)) {
      sheets.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (std::regex_search(line, m, word) && !sheets.empty()) {
      sheets.back().words.push_back(
          {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5],
           m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str()});
    }
  }
  return sheets;
}

}  // namespace tally::testing
