// A data file line written by other means: the record parse, the format
// check, and for a format that passes, the problems and every printed piece.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/clock.hpp"
#include "formats/format_file.hpp"
#include "printing/format_fault.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_random.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tally::FakeClock clock;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const tally::WorksheetFormat format = tally::ParseFormatRecord(line);
  if (tally::FormatFault(format)) return 0;
  const int answer_decimals = tally::AnswerDecimalLimit(format);
  if (tally::AnswerDecimalsFault(format, answer_decimals)) __builtin_trap();
  std::uint32_t state = tally::kProblemRandomStart;
  const std::optional<tally::PrintJob> job =
      tally::MakePrintJob(format, answer_decimals, 1, state, clock);
  if (!job) return 0;
  (void)tally::WorksheetPieces(*job);
  (void)tally::AnswerPieces(*job);
  return 0;
}
