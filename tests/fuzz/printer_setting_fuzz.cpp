// Any TALLYPAD_PRINTER and TALLYPAD_PAPER text: the printer made from them
// sends its jobs to one target, named by the setting alone, and no job is
// open yet. Nothing is started or opened here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

// The target and place the setting names, read the plain way.
bool Consistent(std::string_view setting, const tally::Printer& printer) {
  using tally::PrinterTarget;
  const bool pdf = setting.starts_with("pdf:");
  const std::string_view rest = pdf ? setting.substr(4) : setting;
  if (rest.starts_with('|')) {
    const std::string_view command = rest.substr(1);
    if (IsBlank(command)) return printer.target == PrinterTarget::kUnusable;
    return printer.target == (pdf ? PrinterTarget::kPdfCommand : PrinterTarget::kRawCommand) &&
           printer.where == command;
  }
  if (pdf || setting.empty()) {
    return printer.target == PrinterTarget::kPdfFolder &&
           printer.where == (rest.empty() ? "." : rest);
  }
  return printer.target == PrinterTarget::kRawPath && printer.where == setting;
}

}  // namespace

// Input: the setting, a NUL, the paper (an environment value holds no NUL).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tally::FakeClock clock;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view setting = input.substr(0, nul);
  std::string_view paper = nul == input.npos ? std::string_view() : input.substr(nul + 1);
  paper = paper.substr(0, paper.find('\0'));

  const tally::Printer printer = tally::MakePrinter(setting, paper, clock);
  if (!Consistent(setting, printer)) __builtin_trap();
  const bool raw = printer.target == tally::PrinterTarget::kRawPath ||
                   printer.target == tally::PrinterTarget::kRawCommand;
  if (tally::IsRawPrinter(printer) != raw) __builtin_trap();
  if (printer.in_job || printer.link || tally::PrinterColumn(printer) != 1 ||
      !tally::MadeFile(printer).empty() || printer.clock != &clock) {
    __builtin_trap();
  }
  return 0;
}
