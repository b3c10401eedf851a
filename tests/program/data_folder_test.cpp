/*
 * Checks how settings are rewritten before the program moves to its data folder, and what it says
 * when it cannot move. A table feeds one parameterised test: each case fills a fresh Settings,
 * SettingsForDataFolder rewrites it for the case's start folder and the fixed data folder /data,
 * and the expected keys are compared. The last test gives EnterDataFolder folders that do not
 * exist and compares the message it writes.
 */
#include "program/data_folder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "program/settings.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

using Values = std::map<SettingKey, std::string>;

// Only the keys in `expected` are compared. The last two members have defaults, so a row may stop
// after `expected`; it then starts in /start with its values marked as set by variables.
struct Case {
  const char* name;
  Values set;  // by a variable
  Values expected;
  const char* start_folder = "/start";
  SettingSource source = SettingSource::kEnvironment;
};

const Case kCases[] = {
    {"AnUnsetPrinterMakesItsPdfsInTheDataFolder",
     {},
     {{SettingKey::kPrinter, "pdf:/data"}},
     "/start",
     SettingSource::kDefault},
    {"AnEmptyPrinterIsUnset", {{SettingKey::kPrinter, ""}}, {{SettingKey::kPrinter, "pdf:/data"}}},
    {"ABarePdfFolderIsTheDefault",
     {{SettingKey::kPrinter, "pdf:"}},
     {{SettingKey::kPrinter, "pdf:/data"}}},
    {"ARelativeFileIsInTheStartFolder",
     {{SettingKey::kPrinter, "out.prn"}},
     {{SettingKey::kPrinter, "/start/out.prn"}}},
    {"ARelativePdfFolderIsInTheStartFolder",
     {{SettingKey::kPrinter, "pdf:sheets/week"}},
     {{SettingKey::kPrinter, "pdf:/start/sheets/week"}}},
    {"AnAbsoluteDeviceStays",
     {{SettingKey::kPrinter, "/dev/usb/lp0"}},
     {{SettingKey::kPrinter, "/dev/usb/lp0"}}},
    {"AnAbsolutePdfFolderStays",
     {{SettingKey::kPrinter, "pdf:/tmp"}},
     {{SettingKey::kPrinter, "pdf:/tmp"}}},
    {"ACommandStays",
     {{SettingKey::kPrinter, "|lp -o raw"}},
     {{SettingKey::kPrinter, "|lp -o raw"}}},
    {"APdfCommandStays",
     {{SettingKey::kPrinter, "pdf:|cat > x.pdf"}},
     {{SettingKey::kPrinter, "pdf:|cat > x.pdf"}}},
    {"RelativeDrivesAreInTheStartFolder",
     {{SettingKey::kDriveA, "stick"},
      {SettingKey::kDriveC, "/srv/c"},
      {SettingKey::kDriveH, "../h"}},
     {{SettingKey::kDriveA, "/start/stick"},
      {SettingKey::kDriveC, "/srv/c"},
      {SettingKey::kDriveH, "/start/../h"}}},
    {"AnEmptyDriveStaysUnset", {{SettingKey::kDriveB, ""}}, {{SettingKey::kDriveB, ""}}},
    {"TheRootAsStartFolderGivesNoDoubleSlash",
     {{SettingKey::kPrinter, "out.prn"}, {SettingKey::kDriveA, "a"}},
     {{SettingKey::kPrinter, "/out.prn"}, {SettingKey::kDriveA, "/a"}},
     "/"},
};

class SettingsForDataFolderTest : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsForDataFolderTest, RelativePathsKeepTheirMeaning) {
  const Case& c = GetParam();
  Settings settings;
  for (const auto& [key, value] : c.set) settings[key] = {value, c.source, 0};
  // The start folder goes in front of a relative path with one slash between: "out.prn" becomes
  // "/start/out.prn" from /start, but "/out.prn" from "/".
  SettingsForDataFolder(settings, c.start_folder, "/data");
  for (const auto& [key, value] : c.expected) {
    EXPECT_EQ(settings[key].value, value) << RowOf(key).word;
  }
}

// The case name becomes part of the test's name, so it has to be unique and free of blanks and
// punctuation.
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
  // The bytes \302\233 are the UTF-8 form of one control character, U+009B, so the pair shows as a
  // single "?"; the line feed at the end gives the second one.
  const EchoCase cases[] = {
      {"EscapeSequence", missing + "\x1b[2J",
       "tallypad: TALLYPAD_HOME '" + missing + "?[2J': no such folder\n"},
      {"C1InUtf8", missing + "\302\2332J\n",
       "tallypad: TALLYPAD_HOME '" + missing + "?2J?': no such folder\n"},
  };
  for (const EchoCase& c : cases) {
    Settings settings;
    settings[SettingKey::kHome] = {c.home, SettingSource::kEnvironment, 0};
    std::ostringstream err;
    EXPECT_FALSE(EnterDataFolder(settings, err)) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

}  // namespace
}  // namespace tally
