// The data file of saved formats: one record line of 15 fields per format,
// read and written here and nowhere else, and the one way it is rewritten.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/files.hpp"
#include "console/text/blanks.hpp"
#include "design/worksheet_format.hpp"
#include "shell/context.hpp"
#include "shell/error_box.hpp"

namespace tally {

inline constexpr std::string_view kFormatFileName = "TLYPAD3.DAT";
// Every rewrite writes to a new scratch file beside the file it replaces,
// named this and six letters and digits (TEMP.DAT.7QX2ZA).
inline constexpr std::string_view kScratchPrefix = "TEMP.DAT.";

// The type field of a record: the type's word, or the word of a record that
// names no type we know, as it was read.
std::string_view RecordTypeWord(const WorksheetFormat& record);

// The 15 fields in file order: name, type, NH, NV, the three digit counts,
// DT, DB, then the min and max text of range rows 1 to 3.
std::vector<RecordField> FormatRecordFields(const WorksheetFormat& format);
// The fields of one record line, split by SplitRecordFields (a quoted text
// loses its quotes, leading blanks go). The file is trusted, but a
// line written by other means never breaks the reading: a missing field is
// empty (0 for a number), a field that is not a number reads 0, a number out
// of the 16-bit range is held at its end, and fields past the 15th are dropped.
// Of a line longer than kLongestLine, only that much is read.
WorksheetFormat ParseFormatRecord(std::string_view line);

// One record line to a writing channel.
Condition WriteFormatRecord(Files& files, int channel, const WorksheetFormat& format);
// The next record of a reading channel, the empty lines before it skipped;
// 62 when only empty lines are left.
Condition ReadFormatRecord(Files& files, int channel, WorksheetFormat& format);

// Outcome of a guarded read of the next record.
enum class RecordRead { kRecord, kEnd, kDropped };
// ReadFormatRecord under the set's boxes; kDropped when a box was left with Esc.
RecordRead ReadNextFormat(Context& ctx, ErrorBoxSet set, int channel, WorksheetFormat& format);
// Counts the records from a channel's position to its end; nothing when a read was dropped.
std::optional<long> CountFormats(Context& ctx, ErrorBoxSet set, int channel);

// The name a record is shown by: trimmed, or "UnNamed" for a record that
// has no name but looks like a format.
std::string ShownName(const WorksheetFormat& record);

// A record chosen in the list: its name as compared (trimmed) and its place
// among the records of the file, 0 for the first. A record without a name is
// known by its place alone, since no name tells it apart.
struct FormatChoice {
  std::string name;
  long place = 0;
  std::string shown;  // as the list shows it, "UnNamed" for some without a name
};
// True when the record at that place is the chosen one.
bool IsChosenRecord(const FormatChoice& choice, long place, const WorksheetFormat& record);

// Outcome of a search for a name; kDropped when a statement was dropped in a
// box, and then nothing is known of the name.
enum class FormatSearch { kFound, kAbsent, kDropped };
// Looks for a record whose trimmed name equals the name, case counting, and
// closes all files.
FormatSearch FindFormat(Context& ctx, std::string_view name);

// The scratch file of one rewrite or copy. Whatever ends it before the new
// file is in place (a dropped statement, a fatal box ending the program), the
// part of a copy goes with this object: it would only take room, on a disk
// that may be short of it.
struct ScratchCopy {
  explicit ScratchCopy(Files& files) : files(files) {}
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;
  ~ScratchCopy() {
    if (!placed && !name.empty()) RemoveScratchFile(files, name);
  }
  Files& files;
  std::string name;     // empty until the file is made
  bool placed = false;  // it has taken its file's place
};

// Rewrites the data file: opens it for reading on channel 1 and a new scratch
// file for writing on channel 2, lets copy_records write the new content from
// the one to the other, keeps after it every byte from an end-of-file mark
// inside the data file on (which no read reaches, so no record holds them),
// then syncs the scratch file and puts it in the data file's place in one
// step. Every statement is guarded by the FormatSet boxes. True when the new
// file is in place; scratch files this user left beside it before are then
// removed. After a dropped statement or a false from copy_records, the data
// file is exactly as it was and the scratch file is gone. Both channels are
// closed on return.
bool RewriteFormatFile(Context& ctx, const std::function<bool(Context&)>& copy_records);

// What becomes of one record in a rewrite: the record to write in its place,
// or nothing to leave it out.
using RecordEdit =
    std::function<std::optional<WorksheetFormat>(long place, const WorksheetFormat&)>;
// RewriteFormatFile copying every record of the file in its order, as edit
// makes it. Every record that can be read reaches edit. Then last, when given,
// may add one record at the end.
bool RewriteFormatRecords(Context& ctx, const RecordEdit& edit,
                          const std::function<std::optional<WorksheetFormat>()>& last = nullptr);

}  // namespace tally
