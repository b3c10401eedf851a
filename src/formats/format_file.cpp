/*
 * Turns saved formats into record lines and back, and rewrites the data file through a scratch
 * file. ReadNextFormat puts a guarded step around the parsing and tells a record, the end and a
 * dropped read apart; counting, searching and rewriting are loops over it. A rewrite reads the
 * main channel and writes the copy channel, and the scratch file takes over only after every step
 * has succeeded.
 */
#include "formats/format_file.hpp"

#include <array>
#include <cmath>

#include "console/conditions.hpp"
#include "console/text/numtext.hpp"

namespace tally {

using enum Condition;
namespace {

constexpr int kFieldCount = 15;
constexpr double kSmallestInt = -32768;
constexpr double kLargestInt = 32767;

// The fields a record line has, as views of it; a field it lacks is empty.
struct LineFields {
  std::array<std::string_view, kFieldCount> views{};
  std::size_t count = 0;
  // Compares with the number of fields found in this line, so a short line yields empty texts
  // instead of an exception from at().
  std::string_view operator[](std::size_t index) const {
    return index < count ? views.at(index) : std::string_view();
  }
};

int FieldInt(const LineFields& fields, std::size_t index) {
  const std::string_view field = fields[index];
  // Most of a record's numbers are one digit.
  if (field.size() == 1 && field[0] >= '0' && field[0] <= '9') return field[0] - '0';
  const double value = TextToNumber(field);
  // NaN would fail both comparisons below, and converting it to int is undefined, so it is settled
  // first.
  if (std::isnan(value)) return 0;
  if (value <= kSmallestInt) return static_cast<int>(kSmallestInt);
  if (value >= kLargestInt) return static_cast<int>(kLargestInt);
  // The limits were applied above, so the conversion stays in range: 40000 has already become
  // 32767. A half goes to the even neighbour, 2.5 to 2 and 3.5 to 4.
  return static_cast<int>(RoundHalfEven(value));
}

}  // namespace

// For an unknown type the view points into the record, so it must not outlive the record or a
// change to it.
std::string_view RecordTypeWord(const WorksheetFormat& record) {
  if (record.problem_type) return TypeRow(*record.problem_type).word;
  return record.unknown_type_word;
}

std::vector<RecordField> FormatRecordFields(const WorksheetFormat& f) {
  const std::string type_word(RecordTypeWord(f));
  // ParseFormatRecordInto reads these by position, so the order here and the indexes there must
  // change together.
  return {f.name,          type_word,       f.nh,          f.nv,          f.top_digits,
          f.middle_digits, f.bottom_digits, f.dt,          f.db,          f.min_text[0],
          f.max_text[0],   f.min_text[1],   f.max_text[1], f.min_text[2], f.max_text[2]};
}

namespace {

// Into a record whose texts keep their room, as one record after another is
// read into the same one: every member is set.
void ParseFormatRecordInto(std::string_view line, WorksheetFormat& f) {
  // The fields are views of the line, whose text must stay in place until the last assignment
  // below.
  LineFields fields;
  fields.count = SplitRecordFields(line, fields.views);
  f.name.assign(fields[0]);
  f.problem_type = ProblemTypeNamed(fields[1]);
  // Emptied when the type is known, since a reused record could still hold the word of the one
  // before.
  f.unknown_type_word.assign(f.problem_type ? std::string_view() : fields[1]);
  f.nh = FieldInt(fields, 2);
  f.nv = FieldInt(fields, 3);
  f.top_digits = FieldInt(fields, 4);
  f.middle_digits = FieldInt(fields, 5);
  f.bottom_digits = FieldInt(fields, 6);
  f.dt = FieldInt(fields, 7);
  f.db = FieldInt(fields, 8);
  for (std::size_t row = 0; row < 3; ++row) {
    // Rows 0, 1 and 2 take the pairs 9 and 10, 11 and 12, 13 and 14, the last being the 15th
    // field.
    f.min_text.at(row).assign(fields[9 + 2 * row]);
    f.max_text.at(row).assign(fields[10 + 2 * row]);
  }
}

}  // namespace

WorksheetFormat ParseFormatRecord(std::string_view line) {
  WorksheetFormat f;
  ParseFormatRecordInto(line, f);
  return f;
}

Condition WriteFormatRecord(Files& files, int channel, const WorksheetFormat& format) {
  return WriteRecord(files, channel, FormatRecordFields(format));
}

Condition ReadFormatRecord(Files& files, int channel, WorksheetFormat& format) {
  std::string_view line;
  do {
    // Tested before each line, so blank lines at the end of the file lead to the end condition
    // rather than to another read. Only lines that are empty or all spaces are skipped.
    if (EndOfFile(files, channel)) return kInputPastEnd;
    if (const Condition condition = ReadLineView(files, channel, line); condition != kNone)
      return condition;
  } while (line.find_first_not_of(' ') == std::string_view::npos);
  ParseFormatRecordInto(line, format);
  return kNone;
}

RecordRead ReadNextFormat(Context& ctx, ErrorBoxSet set, int channel, WorksheetFormat& format) {
  bool at_end = false;
  const bool read = GuardedStep(ctx, set, [&] {
    const Condition condition = ReadFormatRecord(ctx.con.files, channel, format);
    // The end is expected, so it is reported as no condition, which keeps the guard from showing a
    // box; at_end carries the news out of the step.
    if (condition == kInputPastEnd) {
      at_end = true;
      return kNone;
    }
    return condition;
  });
  if (!read) return RecordRead::kDropped;
  return at_end ? RecordRead::kEnd : RecordRead::kRecord;
}

std::optional<long> CountFormats(Context& ctx, ErrorBoxSet set, int channel) {
  long count = 0;
  WorksheetFormat format;
  for (;;) {
    switch (ReadNextFormat(ctx, set, channel, format)) {
      case RecordRead::kRecord:
        ++count;
        break;
      case RecordRead::kEnd:
        return count;
      case RecordRead::kDropped:
        // A partial count is thrown away, so that it cannot be taken for the size of the file, nor
        // a drop at the first record for an empty one.
        return std::nullopt;
    }
  }
}

// The result is empty for a nameless record that lacks a type word or has nh of 0 or less.
std::string ShownName(const WorksheetFormat& record) {
  std::string name = TrimBlanks(record.name);
  if (name.empty() && !RecordTypeWord(record).empty() && record.nh > 0) return "UnNamed";
  return name;
}

bool IsChosenRecord(const FormatChoice& choice, long place, const WorksheetFormat& record) {
  // With a name the place is ignored, so two records with the same trimmed name both match.
  if (choice.name.empty()) return place == choice.place;
  return TrimBlanks(record.name) == choice.name;
}

// Stops at the first match. Only the record's name is trimmed here, so a name passed with outer
// blanks finds nothing.
FormatSearch FindFormat(Context& ctx, std::string_view name) {
  bool found = false;
  bool read_through = GuardedStep(ctx, ErrorBoxSet::kFormatSet, [&] {
    return OpenFile(ctx.con.files, kMainChannel, kFormatFileName, FileMode::kInput);
  });
  WorksheetFormat record;
  while (read_through && !found) {
    const RecordRead read = ReadNextFormat(ctx, ErrorBoxSet::kFormatSet, kMainChannel, record);
    if (read == RecordRead::kDropped) read_through = false;
    if (read != RecordRead::kRecord) break;
    found = TrimBlanks(record.name) == name;
  }
  // Runs after a dropped read too. If closing is dropped, the answer is kDropped even when the
  // name was found.
  const bool closed =
      GuardedStep(ctx, ErrorBoxSet::kFormatSet, [&] { return CloseAll(ctx.con.files); });
  if (!read_through || !closed) return FormatSearch::kDropped;
  return found ? FormatSearch::kFound : FormatSearch::kAbsent;
}

// The data file's lock is not taken here, so the caller must hold it around the call.
bool RewriteFormatFile(Context& ctx, const std::function<bool(Context&)>& copy_records) {
  Files& files = ctx.con.files;
  const auto step = [&](const std::function<Condition()>& op) {
    return GuardedStep(ctx, ErrorBoxSet::kFormatSet, op);
  };
  // Its destructor runs after the CloseAll below, so the channels are dealt with before an
  // abandoned scratch file is removed.
  ScratchCopy scratch(files);
  // The chain stops at the first false, so the replacement is reached only after all the rest has
  // succeeded. The bytes past the end mark are copied after the records because they belong behind
  // them.
  scratch.placed =
      step([&] { return OpenFile(files, kMainChannel, kFormatFileName, FileMode::kInput); }) &&
      step([&] {
        return CreateScratchFile(files, kCopyChannel, kFormatFileName, kScratchPrefix,
                                 scratch.name);
      }) &&
      copy_records(ctx) &&
      step([&] { return CopyPastEndMark(files, kMainChannel, kCopyChannel); }) &&
      step([&] { return SyncFile(files, kCopyChannel); }) &&
      step([&] { return CloseFile(files, kCopyChannel); }) &&
      step([&] { return CloseFile(files, kMainChannel); }) &&
      step([&] { return ReplaceFile(files, scratch.name, kFormatFileName); });
  // Whatever stopped the rewrite, no channel stays open; the data file was
  // not touched before the replacement.
  Guarded(ctx, ErrorBoxSet::kFormatSet, [&] { return CloseAll(files); });
  if (scratch.placed) RemoveStaleScratchFiles(files, kFormatFileName, kScratchPrefix);
  return scratch.placed;
}

bool RewriteFormatRecords(Context& ctx, const RecordEdit& edit,
                          const std::function<std::optional<WorksheetFormat>()>& last) {
  return RewriteFormatFile(ctx, [&](Context& c) {
    const auto write = [&](const WorksheetFormat& record) {
      return GuardedStep(c, ErrorBoxSet::kFormatSet,
                         [&] { return WriteFormatRecord(c.con.files, kCopyChannel, record); });
    };
    WorksheetFormat record;
    // Counts the records read, including those left out of the new file and not counting blank
    // lines. It therefore agrees with the place in a FormatChoice: leaving out record 1 still
    // gives the next one place 2.
    for (long place = 0;; ++place) {
      switch (ReadNextFormat(c, ErrorBoxSet::kFormatSet, 1, record)) {
        case RecordRead::kEnd: {
          // Called only after edit has seen every record, so it can depend on what edit found.
          // Returning nothing still completes the rewrite.
          const std::optional<WorksheetFormat> added = last ? last() : std::nullopt;
          return !added || write(*added);
        }
        case RecordRead::kDropped:
          // False makes RewriteFormatFile give up the scratch file, so a partly read file never
          // replaces the whole one.
          return false;
        case RecordRead::kRecord:
          break;
      }
      const std::optional<WorksheetFormat> kept = edit(place, record);
      // Nothing from edit just skips the record, while a failed write ends the whole rewrite.
      if (kept && !write(*kept)) return false;
    }
  });
}

}  // namespace tally
