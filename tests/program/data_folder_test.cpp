#include "program/data_folder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tally {

void PrintTo(const SettingChange& change, std::ostream* out) {
  *out << change.variable << "=" << change.value;
}

namespace {

struct Case {
  const char* name;
  std::map<std::string, std::string> environment;
  std::vector<SettingChange> expected;
  const char* start_folder = "/start";
};

const Case kCases[] = {
    {"AnUnsetPrinterMakesItsPdfsInTheDataFolder", {}, {{"TALLYPAD_PRINTER", "pdf:/data"}}},
    {"AnEmptyPrinterIsUnset", {{"TALLYPAD_PRINTER", ""}}, {{"TALLYPAD_PRINTER", "pdf:/data"}}},
    {"ABarePdfFolderIsTheDefault",
     {{"TALLYPAD_PRINTER", "pdf:"}},
     {{"TALLYPAD_PRINTER", "pdf:/data"}}},
    {"ARelativeFileIsInTheStartFolder",
     {{"TALLYPAD_PRINTER", "out.prn"}},
     {{"TALLYPAD_PRINTER", "/start/out.prn"}}},
    {"ARelativePdfFolderIsInTheStartFolder",
     {{"TALLYPAD_PRINTER", "pdf:sheets/week"}},
     {{"TALLYPAD_PRINTER", "pdf:/start/sheets/week"}}},
    {"AnAbsoluteDeviceStays", {{"TALLYPAD_PRINTER", "/dev/usb/lp0"}}, {}},
    {"AnAbsolutePdfFolderStays", {{"TALLYPAD_PRINTER", "pdf:/tmp"}}, {}},
    {"ACommandStays", {{"TALLYPAD_PRINTER", "|lp -o raw"}}, {}},
    {"APdfCommandStays", {{"TALLYPAD_PRINTER", "pdf:|cat > x.pdf"}}, {}},
    {"RelativeDrivesAreInTheStartFolder",
     {{"TALLYPAD_PRINTER", "|lp"},
      {"TALLYPAD_DRIVE_A", "stick"},
      {"TALLYPAD_DRIVE_C", "/srv/c"},
      {"TALLYPAD_DRIVE_H", "../h"}},
     {{"TALLYPAD_DRIVE_A", "/start/stick"}, {"TALLYPAD_DRIVE_H", "/start/../h"}}},
    {"AnEmptyDriveStaysUnset", {{"TALLYPAD_PRINTER", "|lp"}, {"TALLYPAD_DRIVE_B", ""}}, {}},
    {"LettersPastHAreNoDrives", {{"TALLYPAD_PRINTER", "|lp"}, {"TALLYPAD_DRIVE_I", "i"}}, {}},
    {"TheRootAsStartFolderGivesNoDoubleSlash",
     {{"TALLYPAD_PRINTER", "out.prn"}, {"TALLYPAD_DRIVE_A", "a"}},
     {{"TALLYPAD_PRINTER", "/out.prn"}, {"TALLYPAD_DRIVE_A", "/a"}},
     "/"},
};

class SettingsForDataFolderTest : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsForDataFolderTest, RelativePathsKeepTheirMeaning) {
  const Case& c = GetParam();
  const auto lookup = [&](const char* variable) -> const char* {
    const auto found = c.environment.find(variable);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(SettingsForDataFolder(lookup, c.start_folder, "/data"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, SettingsForDataFolderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot be entered is named as it was set, but what a
// terminal would obey in it shows as "?". Nothing is entered, so the test's
// own folder stays the current one.
TEST(DataFolder, AFolderThatCannotBeEnteredIsEchoedMasked) {
  const testing::TempDir dir{"tally-home"};
  struct EchoCase {
    const char* name;
    std::string home;
    std::string err;
  };
  const std::string missing = dir.string() + "/gone";
  const EchoCase cases[] = {
      {"EscapeSequence", missing + "\x1b[2J",
       "tallypad: TALLYPAD_HOME '" + missing + "?[2J': no such folder\n"},
      {"C1InUtf8", missing + "\302\2332J\n",
       "tallypad: TALLYPAD_HOME '" + missing + "?2J?': no such folder\n"},
  };
  for (const EchoCase& c : cases) {
    testing::ScopedEnv env;
    env.Set(kDataFolderVariable, c.home);
    std::ostringstream err;
    EXPECT_FALSE(EnterDataFolder(err)) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

}  // namespace
}  // namespace tally
