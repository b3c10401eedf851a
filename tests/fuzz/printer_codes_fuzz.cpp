// A printer-code file edited by hand: any bytes read as its lines, every
// function chosen by the letter it shows, and its codes sent to a raw printer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/printer/printer.hpp"
#include "console/text/cp437.hpp"
#include "utilities/printer_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tally::FakeClock clock;
  static tally::Printer printer = tally::MakePrinter("/dev/null", "", clock);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && lines.size() < tally::kCodeFileMaxLines) {
    const std::size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const tally::CodeMenu menu = tally::BuildCodeMenu(std::move(lines));
  for (const tally::SelectionLetter& letter : menu.letters) {
    // Every letter shown is a key that chooses a line of that letter.
    const auto chosen = tally::ChosenFunction(menu, tally::Key{letter.letter});
    if (!chosen || *chosen >= menu.lines.size() || *chosen > letter.line) __builtin_trap();
    const std::string& name = menu.names[*chosen];
    const auto at = tally::LetterPosition(name);
    if (!at || tally::Key{name[*at]}.Upper().ch != letter.letter ||
        tally::IsControlByte(static_cast<unsigned char>(letter.letter))) {
      __builtin_trap();
    }
    const tally::FunctionCodes codes = tally::CodesOfFunction(menu.lines[*chosen]);
    if (!codes.bad_piece) (void)tally::PrinterWrite(printer, codes.bytes);
  }
  (void)tally::EndJob(printer);
  return 0;
}
