// A folder of its own as the current directory, drive letters from a table
// of the test's own, and the data file written and read back byte for byte.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace tally::testing {

// A record line in the form the program writes: a two-number problem with
// ranges 10-99 on both rows; nh tells records of the same name apart.
inline std::string Rec(const std::string& name, const std::string& type, int nh = 4) {
  return "\"" + name + "\",\"" + type + "\"," + std::to_string(nh) +
         ",5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n";
}

struct DataFileFixture {
  DataFileFixture() {
    std::filesystem::create_directory(cur);
    h.con.files.drives.current_dir = cur.string();
    h.con.files.drives.lookup = [this](const char* var) -> const char* {
      auto it = env.find(var);
      return it == env.end() ? nullptr : it->second.c_str();
    };
  }

  static void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static ino_t Inode(const std::filesystem::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::filesystem::path Here(const std::string& name) const { return cur / name; }

  TempDir root{"tally-formats"};
  std::filesystem::path cur = root.path() / "cur";
  std::map<std::string, std::string> env;  // TALLYPAD_DRIVE_X settings
  Harness h;
};

}  // namespace tally::testing
