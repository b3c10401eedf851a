// Any bytes as a file on a reading channel, driven by a sequence of reads,
// end tests and repositionings. Every whole line read is checked against a
// plain model of the line reader, so a fault at a read-ahead boundary, a
// byte-order mark, an end-of-file mark or a lone CR shows as a mismatch; and
// every line is split into record fields, as the data file's lines are.
//
// Input: the operation letters up to the first LF (at most kMostOps of them;
// with no LF that early there are none), then the bytes of the file.
//   L  read a line             E  end-of-file test
//   B  a line, back, the line again                    P  past the end and back
//   S  back to the start       M  to the spot the next letter picks
// Any other byte stands for the letter at its value modulo the count. A first
// letter W puts a filler line first whose CR stands 1 to 16 bytes before the
// read-ahead boundary, the next byte (modulo 16, plus 1) picking how far.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/files.hpp"
#include "fuzz_folder.hpp"

namespace {

using tally::Condition;
using tally::fuzzing::Fail;
using tally::fuzzing::FuzzFolder;

constexpr std::size_t kMostOps = 64;
constexpr std::string_view kOps = "LEBPSM";
constexpr long kReadAhead = 4096;  // the reader's chunk: lines across it must read whole
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kDosEndOfFile = 26;
constexpr char kFileName[] = "F.DAT";
constexpr std::size_t kMostFields = 15;  // as many as a data file record has

void WriteFile(std::string_view bytes) {
  const std::string path = FuzzFolder().string() + "/" + kFileName;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

// What a line read from a 0-based offset must give.
struct LineRead {
  Condition condition = Condition::kNone;
  std::string line;
  long next = 0;  // the offset after it
};

// The byte at an offset, or -1 at the end or at an end-of-file mark.
int ByteAt(std::string_view file, long offset) {
  if (offset < 0 || offset >= static_cast<long>(file.size())) return -1;
  const int byte = static_cast<unsigned char>(file[offset]);
  return byte == kDosEndOfFile ? -1 : byte;
}

long AfterMark(std::string_view file, long offset) {
  return offset == 0 && file.starts_with(kByteOrderMark) ? kByteOrderMark.size() : offset;
}

LineRead ModelLine(std::string_view file, long offset) {
  LineRead read;
  long at = AfterMark(file, offset);
  if (ByteAt(file, at) < 0) return {Condition::kInputPastEnd, "", at};
  for (int byte = ByteAt(file, at); byte >= 0 && byte != '\r' && byte != '\n';
       byte = ByteAt(file, at)) {
    read.line += static_cast<char>(byte);
    ++at;
  }
  if (ByteAt(file, at) == '\r') {
    ++at;
    if (ByteAt(file, at) == '\n') ++at;
  } else if (ByteAt(file, at) == '\n') {
    ++at;
  }
  read.next = at;
  return read;
}

bool ModelAtEnd(std::string_view file, long offset) {
  return ByteAt(file, AfterMark(file, offset)) < 0;
}

// The pieces between the commas, without the blanks around them, the first
// kMostFields of them: what a line without quotes must split into.
std::vector<std::string> ModelPlainFields(std::string_view line) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    std::string_view piece = line.substr(start, comma == line.npos ? line.npos : comma - start);
    while (piece.starts_with(' ')) piece.remove_prefix(1);
    while (piece.ends_with(' ')) piece.remove_suffix(1);
    pieces.emplace_back(piece);
    if (comma == line.npos || pieces.size() == kMostFields) return pieces;
    start = comma + 1;
  }
}

// The fields stand in the line in their order, no more of them than commas
// allow; a comma is only ever inside quotes, which cannot hold a quote.
void CheckSplit(std::string_view line) {
  const std::vector<std::string> fields = tally::SplitRecordFields(line, kMostFields);
  const auto commas = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
  if (fields.empty() || fields.size() > kMostFields || fields.size() > commas + 1) Fail();
  std::size_t at = 0;
  for (const std::string& field : fields) {
    if (field.find(',') != std::string::npos && field.find('"') != std::string::npos) Fail();
    const std::size_t found = line.find(field, at);
    if (found == std::string_view::npos) Fail();
    at = found + field.size();
  }
  if (line.find('"') == std::string_view::npos && fields != ModelPlainFields(line)) Fail();
}

