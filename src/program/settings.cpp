/*
 * Gathers the program's settings from environment variables and the settings file, and turns them
 * into what the rest of the program uses. ReadSettings goes through the rows of kRows and fills
 * one Setting for each, with its value, its source and its line; a variable outranks the file, and
 * a setting found in neither stays at its default. The later functions work from that finished
 * Settings alone: the report, the sheet options, the Esc delay, the printer and the drives.
 * SettingOrigin names where a value came from, for messages as well as for the report.
 */
#include "program/settings.hpp"

#include <pwd.h>
#include <unistd.h>

#include <ostream>
#include <variant>
#include <vector>

#include "console/keyboard/keydecode.hpp"
#include "console/printer/paper.hpp"
#include "console/text/cp437.hpp"
#include "program/settings_file.hpp"

namespace tally {
namespace {

constexpr std::string_view kPdfPrefix = "pdf:";
constexpr std::string_view kNoDrive = "no drive";

// RowOf finds a row by its key's number, so the rows must stand in the order of the SettingKey
// values; a key added in one place needs its row at the same position here.
constexpr std::array<SettingRow, kSettingCount> kRows{{
    {SettingKey::kHome, "home", "TALLYPAD_HOME", SettingKind::kFolder,
     "the folder it is started in"},
    {SettingKey::kPrinter, "printer", "TALLYPAD_PRINTER", SettingKind::kPrinter,
     "a PDF file per job in the data folder"},
    {SettingKey::kPaper, "paper", "TALLYPAD_PAPER", SettingKind::kPaper, "the system's paper"},
    {SettingKey::kSheet, "sheet", kSheetVariable, SettingKind::kSheet, "no sheet options"},
    {SettingKey::kDriveA, "drive-a", "TALLYPAD_DRIVE_A", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveB, "drive-b", "TALLYPAD_DRIVE_B", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveC, "drive-c", "TALLYPAD_DRIVE_C", SettingKind::kFolder, "the data folder"},
    {SettingKey::kDriveD, "drive-d", "TALLYPAD_DRIVE_D", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveE, "drive-e", "TALLYPAD_DRIVE_E", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveF, "drive-f", "TALLYPAD_DRIVE_F", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveG, "drive-g", "TALLYPAD_DRIVE_G", SettingKind::kFolder, kNoDrive},
    {SettingKey::kDriveH, "drive-h", "TALLYPAD_DRIVE_H", SettingKind::kFolder, kNoDrive},
    {SettingKey::kEscDelay, "escdelay", "ESCDELAY", SettingKind::kEscDelay, "100"},
}};

bool IsPathKind(SettingKind kind) {
  return kind == SettingKind::kFolder || kind == SettingKind::kPrinter;
}

// Compares the keys as a range, so the drive keys have to stay next to each other in SettingKey,
// from A to H.
bool IsDrive(SettingKey key) { return key >= SettingKey::kDriveA && key <= SettingKey::kDriveH; }

// A printer setting's path part: what follows "pdf:"; empty for a command.
std::string_view PathPart(std::string_view value, SettingKind kind, std::string_view& prefix) {
  // The prefix is handed back apart from the path, so that a caller can change the path and put
  // "pdf:" in front again.
  prefix = {};
  if (kind == SettingKind::kPrinter && value.starts_with(kPdfPrefix)) {
    prefix = kPdfPrefix;
    value.remove_prefix(kPdfPrefix.size());
  }
  // With an empty path, FromHome and ExpandHome both leave a command exactly as it was written.
  if (kind == SettingKind::kPrinter && value.starts_with('|')) return {};
  return value;
}

// A relative path of the settings file, taken from the home folder.
std::string FromHome(std::string_view value, std::string_view home, SettingKind kind) {
  std::string_view prefix;
  const std::string_view path = PathPart(value, kind, prefix);
  // For the home folder "/home/u", "pdf:out" becomes "pdf:/home/u/out", while "pdf:/srv/out" and a
  // bare "pdf:" stay as they are.
  if (!IsPathKind(kind) || path.empty() || path.starts_with('/') || home.empty()) {
    return std::string(value);
  }
  std::string full(home);
  if (!full.ends_with('/')) full += '/';
  return std::string(prefix) + full + std::string(path);
}

std::string PasswordHome() {
  // sysconf gives -1 when the system names no size, and the buffer then gets 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null. The
  // entry's strings lie in buffer, so the folder is copied into the result before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

// A base folder of the XDG kind: the variable when it holds an absolute path,
// else fallback under the home folder ("" when there is no home either).
std::string BaseFolder(const EnvironmentLookup& lookup, const char* variable, std::string_view home,
                       std::string_view fallback) {
  const char* set = lookup(variable);
  // A relative path in the variable is passed over as if the variable were not set.
  if (set != nullptr && set[0] == '/') return set;
  if (home.empty()) return "";
  std::string folder(home);
  if (!folder.ends_with('/')) folder += '/';
  return folder + std::string(fallback);
}

std::string Shown(const Settings& settings, const SettingRow& row) {
  const Setting& setting = settings[row.key];
  // A variable's Esc delay out of range is not used, and says so.
  if (row.kind == SettingKind::kEscDelay && !setting.value.empty() &&
      !ParseEscDelay(setting.value)) {
    return std::string(row.default_words) + " (" + QuotedWord(setting.value) + " is ignored)";
  }
  if (!setting.value.empty()) return MaskControlBytes(setting.value);
  if (row.key == SettingKey::kPaper) {
    // The paper's name is looked up as the report is made, so the line shows which paper the
    // default stands for.
    const std::string system = PaperName("");
    return std::string(row.default_words) + ", " + (system.empty() ? "letter" : system);
  }
  if (row.key == SettingKey::kHome && !settings.desktop_folder.empty()) {
    return std::string(row.default_words) + "; from the desktop " +
           MaskControlBytes(settings.desktop_folder);
  }
  return std::string(row.default_words);
}

}  // namespace

const std::array<SettingRow, kSettingCount>& SettingRows() { return kRows; }

const SettingRow& RowOf(SettingKey key) { return kRows.at(static_cast<std::size_t>(key)); }

// The match is exact, case included; null for a word that is no setting.
const SettingRow* FindSettingWord(std::string_view word) {
  for (const SettingRow& row : kRows) {
    if (row.word == word) return &row;
  }
  return nullptr;
}

std::string HomeFolder(const EnvironmentLookup& lookup) {
  const char* home = lookup("HOME");
  // An empty HOME counts as unset, and the password database is asked instead.
  if (home != nullptr && *home != '\0') return home;
  return PasswordHome();
}

// Without XDG_CONFIG_HOME, the home folder "/home/u" gives
// "/home/u/.config/tallypad/tallypad.conf"; with no base folder at all the path is empty, and
// ReadSettings then reads no file.
std::string SettingsFilePath(const EnvironmentLookup& lookup, std::string_view home) {
  const std::string base = BaseFolder(lookup, "XDG_CONFIG_HOME", home, ".config");
  return base.empty() ? "" : base + "/tallypad/tallypad.conf";
}

// Only "~" alone or before a slash is expanded, so "~name/x" stays as written. "pdf:~/out" with
// the home folder "/home/u" becomes "pdf:/home/u/out".
std::string ExpandHome(std::string_view path, std::string_view home, SettingKind kind) {
  std::string_view prefix;
  const std::string_view rest = PathPart(path, kind, prefix);
  if (!IsPathKind(kind) || home.empty() || !(rest == "~" || rest.starts_with("~/"))) {
    return std::string(path);
  }
  std::string expanded(home);
  // The rest begins with its own slash, so a home folder of "/" gives "/out" and not "//out".
  if (rest.size() > 1 && expanded.ends_with('/')) expanded.pop_back();
  return std::string(prefix) + expanded + std::string(rest.substr(1));
}

std::optional<Settings> ReadSettings(const EnvironmentLookup& lookup, std::ostream& err) {
  Settings settings;
  // The home folder comes first, because the settings file's path, the desktop folder and every
  // "~" below are worked out from it.
  settings.home_folder = HomeFolder(lookup);
  settings.file = SettingsFilePath(lookup, settings.home_folder);
  const std::string data_base =
      BaseFolder(lookup, "XDG_DATA_HOME", settings.home_folder, ".local/share");
  if (!data_base.empty()) settings.desktop_folder = data_base + "/tallypad";

  std::vector<SettingsFileEntry> entries;
  if (!settings.file.empty()) {
    const std::size_t slash = settings.file.rfind('/');
    SettingsFileRead read = ReadSettingsFile(std::string_view(settings.file).substr(0, slash),
                                             std::string_view(settings.file).substr(slash + 1));
    if (const auto* refusal = std::get_if<SettingsFileRefusal>(&read)) {
      err << "tallypad: " << MaskControlBytes(settings.file);
      // A line of 0 marks a refusal that belongs to no single line, and the message then names the
      // file alone.
      if (refusal->line > 0) err << ":" << refusal->line;
      err << ": " << refusal->what << "\n";
      return std::nullopt;
    }
    entries = std::move(std::get<std::vector<SettingsFileEntry>>(read));
  }
  for (const SettingRow& row : kRows) {
    Setting& setting = settings[row.key];
    // A variable that is set but empty still outranks the file; its empty value then reads as the
    // default in the report. A relative path from a variable is kept relative, unlike one from the
    // file.
    if (const char* set = lookup(row.variable)) {
      setting = {ExpandHome(set, settings.home_folder, row.kind), SettingSource::kEnvironment, 0};
      continue;
    }
    for (const SettingsFileEntry& entry : entries) {
      if (entry.key != row.key) continue;
      // "~" has to be expanded before FromHome sees the value: "~/x" does not begin with a slash,
      // so FromHome would make "/home/u/~/x" of it.
      const std::string expanded = ExpandHome(entry.value, settings.home_folder, row.kind);
      setting = {FromHome(expanded, settings.home_folder, row.kind), SettingSource::kFile,
                 entry.line};
    }
  }
  // The file's words were checked as it was read; the variable's are now.
  const Setting& sheet = settings[SettingKey::kSheet];
  // Bad sheet words end the start here, with the variable or the file's line named in the message,
  // so that SheetOptionsOf can read the value again later without reporting anything.
  const auto words = ReadSheetOptions(sheet.value);
  if (const auto* unknown = std::get_if<std::string>(&words)) {
    err << "tallypad: " << SettingOrigin(settings, SettingKey::kSheet) << ": unknown word "
        << QuotedWord(*unknown) << " (the words are " << SheetOptionWords() << ")\n";
    return std::nullopt;
  }
  if (const auto conflict = SheetOptionsConflict(std::get<SheetOptions>(words))) {
    err << "tallypad: " << SettingOrigin(settings, SettingKey::kSheet) << ": " << *conflict << "\n";
    return std::nullopt;
  }
  return settings;
}

std::string SettingOrigin(const Settings& settings, SettingKey key) {
  const Setting& setting = settings[key];
  switch (setting.source) {
    case SettingSource::kEnvironment:
      return RowOf(key).variable;
    case SettingSource::kFile:
      return MaskControlBytes(settings.file) + ":" + std::to_string(setting.line);
    case SettingSource::kDefault:
      break;
  }
  return "default";
}

std::string SettingsReport(const Settings& settings) {
  std::string report =
      "settings file: " +
      (settings.file.empty() ? "none (no home folder)" : MaskControlBytes(settings.file)) + "\n";
  for (const SettingRow& row : kRows) {
    std::string key(row.word);
    // Pads short words to 8 characters, the length of "escdelay", so that the equals signs line
    // up; resize never cuts a longer word, because of the max.
    key.resize(std::max<std::size_t>(key.size(), 8), ' ');
    report += key + " = " + Shown(settings, row) + "  (" + SettingOrigin(settings, row.key) + ")\n";
  }
  return report;
}

SheetOptions SheetOptionsOf(const Settings& settings) {
  const auto words = ReadSheetOptions(settings[SettingKey::kSheet].value);
  const auto* options = std::get_if<SheetOptions>(&words);
  return options != nullptr ? *options : SheetOptions{};
}

int EscDelayOf(const Settings& settings) {
  // A missing or unusable delay falls back to the default, in step with the report, which says
  // that such a value is ignored.
  return ParseEscDelay(settings[SettingKey::kEscDelay].value).value_or(kDefaultEscDelayMs);
}

Printer PrinterFrom(const Settings& settings, Clock& clock) {
  const Setting& paper = settings[SettingKey::kPaper];
  Printer printer =
      MakePrinter(settings[SettingKey::kPrinter].value, PaperName(paper.value), clock);
  // Only a paper named in the settings file gets an origin here, in the form path:line; one from a
  // variable or the default leaves the printer's field as MakePrinter set it.
  if (paper.source == SettingSource::kFile && !paper.value.empty()) {
    printer.paper_origin = SettingOrigin(settings, SettingKey::kPaper);
  }
  return printer;
}

DriveMap DrivesOf(const Settings& settings) {
  // Indexed by the key's number like kRows; the places of settings that are not drives stay empty.
  std::array<std::string, kSettingCount> folders;
  std::array<std::string, kSettingCount> origins;  // a settings file's lines only
  for (const SettingRow& row : kRows) {
    if (!IsDrive(row.key)) continue;
    const auto at = static_cast<std::size_t>(row.key);
    folders.at(at) = settings[row.key].value;
    if (settings[row.key].source == SettingSource::kFile) {
      origins.at(at) = SettingOrigin(settings, row.key);
    }
  }
  DriveMap drives;
  // The functions hold their own copies of the arrays, so the map does not depend on settings
  // staying alive. The pointer given back points into the copy inside lookup and lasts only as
  // long as that does.
  drives.lookup = [folders](const char* variable) -> const char* {
    for (const SettingRow& row : kRows) {
      const std::string& folder = folders.at(static_cast<std::size_t>(row.key));
      // A drive without a folder gives null, just as a name that is no drive's variable does.
      if (IsDrive(row.key) && std::string_view(row.variable) == variable && !folder.empty()) {
        return folder.c_str();
      }
    }
    return nullptr;
  };
  drives.origin = [origins](const char* variable) {
    for (const SettingRow& row : kRows) {
      if (IsDrive(row.key) && std::string_view(row.variable) == variable) {
        // Empty when the folder came from a variable or the drive has none.
        return origins.at(static_cast<std::size_t>(row.key));
      }
    }
    return std::string();
  };
  return drives;
}

}  // namespace tally
