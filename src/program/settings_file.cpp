/*
 * Turns the lines of a settings file into a list of entries, or into the first refusal. Both
 * readers feed numbered lines to one LineParse, which splits each at its "=", looks the key up
 * among the setting rows, checks the value's form and stores it. Reading stops at the first false
 * from Take, and the refusal then replaces whatever entries came before it.
 */
#include "program/settings_file.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "console/files/files.hpp"
#include "console/keyboard/keydecode.hpp"
#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"
#include "program/saved_records.hpp"

namespace tally {

using enum Condition;
namespace {

// What may stand around a key and a value.
constexpr std::string_view kBlanks = " \t";

// The drive keys are shortened to their two ends: rows strictly between kDriveA and kDriveH are
// passed over, and H is joined with " to " instead of a comma. The text reads rightly only while
// the drives stand together, in order, in the enum and in the rows.
std::string KeyList() {
  std::string keys;
  for (const SettingRow& row : SettingRows()) {
    if (row.key > SettingKey::kDriveA && row.key < SettingKey::kDriveH) continue;
    if (!keys.empty()) keys += row.key == SettingKey::kDriveH ? " to " : ", ";
    keys += row.word;
  }
  return keys;
}

// Why a value has the wrong form for its key, or nothing.
std::optional<std::string> FormFault(const SettingRow& row, std::string_view value) {
  if (row.kind == SettingKind::kSheet) {
    const auto read = ReadSheetOptions(value);
    if (const auto* unknown = std::get_if<std::string>(&read)) {
      return std::string(row.word) + ": unknown word " + QuotedWord(*unknown) + " (the words are " +
             SheetOptionWords() + ")";
    }
    if (const auto conflict = SheetOptionsConflict(std::get<SheetOptions>(read))) {
      return std::string(row.word) + ": " + *conflict;
    }
  }
  // An empty delay passes, since it stands for the default.
  if (row.kind == SettingKind::kEscDelay && !value.empty() && !ParseEscDelay(value)) {
    return std::string(row.word) + " " + QuotedWord(value) + " is not a whole number from 0 to " +
           std::to_string(kMaxEscDelayMs);
  }
  // Folder, printer and paper values get here unexamined.
  return std::nullopt;
}

// The file's lines one after another, the entries so far, the first refusal.
class LineParse {
 public:
  // False once a line is refused.
  bool Take(std::string_view text, int line) {
    const std::string trimmed = TrimBlanks(text, kBlanks);
    if (trimmed.empty() || trimmed.starts_with('#')) return true;
    // Only the first "=" splits, so "a = b = c" gives the key "a" and the value "b = c".
    const std::size_t equals = trimmed.find('=');
    const std::string key = equals == std::string::npos
                                ? ""
                                : TrimBlanks(std::string_view(trimmed).substr(0, equals), kBlanks);
    // Catches a line without "=" as well as one with nothing before it; past this point equals is
    // a real position, which the substr for the value relies on.
    if (key.empty()) return Refuse(line, "not a line of key = value");
    const SettingRow* row = FindSettingWord(key);
    if (row == nullptr)
      return Refuse(line, "unknown key " + QuotedWord(key) + " (the keys are " + KeyList() + ")");
    for (const SettingsFileEntry& entry : entries_) {
      if (entry.key == row->key) {
        return Refuse(line, QuotedWord(key) + " given again (first on line " +
                                std::to_string(entry.line) + ")");
      }
    }
    // For "key =" the start is the length of the text, which substr accepts, so the value is
    // empty.
    std::string value = TrimBlanks(std::string_view(trimmed).substr(equals + 1), kBlanks);
    if (auto fault = FormFault(*row, value)) return Refuse(line, *fault);
    entries_.push_back({row->key, std::move(value), line});
    return true;
  }

  // Returns false so that Take can pass it straight on. A second call would overwrite the first
  // refusal, so callers stop after one.
  bool Refuse(int line, std::string what) {
    refusal_ = SettingsFileRefusal{line, std::move(what)};
    return false;
  }

  // Needs an rvalue because the entries are moved out, which leaves the parse spent.
  SettingsFileRead Result() && {
    if (refusal_) return *refusal_;
    return std::move(entries_);
  }

 private:
  std::vector<SettingsFileEntry> entries_;
  std::optional<SettingsFileRefusal> refusal_;
};

// What stands in the file's place when it cannot be opened, in words. A link
// is followed, as the open followed it; stat opens nothing, so waits for nothing.
std::string OpenFault(const std::string& path, Condition condition) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "a folder, not a file";
  return "cannot be read: " + ConditionWords(condition);
}

}  // namespace

SettingsFileRead ReadSettingsLines(const std::vector<std::string>& lines) {
  LineParse parse;
  int number = 0;
  for (const std::string& line : lines) {
    if (!parse.Take(line, ++number)) break;
  }
  return std::move(parse).Result();
}

SettingsFileRead ReadSettingsFile(std::string_view folder, std::string_view name) {
  Files files;
  files.drives.current_dir = folder;
  const Condition opened = OpenFile(files, kMainChannel, name, FileMode::kInput);
  // Must come before the general test below, which would refuse a missing file.
  if (opened == kFileNotFound) return std::vector<SettingsFileEntry>{};
  LineParse parse;
  if (opened != kNone) {
    std::string path;
    ResolveFileName(files.drives, name, path);
    parse.Refuse(0, OpenFault(path, opened));
    return std::move(parse).Result();
  }
  int number = 0;
  std::string line;
  while (!EndOfFile(files, kMainChannel)) {
    ++number;
    if (const Condition read = ReadLine(files, kMainChannel, line); read != kNone) {
      parse.Refuse(number, "cannot be read: " + ConditionWords(read));
      break;
    }
    // Tested before the line is parsed: a line that ends at byte 16384 is still taken, one that
    // ends at 16385 is refused under its own number.
    if (static_cast<std::size_t>(FilePosition(files, kMainChannel) - 1) > kMostSettingsFileBytes) {
      parse.Refuse(number,
                   "the file goes on past " + std::to_string(kMostSettingsFileBytes) + " bytes");
      break;
    }
    if (!parse.Take(line, number)) break;
  }
  return std::move(parse).Result();
}

}  // namespace tally
