// A program run in a folder of its own with a data file the test writes,
// for the screens of the saved formats.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// A two-digit subtraction with its own name: the commonest record of the tests.
inline std::string TensLine(const std::string& name) {
  return Line(name, "Subtraction", 4, 5, 2, 0, 2, 1, 0, {"10", "99", "10", "99"});
}

inline WorksheetFormat TensFormat() {
  WorksheetFormat f;
  f.problem_type = ProblemType::kSubtraction;
  f.nh = 4;
  f.nv = 5;
  f.top_digits = 2;
  f.bottom_digits = 2;
  f.dt = 1;
  f.min_text = {"10", "10", ""};
  f.max_text = {"99", "99", ""};
  return f;
}

class FormatsTest : public ::testing::Test {
 protected:
  FormatsTest() { h_ = NewHarness(); }

  // A fresh program run on the same folder; the last one made is h().
  Harness& NewRun() {
    h_ = NewHarness();
    return *h_;
  }
  Harness& h() { return *h_; }

  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  void Put(const std::string& bytes, const std::string& name = "TLYPAD3.DAT") const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Contents(const std::string& name = "TLYPAD3.DAT") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  // The scratch files left in the folder, by name.
  std::vector<std::string> ScratchLeft() const { return ScratchFiles(dir_.path()); }

  void Script(const Keys& keys) { testing::Script(h(), keys); }

 private:
  std::unique_ptr<Harness> NewHarness() {
    auto h = std::make_unique<Harness>();
    h->con.files.drives.current_dir = dir_.string();
    h->ctx.menu_items = BuildMenuItems();
    return h;
  }

  TempDir dir_{"tally-formats"};
  std::unique_ptr<Harness> h_;
};

}  // namespace tally::testing
