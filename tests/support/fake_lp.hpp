// An lp of our own, first on PATH for one test: it notes the arguments it was
// run with and reads its input to the end, as the spooler's lp would.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scoped_env.hpp"

namespace tally::testing {

class FakeLp {
 public:
  // Makes folder/bin/lp; the arguments go to folder/lp-arguments.
  explicit FakeLp(const std::filesystem::path& folder)
      : bin_(folder / "bin"), record_(folder / "lp-arguments") {
    std::filesystem::create_directories(bin_);
    std::ofstream(Program()) << "#!/bin/sh\n"
                             << "for word; do printf '%s\\0' \"$word\"; done > '"
                             << record_.string() << "'\n"
                             << "exec cat > /dev/null\n";
    if (chmod(Program().c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
    const char* path = getenv("PATH");
    env_.Set("PATH", bin_.string() + ":" + (path ? path : "/usr/bin:/bin"));
  }

  std::filesystem::path Program() const { return bin_ / "lp"; }

  // Each argument of the last run whole; nothing when lp has not run.
  std::optional<std::vector<std::string>> Arguments() const {
    std::ifstream in(record_, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
  }

  void Forget() const { std::filesystem::remove(record_); }

 private:
  std::filesystem::path bin_;
  std::filesystem::path record_;
  ScopedEnv env_;
};

}  // namespace tally::testing
