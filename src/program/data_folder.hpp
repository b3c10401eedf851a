// The data folder (the home setting): the folder of the data file and of
// every other file the program makes or reads (the lock, the scratch files,
// the printer-code files, the default PDFs and the C: drive). The program
// changes into it at start, so that every name it opens stays a plain name;
// unset or empty, the folder the program was started from is the data folder,
// or for a start from the desktop a folder of its own.
#pragma once

#include <iosfwd>
#include <string_view>

#include "program/settings.hpp"

namespace tally {

// The settings that name files, rewritten so that they still mean what the
// user typed once the current folder is data_folder: a relative path that a
// variable gives the printer (a file or pdf:DIR) or a drive is taken from
// start_folder. Commands are left alone, and so are the settings file's
// paths, which are absolute. An unset printer becomes the PDF folder
// data_folder, so the path of a PDF it makes leads there from anywhere. Both
// folders are absolute.
void SettingsForDataFolder(Settings& settings, std::string_view start_folder,
                           std::string_view data_folder);

// For a start from the desktop: unless a setting names the data folder, it is
// settings.desktop_folder, made (with its parents, each 0700 as the umask
// allows) when missing. False, with one line on err, when it cannot be made.
bool UseDesktopDataFolder(Settings& settings, std::ostream& err);

// Changes into the data folder, after the changes above. False, with one line
// on err naming the setting and where it came from, when it names no folder
// that can be entered; true at once when it is unset or empty.
bool EnterDataFolder(Settings& settings, std::ostream& err);

}  // namespace tally
