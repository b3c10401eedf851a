// TALLYPAD_HOME: the folder of the data file and of every other file the
// program makes or reads (the lock, the scratch files, the printer-code files,
// the default PDFs and the C: drive). The program changes into it at start, so
// that every name it opens stays a plain name; unset or empty, the folder the
// program was started from is the data folder.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

inline constexpr const char* kDataFolderVariable = "TALLYPAD_HOME";

// A setting to give a new value before the program leaves its start folder.
struct SettingChange {
  std::string variable;
  std::string value;

  bool operator==(const SettingChange&) const = default;
};

// The settings that name files, rewritten so that they still mean what the
// user typed once the current folder is data_folder: a relative path in
// TALLYPAD_PRINTER (a file or pdf:DIR) or TALLYPAD_DRIVE_A..H is taken from
// start_folder. Commands are left alone. An unset printer becomes the PDF
// folder data_folder, so the path of a PDF it makes leads there from anywhere.
// Both folders are absolute.
std::vector<SettingChange> SettingsForDataFolder(
    const std::function<const char*(const char*)>& lookup, std::string_view start_folder,
    std::string_view data_folder);

// Changes into the folder TALLYPAD_HOME names, after the changes above. False,
// with one line on err, when it names no folder that can be entered; true at
// once when it is unset or empty.
bool EnterDataFolder(std::ostream& err);

}  // namespace tally
