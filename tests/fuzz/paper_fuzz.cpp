// Any paper setting and PAPERSIZE value and any paper file (libpaper's
// /etc/papersize, here through PAPERCONF): the PDF printer made from them has
// the paper they name when it is accepted, and else refuses that name in a
// line with no byte a terminal would obey; an accepted paper's own name reads
// back as the same paper, in any case.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.hpp"
#include "console/printer/paper.hpp"
#include "console/printer/printer.hpp"
#include "console/text/cp437.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_parts.hpp"

namespace {

using tally::fuzzing::Fail;
using tally::fuzzing::Part;
using tally::fuzzing::SetOrUnset;

bool Same(const tally::PaperSize& a, const tally::PaperSize& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void CheckAccepted(const tally::PaperSize& paper) {
  const auto again = tally::AcceptedPaper(paper.name);
  const auto upper = tally::AcceptedPaper(Upper(paper.name));
  if (!again || !Same(*again, paper) || !upper || !Same(*upper, paper)) Fail();
  if (!tally::GridFits(paper.width, paper.height)) Fail();
}

}  // namespace

// Input: the paper setting, a NUL, PAPERSIZE, a NUL, the paper file; a part
// left out leaves the setting empty, PAPERSIZE unset (or the file empty).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tally::FakeClock clock;
  static const std::string kFolder = tally::fuzzing::FuzzFolder().string();
  static const std::string kFile = kFolder + "/papersize";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> own = Part(input, 0);
  SetOrUnset("PAPERSIZE", Part(input, 1));
  std::ofstream(kFile, std::ios::binary | std::ios::trunc) << Part(input, 2, true).value_or("");
  setenv("PAPERCONF", kFile.c_str(), 1);

  const tally::Printer printer =
      tally::MakePrinter("pdf:" + kFolder, tally::PaperName(own.value_or("")), clock);
  const std::string name = own && !own->empty() ? std::string(*own) : tally::SystemPaperName();
  const std::optional<std::string> refusal = tally::PaperRefusal(printer);
  if (name.empty()) {
    if (!Same(printer.paper, tally::LetterPaper()) || refusal) Fail();
  } else if (const auto accepted = tally::AcceptedPaper(name)) {
    if (!Same(printer.paper, *accepted) || refusal) Fail();
    CheckAccepted(*accepted);
  } else {
    if (printer.refused_paper != name || !refusal) Fail();
    if (tally::MaskControlBytes(*refusal) != *refusal) Fail();
  }
  return 0;
}
