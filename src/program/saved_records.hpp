// The records of the data file read straight through, with no screen: what
// the command-line options list and print from.
#pragma once

#include <functional>
#include <string>

#include "console/files/files.hpp"
#include "design/worksheet_format.hpp"

namespace tally {

// Reads TLYPAD3.DAT from its first record to its last, or until visit gives
// false, and closes it. A missing file holds no records and is not created.
// 0, or the failure number of the open or read that failed.
int VisitSavedRecords(Files& files, const std::function<bool(const WorksheetFormat&)>& visit);

// A failure number in a few words: "out of paper", "file not found" ...
std::string ConditionWords(int condition);

}  // namespace tally
