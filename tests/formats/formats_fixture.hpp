// A program run in a folder of its own: the data file the test writes and
// reads back byte for byte, drive letters from a table of the test's own, and
// a fresh run on the same folder when a test needs one.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "design/worksheet_format.hpp"
#include "shell/main_menu.hpp"
#include "support/harness.hpp"
#include "support/scratch_files.hpp"
#include "support/temp_dir.hpp"

namespace tally::testing {

// A record line as the program writes it, from its 15 fields.
inline std::string Line(const std::string& name, const std::string& type, int nh, int nv, int top,
                        int middle, int bottom, int dt, int db,
                        const std::vector<std::string>& ranges) {
  std::string line = "\"" + name + "\",\"" + type + "\"";
  for (int value : {nh, nv, top, middle, bottom, dt, db}) line += "," + std::to_string(value);
  for (std::size_t i = 0; i < 6; ++i) {
    line += ",\"" + (i < ranges.size() ? ranges[i] : std::string()) + "\"";
  }
  return line + "\r\n";
}

// A two-number problem of any type with ranges 10-99 on both rows; nh tells
// records of the same name apart.
inline std::string Rec(const std::string& name, const std::string& type, int nh = 4) {
  return Line(name, type, nh, 5, 2, 0, 2, 1, 0, {"10", "99", "10", "99"});
}

// A two-digit subtraction with its own name: the commonest record of the tests.
inline std::string TensLine(const std::string& name) { return Rec(name, "Subtraction"); }

// The design TensLine writes, under the name given.
inline WorksheetFormat TensFormat(const std::string& name = "") {
  return {.name = name,
          .problem_type = ProblemType::kSubtraction,
          .nh = 4,
          .nv = 5,
          .top_digits = 2,
          .bottom_digits = 2,
          .dt = 1,
          .min_text = {"10", "10", ""},
          .max_text = {"99", "99", ""}};
}

class FormatsTest : public ::testing::Test {
 protected:
  FormatsTest() {
    std::filesystem::create_directory(cur);
    h_ = NewHarness();
  }

  // A fresh program run on the same folder; the last one made is h().
  Harness& NewRun() {
    h_ = NewHarness();
    return *h_;
  }
  Harness& h() { return *h_; }
  const Harness& h() const { return *h_; }

  // A file of the current folder by name; a full path stays as it is, so
  // the files beside the folder are written and read the same way.
  std::filesystem::path Here(const std::filesystem::path& file) const { return cur / file; }
  void Put(const std::string& bytes) const { Put(kDataFile, bytes); }
  void Put(const std::filesystem::path& file, const std::string& bytes) const {
    std::ofstream(Here(file), std::ios::binary) << bytes;
  }
  std::string Contents(const std::filesystem::path& file = kDataFile) const {
    std::ifstream in(Here(file), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool Exists(const std::filesystem::path& file) const {
    return std::filesystem::exists(Here(file));
  }
  static ino_t Inode(const std::filesystem::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // The scratch files left in the current folder, by name.
  std::vector<std::string> ScratchLeft() const { return ScratchFiles(cur); }

  void Script(const Keys& keys) { testing::Script(h(), keys); }

  static constexpr const char* kDataFile = "TLYPAD3.DAT";
  TempDir root{"tally-formats"};
  // The program's current folder; drive folders and other files go beside it.
  std::filesystem::path cur = root.path() / "cur";
  std::map<std::string, std::string> env;  // TALLYPAD_DRIVE_X settings

 private:
  std::unique_ptr<Harness> NewHarness() {
    auto h = std::make_unique<Harness>();
    h->con.files.drives.current_dir = cur.string();
    h->con.files.drives.lookup = [this](const char* var) -> const char* {
      auto it = env.find(var);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    return h;
  }

  std::unique_ptr<Harness> h_;
};

}  // namespace tally::testing
