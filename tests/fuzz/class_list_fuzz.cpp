// Any class list: the names it gives are those its lines give one by one, in
// order, each non-empty, free of control characters and valid UTF-8, and a
// list is refused only when it has no names or more than the most.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/text/utf8.hpp"
#include "fuzz_folder.hpp"
#include "program/class_list.hpp"

namespace {

using tally::fuzzing::Fail;

bool IsCleanName(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  while (!name.empty()) {
    const tally::Utf8Char c = tally::DecodeUtf8(name);
    if (c.status != tally::Utf8Status::kComplete) return false;
    if (c.code_point < 0x20 || (c.code_point >= 0x7F && c.code_point <= 0x9F)) return false;
    name.remove_prefix(c.length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = (tally::fuzzing::FuzzFolder().path() / "class.txt").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  // The names the lines give one at a time, as a reader of the whole text would.
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> expected;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string name = tally::PupilName(line);
    if (!name.empty()) expected.push_back(std::move(name));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  for (const std::string& name : expected) {
    if (!IsCleanName(name)) Fail();
  }

  const auto read = tally::ReadClassList(path);
  if (const auto* names = std::get_if<std::vector<std::string>>(&read)) {
    if (*names != expected) Fail();
  } else {
    const tally::ClassListFault& fault = std::get<tally::ClassListFault>(read);
    const bool should_refuse = expected.empty() || expected.size() > tally::kMostPupils;
    if (!fault.misuse || !should_refuse) Fail();
  }
  return 0;
}
