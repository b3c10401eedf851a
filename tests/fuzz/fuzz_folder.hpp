// The private folder of a fuzz target's process, for the files it makes: a
// fresh one under TMPDIR, removed when the process ends, and also when an
// invariant breaks, since the trap that reports it skips every destructor.
#pragma once

#include <filesystem>
#include <system_error>

#include "../support/temp_dir.hpp"

namespace tally::fuzzing {

inline const testing::TempDir& FuzzFolder() {
  static const testing::TempDir folder{"tally-fuzz"};
  return folder;
}

[[noreturn]] inline void Fail() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder().path(), ignored);
  __builtin_trap();
}

}  // namespace tally::fuzzing
