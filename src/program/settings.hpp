// The settings of a run, read once at start and handed to whatever uses them:
// each from its environment variable when that is set (even empty), else from
// the settings file, else its default. An empty value is the default too.
//
// The settings file is $XDG_CONFIG_HOME/tallypad/tallypad.conf (XDG_CONFIG_HOME
// unset or empty: ~/.config), lines of "key = value" (settings_file.hpp). A
// path of a folder, a file or a device may begin with "~/" for the home
// folder, after "pdf:" too; a relative one is taken from the home folder when
// the file names it, and from the folder the program was started in when a
// variable does.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.hpp"
#include "console/files/drives.hpp"
#include "console/printer/printer.hpp"
#include "printing/sheet_options.hpp"

namespace tally {

enum class SettingKey {
  kHome,
  kPrinter,
  kPaper,
  kSheet,
  kDriveA,
  kDriveB,
  kDriveC,
  kDriveD,
  kDriveE,
  kDriveF,
  kDriveG,
  kDriveH,
  kEscDelay,
};
inline constexpr std::size_t kSettingCount = 13;

// How a value is read: what "~/" and a relative path mean to it, and which
// form the file must give it.
enum class SettingKind { kFolder, kPrinter, kPaper, kSheet, kEscDelay };

struct SettingRow {
  SettingKey key;
  std::string_view word;  // the key in the settings file
  const char* variable;   // the environment variable
  SettingKind kind;
  std::string_view default_words;  // what an unset one means, for --settings
};

const std::array<SettingRow, kSettingCount>& SettingRows();
const SettingRow& RowOf(SettingKey key);
// The row whose file key is word, or nullptr.
const SettingRow* FindSettingWord(std::string_view word);

enum class SettingSource { kDefault, kEnvironment, kFile };

struct Setting {
  // As the program uses it: "~/" made the home folder, a relative path of the
  // file's made absolute. Empty for the default.
  std::string value;
  SettingSource source = SettingSource::kDefault;
  int line = 0;  // the settings file's line, for kFile
};

struct Settings {
  std::string file;         // the settings file's path, whether it is there or not
  std::string home_folder;  // the user's, for "~/"; empty when none is known
  // The data folder of a start from the desktop when no setting names one:
  // $XDG_DATA_HOME/tallypad, or ~/.local/share/tallypad.
  std::string desktop_folder;
  std::array<Setting, kSettingCount> values{};

  Setting& operator[](SettingKey key) { return values.at(static_cast<std::size_t>(key)); }
  const Setting& operator[](SettingKey key) const {
    return values.at(static_cast<std::size_t>(key));
  }
};

// An environment: the value of a variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The home folder: HOME, or the password database's when HOME is unset or
// empty; empty when neither knows one.
std::string HomeFolder(const EnvironmentLookup& lookup);

// The settings file's path under XDG_CONFIG_HOME, or under home/.config.
std::string SettingsFilePath(const EnvironmentLookup& lookup, std::string_view home);

// Every setting from the environment and the settings file. Nothing, after
// one line on err, when the file is there but cannot be read or is not a
// regular file, when a line of it is refused, or when TALLYPAD_SHEET names a
// word it does not know; a missing file or folder is no settings file.
std::optional<Settings> ReadSettings(const EnvironmentLookup& lookup, std::ostream& err);

// Where a setting's value came from, for a message: "default", the
// variable's name, or the file's path and line ("/h/.config/…/tallypad.conf:3").
std::string SettingOrigin(const Settings& settings, SettingKey key);

// The report of --settings: the settings file's path, then one line for each
// setting, its value (its default in words when it has none) and its origin.
std::string SettingsReport(const Settings& settings);

// "~/" at the start, alone or after "pdf:", made the home folder. A command
// (|...) stays as it is.
std::string ExpandHome(std::string_view path, std::string_view home, SettingKind kind);

// The sheet options the sheet setting names (ReadSettings has refused a word
// it does not know).
SheetOptions SheetOptionsOf(const Settings& settings);
// The wait after a lone Esc: the setting's milliseconds, or the default for a
// variable that gives none in range.
int EscDelayOf(const Settings& settings);
// The printer the printer setting names, on the paper setting's paper, or the
// system's; a paper the file names is refused with the file's line.
Printer PrinterFrom(const Settings& settings, Clock& clock);
// The drive folders of the drive settings.
DriveMap DrivesOf(const Settings& settings);

}  // namespace tally
