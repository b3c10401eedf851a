/*
 * Checks the settings from the settings file and the environment through to the parts that use
 * them. The fixture builds a home folder in a temporary folder, and Read hands ReadSettings a
 * lookup over a map, so the real environment has no say. Expected texts are written with "~" and
 * "FILE", which Placed turns into the real paths. The first tests cover reading, refusing and
 * finding the file; the later ones pass the result on to the report, the printer, the drives and
 * the data folder.
 */
#include "program/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/files/drives.hpp"
#include "console/keyboard/keydecode.hpp"
#include "program/command_line.hpp"
#include "program/data_folder.hpp"
#include "support/idle_fifo.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

// A value as a case expects it, and its origin: "default", a variable's name,
// or the settings file's line number alone ("3").
struct Expected {
  SettingKey key;
  std::string value;  // "~" stands for the home folder
  std::string origin;
};

// A home folder of its own, with the settings file where XDG says, and the
// environment a run sees: nothing but what a case sets (HOME among it).
class SettingsTest : public ::testing::Test {
 protected:
  // Only a path: the folder itself is not there until a test makes it, for instance through
  // WriteConfig.
  fs::path Home() const { return root.path() / "home"; }
  fs::path ConfigFile() const { return Home() / ".config" / "tallypad" / "tallypad.conf"; }

  // The parent folders come first, because a stream does not make them. Each call replaces the
  // earlier text, so a loop can call this once for each case.
  void WriteConfig(const std::string& text) const {
    fs::create_directories(ConfigFile().parent_path());
    std::ofstream(ConfigFile(), std::ios::binary) << text;
  }

  // The environment is taken by value, so adding HOME leaves the caller's map as it was. `err` is
  // replaced by what this read wrote, so nothing of an earlier read stays in it.
  std::optional<Settings> Read(Environment environment, std::string& err) const {
    // try_emplace adds HOME only where the case has not set one itself.
    environment.try_emplace("HOME", Home().string());
    // A variable that is not in the map gives a null pointer, and one set to nothing gives an
    // empty string. The cases where an empty variable wins over the file rest on that difference.
    // The pointers lead into `environment`, which outlives the call of ReadSettings.
    const auto lookup = [&environment](const char* variable) -> const char* {
      const auto found = environment.find(variable);
      return found == environment.end() ? nullptr : found->second.c_str();
    };
    std::ostringstream out;
    std::optional<Settings> settings = ReadSettings(lookup, out);
    err = out.str();
    return settings;
  }

  // "~" for the home folder, "FILE" for the settings file's path.
  std::string Placed(std::string text) const {
    for (const auto& [mark, path] :
         {std::pair{"FILE", ConfigFile().string()}, std::pair{"~", Home().string()}}) {
      // The search goes on behind the path just put in, so a mark that happens to stand inside
      // that path is not replaced again and the loop comes to an end.
      for (std::size_t at = text.find(mark); at != std::string::npos;
           at = text.find(mark, at + path.size())) {
        text.replace(at, std::string_view(mark).size(), path);
      }
    }
    return text;
  }

  testing::TempDir root{"tally-settings"};
};

