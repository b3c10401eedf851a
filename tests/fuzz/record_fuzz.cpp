// A data file line written by other means: the record parse must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/format_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const tally::WorksheetFormat format = tally::ParseFormatRecord(line);
  // Derived values of whatever came out must be computable without faults.
  (void)tally::AcrossLimit(format);
  (void)tally::AnswerDecimalLimit(format);
  (void)tally::WidestDigits(format);
  return 0;
}
