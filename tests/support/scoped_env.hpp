// Sets or unsets environment variables for one test and puts back what they
// were, so that the machine's own settings (its paper, its printer) never
// decide a test.
#pragma once

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace tally::testing {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (const auto& [name, value] : old_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // nullopt unsets the variable.
  ScopedEnv& Set(const std::string& name, const std::optional<std::string>& value) {
    if (!old_.contains(name)) {
      const char* now = getenv(name.c_str());
      old_[name] = now ? std::optional<std::string>(now) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
    return *this;
  }

 private:
  std::map<std::string, std::optional<std::string>> old_;
};

}  // namespace tally::testing