// Each key, read from the file, with what "~/" and a relative path mean there;
// and a variable over the file's value, even an empty one.
TEST_F(SettingsTest, TheFileGivesEachKeyAndAVariableThatIsSetWins) {
  // `expected` names just the keys a case is about; the other keys are not looked at.
  struct Case {
    const char* name;
    std::string file;
    Environment environment;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"every key, with comments and blank lines between",
       "# settings\n\nhome = /srv/sheets\n  # indented comment\nprinter = |lp -d office\n"
       "paper = a4\nsheet = header LABELS\ndrive-a = /media/a\ndrive-b = /media/b\n"
       "drive-c = /media/c\ndrive-d = /media/d\ndrive-e = /media/e\ndrive-f = /media/f\n"
       "drive-g = /media/g\ndrive-h = /media/h\nescdelay = 25\n",
       {},
       {{SettingKey::kHome, "/srv/sheets", "3"},
        {SettingKey::kPrinter, "|lp -d office", "5"},
        {SettingKey::kPaper, "a4", "6"},
        {SettingKey::kSheet, "header LABELS", "7"},
        {SettingKey::kDriveA, "/media/a", "8"},
        {SettingKey::kDriveB, "/media/b", "9"},
        {SettingKey::kDriveC, "/media/c", "10"},
        {SettingKey::kDriveD, "/media/d", "11"},
        {SettingKey::kDriveE, "/media/e", "12"},
        {SettingKey::kDriveF, "/media/f", "13"},
        {SettingKey::kDriveG, "/media/g", "14"},
        {SettingKey::kDriveH, "/media/h", "15"},
        {SettingKey::kEscDelay, "25", "16"}}},
      {"blanks and tabs around, CR LF line ends, '=' inside a value",
       "\tpaper\t=  legal  \r\nprinter=|lp -o media=a4\r\n",
       {},
       {{SettingKey::kPaper, "legal", "1"}, {SettingKey::kPrinter, "|lp -o media=a4", "2"}}},
      {"~/ at the start and after pdf:, ~ alone",
       "home = ~/work\nprinter = pdf:~/pdfs\ndrive-a = ~\n",
       {},
       {{SettingKey::kHome, "~/work", "1"},
        {SettingKey::kPrinter, "pdf:~/pdfs", "2"},
        {SettingKey::kDriveA, "~", "3"}}},
      {"a relative path is taken from the home folder",
       "home = work/sheets\nprinter = out.prn\ndrive-c = ../c\n",
       {},
       {{SettingKey::kHome, "~/work/sheets", "1"},
        {SettingKey::kPrinter, "~/out.prn", "2"},
        {SettingKey::kDriveC, "~/../c", "3"}}},
      {"a relative PDF folder too",
       "printer = pdf:out\n",
       {},
       {{SettingKey::kPrinter, "pdf:~/out", "1"}}},
      {"a command is left as it is",
       "printer = pdf:|cat > x.pdf\n",
       {},
       {{SettingKey::kPrinter, "pdf:|cat > x.pdf", "1"}}},
      {"an empty value is the default, from the file",
       "sheet =\nescdelay =   \n",
       {},
       {{SettingKey::kSheet, "", "1"}, {SettingKey::kEscDelay, "", "2"}}},
      {"a variable wins over the file",
       "printer = |lp\npaper = a4\n",
       {{"TALLYPAD_PRINTER", "/dev/usb/lp0"}},
       {{SettingKey::kPrinter, "/dev/usb/lp0", "TALLYPAD_PRINTER"},
        {SettingKey::kPaper, "a4", "2"}}},
      {"an empty variable wins too, as the default",
       "paper = a4\nhome = /srv\n",
       {{"TALLYPAD_PAPER", ""}, {"TALLYPAD_HOME", ""}},
       {{SettingKey::kPaper, "", "TALLYPAD_PAPER"}, {SettingKey::kHome, "", "TALLYPAD_HOME"}}},
      {"~/ in a variable, relative paths of a variable kept for the start folder",
       "",
       {{"TALLYPAD_PRINTER", "pdf:~/pdfs"},
        {"TALLYPAD_DRIVE_A", "~/stick"},
        {"TALLYPAD_DRIVE_B", "stick"},
        {"ESCDELAY", "50"}},
       {{SettingKey::kPrinter, "pdf:~/pdfs", "TALLYPAD_PRINTER"},
        {SettingKey::kDriveA, "~/stick", "TALLYPAD_DRIVE_A"},
        {SettingKey::kDriveB, "stick", "TALLYPAD_DRIVE_B"},
        {SettingKey::kEscDelay, "50", "ESCDELAY"}}},
      {"a variable's Esc delay out of range is kept, to be ignored",
       "escdelay = 20\n",
       {{"ESCDELAY", "-5"}},
       {{SettingKey::kEscDelay, "-5", "ESCDELAY"}}},
      {"what neither gives is the default",
       "paper = a4\n",
       {},
       {{SettingKey::kHome, "", "default"}, {SettingKey::kPrinter, "", "default"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This comes before the read, and a case with an empty text still leaves a file, though one
    // without settings.
    WriteConfig(c.file);
    std::string err;
    const std::optional<Settings> settings = Read(c.environment, err);
    // Stops the whole test here, since the lines below look into the optional and may not do so
    // when it is empty.
    ASSERT_TRUE(settings.has_value()) << err;
    // Settings that are accepted come without a message, even where a variable holds an Esc delay
    // out of range.
    EXPECT_EQ(err, "");
    EXPECT_EQ(settings->file, ConfigFile().string());
    for (const Expected& e : c.expected) {
      // A variable's name does not begin with a digit, so the first character tells the two kinds
      // of origin apart. "3" becomes "FILE:3" and then the path with ":3"; "default" and
      // "ESCDELAY" are compared as they stand.
      const bool from_file = !e.origin.empty() && std::isdigit(e.origin[0]);
      EXPECT_EQ((*settings)[e.key].value, Placed(e.value)) << RowOf(e.key).word;
      EXPECT_EQ(SettingOrigin(*settings, e.key), from_file ? Placed("FILE:" + e.origin) : e.origin)
          << RowOf(e.key).word;
    }
  }
}

// A line of each wrong kind stops the run with one line that names the file
// and the line; so does an unknown word in the sheet variable.
TEST_F(SettingsTest, AWrongLineIsRefusedByItsNumber) {
  // `err` is written without the "tallypad: " in front, which the check adds. `environment` comes
  // last and has a default, so a row that needs no variable can leave it out.
  struct Case {
    const char* name;
    std::string file;
    std::string err;  // FILE: the settings file's path
    Environment environment = {};
  };
  // The ending that follows every unknown key; as the comparison is of the whole text, a new key
  // in that list has to be added here too.
  const std::string kKeys =
      " (the keys are home, printer, paper, sheet, drive-a to drive-h, escdelay)\n";
  const std::string kWords = " (the words are header, labels, exact, no-carry, carry, distinct)\n";
  // The file is judged before any variable counts: "sheet = bold" is refused although
  // TALLYPAD_SHEET is good. Only the first wrong line is reported. An Esc delay of -1 is refused
  // here, while the same kind of value in ESCDELAY is let through. The limit counts comment text
  // as well: 20000 '#' and a line end make 20001 bytes, past 16384, though no setting is among
  // them.
  const Case cases[] = {
      {"no '=' in the line", "# fine\nprinter |lp\n", "FILE:2: not a line of key = value\n"},
      {"no key before '='", "\n\n = a4\n", "FILE:3: not a line of key = value\n"},
      {"an unknown key", "paper = a4\nprinter = |lp\nprintr = |lp\n",
       "FILE:3: unknown key 'printr'" + kKeys},
      {"keys are lower case", "Paper = a4\n", "FILE:1: unknown key 'Paper'" + kKeys},
      {"a drive past H", "drive-i = /x\n", "FILE:1: unknown key 'drive-i'" + kKeys},
      {"a variable's name is no key", "TALLYPAD_HOME = /x\n",
       "FILE:1: unknown key 'TALLYPAD_HOME'" + kKeys},
      {"control bytes of a key masked", "\x1b[2J = 1\n", "FILE:1: unknown key '?[2J'" + kKeys},
      {"a key given twice", "paper = a4\n\npaper = letter\n",
       "FILE:3: 'paper' given again (first on line 1)\n"},
      {"an unknown sheet word", "sheet = header lables\n",
       "FILE:1: sheet: unknown word 'lables'" + kWords},
      {"carry and no-carry in one sheet line", "paper = a4\nsheet = no-carry header carry\n",
       "FILE:2: sheet: no-carry and carry cannot both be asked for\n"},
      {"an Esc delay not a number", "escdelay = soon\n",
       "FILE:1: escdelay 'soon' is not a whole number from 0 to 10000\n"},
      {"an Esc delay out of range", "escdelay = 10001\n",
       "FILE:1: escdelay '10001' is not a whole number from 0 to 10000\n"},
      {"a negative Esc delay", "escdelay = -1\n",
       "FILE:1: escdelay '-1' is not a whole number from 0 to 10000\n"},
      {"the first wrong line is the one named", "nonsense\nalso nonsense\n",
       "FILE:1: not a line of key = value\n"},
      {"a wrong line is refused even where a variable wins",
       "sheet = bold\n",
       "FILE:1: sheet: unknown word 'bold'" + kWords,
       {{"TALLYPAD_SHEET", "header"}}},
      {"a file past its limit", std::string(20000, '#') + "\n",
       "FILE:1: the file goes on past 16384 bytes\n"},
      {"an unknown word of the sheet variable",
       "",
       "TALLYPAD_SHEET: unknown word 'bold'" + kWords,
       {{"TALLYPAD_SHEET", "bold"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.file);
    std::string err;
    EXPECT_EQ(Read(c.environment, err), std::nullopt);
    // Compares the whole text, so a second message or a missing line end fails as well.
    EXPECT_EQ(err, "tallypad: " + Placed(c.err));
  }
}

// What stands where the file should be: nothing, a folder or a FIFO (read
// without a wait), a link to either kind, or a file this user may not read.
TEST_F(SettingsTest, OnlyAMissingFileIsNoFile) {
  std::string err;
  // Nothing has been written yet, so even the home folder is not there, and that still counts as
  // having no file.
  EXPECT_TRUE(Read({}, err).has_value()) << "no .config folder: " << err;
  // Makes a folder at the path of the file itself, not just the folders above it.
  fs::create_directories(ConfigFile());
  EXPECT_EQ(Read({}, err), std::nullopt);
  EXPECT_EQ(err, "tallypad: " + ConfigFile().string() + ": a folder, not a file\n");
  fs::remove(ConfigFile());
  // A link is followed, to a folder as to a file.
  fs::create_directories(root.path() / "elsewhere");
  fs::create_directory_symlink(root.path() / "elsewhere", ConfigFile());
  EXPECT_EQ(Read({}, err), std::nullopt);
  EXPECT_EQ(err, "tallypad: " + ConfigFile().string() + ": a folder, not a file\n");
  // Removing a link takes away the link alone; the folder it leads to stays.
  fs::remove(ConfigFile());
  std::ofstream(root.path() / "linked.conf") << "paper = a4\n";
  fs::create_symlink(root.path() / "linked.conf", ConfigFile());
  const std::optional<Settings> linked = Read({}, err);
  ASSERT_TRUE(linked.has_value()) << err;
  // The value shows that the linked file was really read, and not passed over as missing.
  EXPECT_EQ((*linked)[SettingKey::kPaper].value, "a4");
  fs::remove(ConfigFile());
  {
    // Opening a FIFO to read normally waits until someone opens it to write. The block ends the
    // life of `fifo` before its path is removed.
    const testing::IdleFifo fifo(ConfigFile());
    // The steady clock does not jump when the system time is set, so the measured wait can be
    // relied on.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read({}, err), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "waited";
    EXPECT_EQ(err, "tallypad: " + ConfigFile().string() + ": cannot be read: not a regular file\n");
  }
  fs::remove(ConfigFile());
  // Has to stay behind the other checks: a skip returns from the test, and whatever followed it
  // would not run for root.
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  WriteConfig("paper = a4\n");
  // With no permission bits the file can still be seen but not opened, so it must not be taken for
  // a missing one.
  fs::permissions(ConfigFile(), fs::perms::none);
  EXPECT_EQ(Read({}, err), std::nullopt);
  EXPECT_EQ(err, "tallypad: " + ConfigFile().string() + ": cannot be read: permission denied\n");
}

// XDG_CONFIG_HOME names the folder of the file's folder; unset, empty or not
// an absolute path, ~/.config does; a folder that is not there holds no file.
TEST_F(SettingsTest, TheFileIsFoundThroughXdgConfigHome) {
  // Both files exist throughout and name different papers, so the paper that comes back shows
  // which of them was read.
  WriteConfig("paper = a4\n");
  const fs::path own = root.path() / "own";
  fs::create_directories(own / "tallypad");
  std::ofstream(own / "tallypad" / "tallypad.conf") << "\npaper = legal\n";
  // nullopt leaves XDG_CONFIG_HOME out of the environment, while "" sets it to nothing; both must
  // lead to ~/.config.
  struct Case {
    const char* name;
    std::optional<std::string> xdg_config_home;
    std::string file;
    std::string paper;
  };
  // In the last row the folder is named but not there. The settings still tell the path where the
  // file would be, and the paper stays empty: there is no falling back to ~/.config, where "a4"
  // stands.
  const Case cases[] = {
      {"unset", std::nullopt, ConfigFile().string(), "a4"},
      {"empty", "", ConfigFile().string(), "a4"},
      {"relative, so ignored", "own", ConfigFile().string(), "a4"},
      {"a folder of its own", own.string(), (own / "tallypad" / "tallypad.conf").string(), "legal"},
      {"a folder that is not there", (root.path() / "none").string(),
       (root.path() / "none" / "tallypad" / "tallypad.conf").string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment environment;
    // Assigned only when the case gives a value, because an entry with an empty text would count
    // as set.
    if (c.xdg_config_home) environment["XDG_CONFIG_HOME"] = *c.xdg_config_home;
    std::string err;
    const std::optional<Settings> settings = Read(environment, err);
    ASSERT_TRUE(settings.has_value()) << err;
    EXPECT_EQ(settings->file, c.file);
    EXPECT_EQ((*settings)[SettingKey::kPaper].value, c.paper);
  }
}

// --settings: every setting's line, its value or its default in words, and
// where it came from.
TEST_F(SettingsTest, SettingsOptionTellsEachValueAndItsOrigin) {
  WriteConfig("# mine\npaper = a4\nprinter = pdf:~/pdfs\nescdelay = 30\n");
  std::string err;
  // TALLYPAD_DRIVE_A is set but empty, so the report gives the words for no drive and yet names
  // the variable as the origin, unlike drive-b, which is "default".
  const std::optional<Settings> settings =
      Read({{"TALLYPAD_HOME", "/srv/sheets"}, {"TALLYPAD_DRIVE_A", ""}, {"XDG_DATA_HOME", "/data"}},
           err);
  ASSERT_TRUE(settings.has_value()) << err;
  Files files;
  FakeClock clock;
  std::ostringstream out;
  std::ostringstream err_out;
  CommandLineSetup setup{files, Printer(), clock, out, err_out};
  setup.settings = *settings;
  const std::string_view words[] = {"--settings"};
  EXPECT_EQ(RunCommandLine(words, setup), kExitDone);
  EXPECT_EQ(err_out.str(), "");
  // The names are filled up to eight characters, the length of "escdelay", so the equals signs
  // line up, and two blanks stand before each origin. An empty value is told in words, which
  // differ by key: drive-c leads to the data folder, the other drives to none.
  EXPECT_EQ(out.str(), Placed("settings file: FILE\n"
                              "home     = /srv/sheets  (TALLYPAD_HOME)\n"
                              "printer  = pdf:~/pdfs  (FILE:3)\n"
                              "paper    = a4  (FILE:2)\n"
                              "sheet    = no sheet options  (default)\n"
                              "drive-a  = no drive  (TALLYPAD_DRIVE_A)\n"
                              "drive-b  = no drive  (default)\n"
                              "drive-c  = the data folder  (default)\n"
                              "drive-d  = no drive  (default)\n"
                              "drive-e  = no drive  (default)\n"
                              "drive-f  = no drive  (default)\n"
                              "drive-g  = no drive  (default)\n"
                              "drive-h  = no drive  (default)\n"
                              "escdelay = 30  (FILE:4)\n"));
  // A default home tells where a start from the desktop keeps the data; an
  // Esc delay that is not used says so.
  const std::optional<Settings> plain = Read({{"XDG_DATA_HOME", "/data"}, {"ESCDELAY", "-5"}}, err);
  ASSERT_TRUE(plain.has_value()) << err;
  // The desktop's folder is XDG_DATA_HOME with "tallypad" added, here /data/tallypad. The delay of
  // -5 is out of range, so the report shows the 100 that is used and quotes the value it ignores.
  const std::string report = SettingsReport(*plain);
  EXPECT_NE(
      report.find("\nhome     = the folder it is started in; from the desktop /data/tallypad  "
                  "(default)\n"),
      std::string::npos)
      << report;
  // Checked at the end of the text, so escdelay is also the last line of the report.
  EXPECT_TRUE(report.ends_with("escdelay = 100 ('-5' is ignored)  (ESCDELAY)\n")) << report;
}

// What the settings give the parts that use them: a paper the file names is
// refused with the file's line, drives lead to the file's folders, the Esc
// delay and the sheet options are the file's.
TEST_F(SettingsTest, UsesOfTheFileNameItsLine) {
  // Only "stick" is made. "gone" stays missing, so drive A can be resolved and drive B cannot.
  fs::create_directories(Home() / "stick");
  WriteConfig(
      "paper = tabloidish\ndrive-a = stick\ndrive-b = gone\nescdelay = 7\nsheet = labels\n");
  std::string err;
  const std::optional<Settings> settings = Read({}, err);
  ASSERT_TRUE(settings.has_value()) << err;
  FakeClock clock;
  const Printer printer = PrinterFrom(*settings, clock);
  EXPECT_EQ(PaperRefusal(printer).value_or("").substr(0, 60),
            (ConfigFile().string() + ":1: paper 'tabloidish' not accepted: use ").substr(0, 60));
  // With 70 as the second argument the refusal starts with the file's bare name and the line,
  // without the folders. value_or turns a missing refusal into an empty text, which then fails the
  // check instead of throwing.
  EXPECT_TRUE(PaperRefusal(printer, 70)
                  .value_or("")
                  .starts_with("tallypad.conf:1: paper 'tabloidish' not accepted: use letter, "))
      << PaperRefusal(printer, 70).value_or("");
  // A paper a variable names is refused in the words it always was.
  std::string env_err;
  // Here the variable wins over the file's paper, so neither the file nor its line may be named.
  const std::optional<Settings> from_variable = Read({{"TALLYPAD_PAPER", "tabloidish"}}, env_err);
  ASSERT_TRUE(from_variable.has_value()) << env_err;
  EXPECT_TRUE(PaperRefusal(PrinterFrom(*from_variable, clock))
                  .value_or("")
                  .starts_with("paper 'tabloidish' not accepted"));

  // The letter before the colon picks the folder: "A:TLYPAD3.DAT" becomes that name inside the
  // stick folder.
  const DriveMap drives = DrivesOf(*settings);
  std::string path;
  EXPECT_EQ(ResolveFileName(drives, "A:TLYPAD3.DAT", path), Condition::kNone);
  EXPECT_EQ(path, (Home() / "stick" / "TLYPAD3.DAT").string());
  SystemFailure failure;
  // A drive that is set but whose folder is missing is "not ready", and `failure` keeps the line
  // that set it, the folder and the system's reason.
  EXPECT_EQ(ResolveFileName(drives, "B:TLYPAD3.DAT", path, &failure), Condition::kDiskNotReady);
  EXPECT_EQ(FailureWords(failure), ConfigFile().string() + ":3: " + (Home() / "gone").string() +
                                       ": No such file or directory");
  // A drive that was not set at all gives another condition than one whose folder is missing.
  EXPECT_EQ(ResolveFileName(drives, "D:TLYPAD3.DAT", path), Condition::kDeviceUnavailable);
  EXPECT_EQ(EscDelayOf(*settings), 7);
  // The options not named here keep their defaults, so this also shows that "labels" switched
  // nothing else on.
  EXPECT_EQ(SheetOptionsOf(*settings), (SheetOptions{.labels = true}));
}

// A refusal that the printer setting decides names where it was set.
TEST_F(SettingsTest, APrinterRefusalNamesTheFilesLine) {
  WriteConfig("\nprinter = out.prn\n");
  std::string err;
  const std::optional<Settings> settings = Read({}, err);
  ASSERT_TRUE(settings.has_value()) << err;
  Files files;
  // Points the drives at the temporary folder, so the command does not look for "Times" where the
  // tests were started. No such file is made, and the message expected below speaks only of the
  // printer.
  files.drives.current_dir = root.string();
  FakeClock clock;
  std::ostringstream out;
  std::ostringstream err_out;
  // The printer and the settings are handed over separately: the printer comes from the same
  // settings, and the copy assigned next gives the run its `settings`.
  CommandLineSetup setup{files, PrinterFrom(*settings, clock), clock, out, err_out};
  setup.settings = *settings;
  const std::string_view words[] = {"--print", "Times", "--labels"};
  EXPECT_EQ(RunCommandLine(words, setup), kExitMisuse);
  EXPECT_EQ(err_out.str(), Placed("tallypad: labels need a PDF printer, not a raw one (printer is "
                                  "'~/out.prn' in FILE:2)\n"));
  // The refusal comes before the printer's file is made, so a wrong command leaves nothing behind.
  EXPECT_FALSE(fs::exists(Home() / "out.prn"));
}

// A home the file names that is not there is refused with the file's line.
TEST_F(SettingsTest, AMissingDataFolderNamesWhereItWasNamed) {
  // The read accepts a home that does not exist; it is refused only when the folder is to be
  // entered.
  WriteConfig("\nhome = ~/none\n");
  std::string err;
  std::optional<Settings> settings = Read({}, err);
  ASSERT_TRUE(settings.has_value()) << err;
  std::ostringstream out;
  // The folder does not exist, so the current folder of the tests does not change, which matters
  // because it is shared by the whole process.
  EXPECT_FALSE(EnterDataFolder(*settings, out));
  EXPECT_EQ(out.str(), Placed("tallypad: FILE:2: home '~/none': no such folder\n"));
  std::optional<Settings> from_variable = Read({{"TALLYPAD_HOME", "/nonexistent/x"}}, err);
  ASSERT_TRUE(from_variable.has_value()) << err;
  std::ostringstream variable_out;
  EXPECT_FALSE(EnterDataFolder(*from_variable, variable_out));
  // A variable's name already says which setting is meant, so the word "home" stands only in the
  // message that names the file's line.
  EXPECT_EQ(variable_out.str(), "tallypad: TALLYPAD_HOME '/nonexistent/x': no such folder\n");
}

// A start from the desktop keeps its data in the XDG data folder, made with
// its parents, private to the user; a home setting is kept.
TEST_F(SettingsTest, ADesktopStartMakesTheXdgDataFolder) {
  // An empty `made` marks the case in which no folder may be made, because the home setting is
  // used as it is.
  struct Case {
    const char* name;
    Environment environment;
    std::string home;  // after
    fs::path made;     // a folder that must now be there, private
  };
  // Two levels that do not exist yet, so the data folder can be made only if its parents are made
  // too.
  const fs::path data = root.path() / "xdg" / "data";
  const Case cases[] = {
      {"XDG_DATA_HOME, its parents made",
       {{"XDG_DATA_HOME", data.string()}},
       (data / "tallypad").string(),
       root.path() / "xdg"},
      {"XDG_DATA_HOME empty: ~/.local/share",
       {{"XDG_DATA_HOME", ""}},
       (Home() / ".local" / "share" / "tallypad").string(),
       Home() / ".local"},
      {"a home setting wins",
       {{"TALLYPAD_HOME", "/srv"}, {"XDG_DATA_HOME", data.string()}},
       "/srv",
       fs::path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away what an earlier case made. Otherwise an old folder could satisfy the checks
    // below, or break the one that nothing was made.
    fs::remove_all(root.path() / "xdg");
    fs::remove_all(Home() / ".local");
    std::string err;
    std::optional<Settings> settings = Read(c.environment, err);
    ASSERT_TRUE(settings.has_value()) << err;
    std::ostringstream out;
    // A fixed mask of 022 would turn a folder made with ordinary rights into 0755, so 0700 below
    // shows that private rights were asked for. With the user's own mask, say 077, the check could
    // pass by itself.
    const mode_t mask = umask(022);
    // EXPECT and not ASSERT, so that a failure still reaches the next line, which puts back the
    // mask of the whole process.
    EXPECT_TRUE(UseDesktopDataFolder(*settings, out)) << out.str();
    umask(mask);
    EXPECT_EQ((*settings)[SettingKey::kHome].value, c.home);
    if (c.made.empty()) {
      // The home setting won, so the XDG folder named beside it must not appear.
      EXPECT_FALSE(fs::exists(data / "tallypad"));
      continue;
    }
    // Looks at the outermost folder that was made and at the data folder itself: for the first
    // case "xdg" and "xdg/data/tallypad".
    for (const fs::path& folder : {c.made, fs::path(c.home)}) {
      struct stat st {};
      ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
      // The mask keeps the nine permission bits and drops those that tell the kind of file.
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
  }
  // A file in the folder's way.
  fs::create_directories(root.path() / "xdg");
  // "data" is now a plain file, so no "tallypad" can be made below it. The message names the
  // folder that was wanted, with the reason.
  std::ofstream(root.path() / "xdg" / "data") << "x";
  std::string err;
  std::optional<Settings> blocked = Read({{"XDG_DATA_HOME", data.string()}}, err);
  ASSERT_TRUE(blocked.has_value()) << err;
  std::ostringstream out;
  EXPECT_FALSE(UseDesktopDataFolder(*blocked, out));
  EXPECT_EQ(out.str(), "tallypad: cannot make the data folder '" + (data / "tallypad").string() +
                           "': not a folder\n");
}

}  // namespace
}  // namespace tally
