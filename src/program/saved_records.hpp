// The records of the data file read straight through, with no screen: what
// the command-line options list and print from.
#pragma once

#include <functional>
#include <string>

#include "console/files/files.hpp"
#include "console/system_failure.hpp"
#include "design/worksheet_format.hpp"

namespace tally {

// Reads TLYPAD3.DAT from its first record to its last, or until visit gives
// false, and closes it. A missing file holds no records and is not created.
// kNone, or the failure of the open or read that failed.
Condition VisitSavedRecords(Files& files, const std::function<bool(const WorksheetFormat&)>& visit);

// Reads TLYPAD3.DAT twice over one opening of it: every record to first,
// then from the start again as many records to second: a record appended
// after the first pass is left out of both. Nothing is kept between the
// passes. A missing file holds no records and is not created. kNone,
// or the failure of the open or read that failed.
Condition VisitSavedRecordsTwice(Files& files,
                                 const std::function<void(const WorksheetFormat&)>& first,
                                 const std::function<void(const WorksheetFormat&)>& second);

// A failure in a few words: "out of paper", "file not found" ...
std::string ConditionWords(Condition condition);

// Why an operation failed, for a line on standard error: where a system call
// failed, its path and the system's reason ("pdf:/srv/x: No such file or
// directory"), after "out of paper", which says what a printer means by a
// full device; else the failure number's words.
std::string FailureReason(Condition condition, const SystemFailure& failure);

}  // namespace tally