struct Run {
  tally::Files files;
  std::string_view file;
};

long Offset(Run& run) {
  const long position = tally::FilePosition(run.files, 1);
  if (position < 1) Fail();
  return position - 1;
}

void Seek(Run& run, long offset) {
  if (tally::SeekFile(run.files, 1, offset + 1) != Condition::kNone) Fail();
}

LineRead CheckedLine(Run& run) {
  const long start = Offset(run);
  const LineRead expected = ModelLine(run.file, start);
  LineRead got;
  got.condition = tally::ReadLine(run.files, 1, got.line);
  got.next = Offset(run);
  if (got.condition != expected.condition || got.next != expected.next) Fail();
  if (got.condition == Condition::kNone && got.line != expected.line) Fail();
  if (got.line.find_first_of("\r\n\x1a") != std::string::npos) Fail();
  if (got.condition == Condition::kNone) CheckSplit(got.line);
  return got;
}

void CheckEnd(Run& run) {
  const long offset = Offset(run);
  const bool at_end = tally::EndOfFile(run.files, 1);
  if (at_end != ModelAtEnd(run.file, offset)) Fail();
  if (!at_end) return;
  std::string text;
  if (tally::ReadLine(run.files, 1, text) != Condition::kInputPastEnd) Fail();
  if (Offset(run) != AfterMark(run.file, offset)) Fail();
}

void LineAgain(Run& run) {
  const long start = Offset(run);
  const LineRead first = CheckedLine(run);
  Seek(run, start);
  const LineRead again = CheckedLine(run);
  if (again.condition != first.condition || again.line != first.line || again.next != first.next) {
    Fail();
  }
}

void PastEnd(Run& run, std::uint8_t beyond) {
  const long back = Offset(run);
  Seek(run, static_cast<long>(run.file.size()) + beyond);
  CheckEnd(run);
  Seek(run, back);
}

void Sweep(Run& run) {
  Seek(run, 0);
  for (std::size_t reads = 0; reads <= run.file.size() + 1; ++reads) {
    if (tally::EndOfFile(run.files, 1)) break;
    if (CheckedLine(run).condition != Condition::kNone) Fail();
  }
  CheckEnd(run);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view ops;
  std::string_view bytes = input;
  const std::size_t line_end = input.find('\n');
  if (line_end != std::string_view::npos && line_end <= kMostOps) {
    ops = input.substr(0, line_end);
    bytes = input.substr(line_end + 1);
  }
  std::string file;
  if (ops.size() >= 2 && ops[0] == 'W') {
    const long gap = 1 + static_cast<unsigned char>(ops[1]) % 16;
    file.assign(kReadAhead - gap, 'w');
    file += "\r\n";
    ops.remove_prefix(2);
  }
  file.append(bytes);
  WriteFile(file);

  Run run;
  run.file = file;
  run.files.drives.current_dir = FuzzFolder().string();
  run.files.drives.lookup = [](const char*) -> const char* { return nullptr; };
  if (tally::OpenFile(run.files, 1, kFileName, tally::FileMode::kInput) != Condition::kNone) Fail();
  // The channel holds the file; a crash part way leaves nothing behind.
  unlink((FuzzFolder().string() + "/" + kFileName).c_str());

  for (std::size_t i = 0; i < ops.size(); ++i) {
    const unsigned char letter = ops[i];
    const std::size_t found = kOps.find(static_cast<char>(letter));
    const char op = found != std::string_view::npos ? kOps[found] : kOps[letter % kOps.size()];
    switch (op) {
      case 'L':
        CheckedLine(run);
        break;
      case 'E':
        CheckEnd(run);
        break;
      case 'B':
        LineAgain(run);
        break;
      case 'P':
        PastEnd(run, i + 1 < ops.size() ? static_cast<std::uint8_t>(ops[++i]) : 0);
        break;
      case 'S':
        Seek(run, 0);
        break;
      case 'M': {
        const std::size_t pick = i + 1 < ops.size() ? static_cast<unsigned char>(ops[++i]) : 0;
        Seek(run, static_cast<long>(pick * (file.size() + 1) / 256));
        break;
      }
    }
  }
  Sweep(run);
  if (tally::CloseAll(run.files) != Condition::kNone) Fail();
  return 0;
}
