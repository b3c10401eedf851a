// Prints a two-page job through the printer that the printer and paper
// settings choose. Page 1 fills all 66 lines of 80 columns; page 2 has
// text on lines 1, 2, 33, 65 and 66 only. Every line with text has a "#" in
// columns 1 and 80, so a sheet that cuts an edge loses a mark.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"
#include "program/settings.hpp"

namespace {

constexpr int kPageLines = 66;
constexpr int kColumns = 80;

// "# P1L07-9012...78 #": the page and line, then each column's last digit.
std::string GridLine(int page, int line) {
  char label[16];
  std::snprintf(label, sizeof label, "P%dL%02d-", page, line);
  std::string text = std::string("# ") + label;
  while (text.size() < kColumns - 2) text += static_cast<char>('0' + (text.size() + 1) % 10);
  return text + " #";
}

bool SecondPageHasText(int line) {
  return line == 1 || line == 2 || line == 33 || line == 65 || line == 66;
}

bool Check(tally::Condition condition, const char* what) {
  if (condition == tally::Condition::kNone) return false;
  std::fprintf(stderr, "print_grid: %s failed with condition %d\n", what,
               tally::ConditionNumber(condition));
  return true;
}

}  // namespace

int main() {
  tally::SystemClock clock;
  const auto settings = tally::ReadSettings(
      [](const char* variable) -> const char* { return std::getenv(variable); }, std::cerr);
  if (!settings) return 2;
  tally::Printer printer = tally::PrinterFrom(*settings, clock);
  if (Check(tally::BeginJob(printer), "BeginJob")) return 1;
  for (int page = 1; page <= 2; ++page) {
    for (int line = 1; line <= kPageLines; ++line) {
      if ((page == 1 || SecondPageHasText(line)) &&
          Check(tally::PrinterWrite(printer, GridLine(page, line)), "PrinterWrite")) {
        return 1;
      }
      if (Check(tally::PrinterEndLine(printer), "PrinterEndLine")) return 1;
    }
  }
  return Check(tally::EndJob(printer), "EndJob") ? 1 : 0;
}
