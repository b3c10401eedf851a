#include "program/class_list.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "support/temp_dir.hpp"

namespace tally {
namespace {

using Names = std::vector<std::string>;

std::string Write(const testing::TempDir& dir, const std::string& bytes) {
  const std::string path = (dir.path() / "class.txt").string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(ClassListTest, NamesAreTrimmedCleanedAndKeptInOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    Names names;
  };
  const std::string long_line(300, 'x');
  const Case cases[] = {
      {"LF ends, blanks and tabs around", "  Ann Lee\t\n\tBo \n", {"Ann Lee", "Bo"}},
      {"CR LF ends and a last line without one", "Ann\r\nBo\r\nCy", {"Ann", "Bo", "Cy"}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "Ann\nBo\n",
       {"Ann", "Bo"}},
      {"empty and blank lines skipped", "\n\nAnn\n \t \r\n\nBo\n\n", {"Ann", "Bo"}},
      {"letters past ASCII kept", "Zo\xC3\xAB \xC3\x9Cnal\n", {"Zo\xC3\xAB \xC3\x9Cnal"}},
      {"bytes that are not UTF-8", "Ann\xFF\xC3 Lee\n", {"Ann?? Lee"}},
      {"a CR inside a line", "Ann\rLee\r\n", {"Ann?Lee"}},
      {"control bytes and C1 controls",
       "A\x1b[2Jb\xC2\x9B"
       "c\n",
       {"A?[2Jb?c"}},
      {"a long line is one name, cut",
       long_line + "\nBo\n",
       {std::string(kLongestPupilName, 'x'), "Bo"}},
      {"a cut that ends at a blank",
       std::string(kLongestPupilName - 1, 'x') + " yz\n",
       {std::string(kLongestPupilName - 1, 'x')}},
      {"many blanks before a name", std::string(1000, ' ') + "Ann\n", {"Ann"}},
      {"a cut inside a character",
       std::string(kLongestPupilName - 1, 'x') + "\xC3\xAB\xC3\xAB\n",
       {std::string(kLongestPupilName - 1, 'x') + "\xC3\xAB"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto read = ReadClassList(Write(dir, c.bytes));
    ASSERT_TRUE(std::holds_alternative<Names>(read))
        << c.name << ": " << std::get<ClassListFault>(read).why;
    EXPECT_EQ(std::get<Names>(read), c.names) << c.name;
  }
}

TEST(ClassListTest, ListsWithoutNamesOrWithTooManyAreTheCallersToMend) {
  std::string most;
  for (std::size_t i = 0; i < kMostPupils; ++i) most += "Pupil " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;  // empty: accepted
  };
  const Case cases[] = {
      {"empty file", "", "has no names"},
      {"only blank lines and a mark", "\xEF\xBB\xBF\n  \r\n\t\n", "has no names"},
      {"the most names", most, ""},
      {"one name more", most + "One more\n", "has more than 500 names"},
      {"one more without a line end", most + "One more", "has more than 500 names"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string path = Write(dir, c.bytes);
    const auto read = ReadClassList(path);
    if (*c.said == '\0') {
      ASSERT_TRUE(std::holds_alternative<Names>(read)) << c.name;
      EXPECT_EQ(std::get<Names>(read).size(), kMostPupils) << c.name;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ClassListFault>(read)) << c.name;
    const ClassListFault& fault = std::get<ClassListFault>(read);
    EXPECT_TRUE(fault.misuse) << c.name;
    EXPECT_EQ(fault.why, "class list '" + path + "' " + c.said) << c.name;
  }
}

// What is not a readable regular file is refused at once with the system's
// words, and nothing is waited on.
TEST(ClassListTest, WhatIsNoReadableFileIsRefusedWithTheSystemsReason) {
  testing::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (dir.path() / "link").string();
  std::ofstream(dir.path() / "real.txt") << "Ann\n";
  std::filesystem::create_symlink(dir.path() / "real.txt", link);
  struct Case {
    const char* name;
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"missing", (dir.path() / "none.txt").string(), "No such file or directory"},
      {"a folder", dir.string(), "Is a directory"},
      {"a FIFO nobody writes", fifo, "not a regular file"},
      {"a device", "/dev/null", "not a regular file"},
  };
  for (const Case& c : cases) {
    const auto read = ReadClassList(c.path);
    ASSERT_TRUE(std::holds_alternative<ClassListFault>(read)) << c.name;
    const ClassListFault& fault = std::get<ClassListFault>(read);
    EXPECT_FALSE(fault.misuse) << c.name;
    EXPECT_EQ(fault.why, "cannot read class list '" + c.path + "': " + c.why) << c.name;
  }
  const auto linked = ReadClassList(link);
  ASSERT_TRUE(std::holds_alternative<Names>(linked));
  EXPECT_EQ(std::get<Names>(linked), Names{"Ann"});
}

TEST(ClassListTest, AnUnreadableFileIsRefusedWithTheSystemsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  testing::TempDir dir;
  const std::string path = Write(dir, "Ann\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const auto read = ReadClassList(path);
  ASSERT_TRUE(std::holds_alternative<ClassListFault>(read));
  EXPECT_EQ(std::get<ClassListFault>(read).why,
            "cannot read class list '" + path + "': Permission denied");
}

}  // namespace
}  // namespace tally
