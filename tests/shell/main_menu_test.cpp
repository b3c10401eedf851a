/*
 * Drives MainMenu with scripted keys and substitute clocks, then checks the screen, the returned
 * status and what became of open files and print jobs. The keys must be queued before the menu
 * runs. When they run out while it still waits, the run is cut short and the screen stays as it
 * was at that wait, which is how the bar itself is inspected. Scripts that end in Esc, or raise a
 * signal, let MainMenu return a status. Tests needing a special clock build the console directly
 * and catch ScriptEnded themselves where the script may run dry.
 */
#include "shell/main_menu.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "shell/program_end.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::HighlightedTitle;
using testing::RunHasColours;

// False means the keys ran out before the menu ended, so callers that queue no Esc look at a bar
// still waiting for input.
bool RunMenu(Harness& h) {
  return h.Run([](Context& ctx) { MainMenu(ctx); });
}

TEST(MainMenuTest, StartScreen) {
  Harness h;
  h.clock.SetDate("12-20-2026");
  h.clock.SetTime("09:05:00");
  EXPECT_FALSE(RunMenu(h));

  EXPECT_EQ(h.Text(1, 32, 18), " TALLY-PAD 3 v1.0 ");
  EXPECT_TRUE(RunHasColours(h.screen(), 1, 1, 80, kCyan, kBlue));
  EXPECT_EQ(h.Text(1, 1, 20), " December 20 2026   ");
  EXPECT_EQ(h.Text(1, 70, 11), "  9:05 am  ");
  EXPECT_FALSE(h.screen().cursor_visible);

  // The widths add up to the full row: 7+10, 7+5, 7+8 and 7+4 make 55, and 25 blanks bring it to
  // 80. The highlight covers just the ten letters of Worksheets, columns 8 to 17, without the
  // blanks beside them.
  EXPECT_EQ(h.Row(2), std::string(7, ' ') + "Worksheets" + std::string(7, ' ') + "Files" +
                          std::string(7, ' ') + "Utilitys" + std::string(7, ' ') + "Help" +
                          std::string(25, ' '));
  EXPECT_TRUE(RunHasColours(h.screen(), 2, 8, 10, kLightGrey, kRed));
  EXPECT_TRUE(RunHasColours(h.screen(), 2, 18, 63, kBlack, kCyan));
  EXPECT_TRUE(RunHasColours(h.screen(), 2, 1, 7, kBlack, kCyan));

  for (int row = 3; row <= 24; ++row) {
    EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 1, 80, kBlue, kLightGrey)) << row;
  }
  // The expected hints are drawn on a separate screen, so row 25 is compared without repeating its
  // wording here.
  Screen hints;
  ShowKeyHints(hints);
  EXPECT_EQ(h.Row(25), RowText(hints, 25));
}

TEST(MainMenuTest, TwelveHourClock) {
  struct Case {
    const char* time;
    const char* shown;  // columns 71-80
  };
  // Hour 0 and hour 12 both show as 12 and differ only in am or pm. Seconds are dropped, not
  // rounded: 13:05:59 stays 1:05. A one-digit hour gets a second trailing blank, keeping the field
  // ten columns wide.
  const Case cases[] = {
      {"00:15:00", " 12:15 am "}, {"12:00:00", " 12:00 pm "}, {"13:05:59", " 1:05 pm  "},
      {"11:59:30", " 11:59 am "}, {"23:00:00", " 11:00 pm "}, {"09:05:00", " 9:05 am  "},
  };
  for (const Case& c : cases) {
    Harness h;
    h.clock.SetTime(c.time);
    RunMenu(h);
    EXPECT_EQ(h.Text(1, 71, 10), c.shown) << c.time;
  }
}

TEST(MainMenuTest, DateHasNoLeadingZeroOrComma) {
  Harness h;
  h.clock.SetDate("05-05-2027");
  RunMenu(h);
  EXPECT_EQ(h.Text(1, 1, 12), " May 5 2027 ");
}

TEST(MainMenuTest, TitleRowFollowsTheClockWhileWaiting) {
  Harness h;
  h.clock.SetDate("12-31-2026");
  h.clock.SetTime("23:59:58");
  // Three seconds take 23:59:58 to 00:00:01, and the new date is scripted along with them. The old
  // date text fills 17 columns and the new one 15, so a refresh that failed to blank the rest
  // would leave two digits behind.
  h.keys.Advance(3).SetDate("01-01-2027");
  RunMenu(h);
  EXPECT_EQ(h.Text(1, 71, 10), " 12:00 am ");
  EXPECT_EQ(h.Text(1, 1, 31), " January 1 2027" + std::string(16, ' '));  // no digits left over
}

// Each refresh reads the clock once: a clock that moves on between calls must
// not pair the old date with the new time at midnight.
TEST(MainMenuTest, DateAndTimeOfARefreshComeFromOneReading) {
  // Starts a second before midnight and moves on a second at every call.
  struct MovingClock final : Clock {
    int calls = 0;
    bool Past() const { return calls > 0; }
    ClockReading Read() override {
      // Both texts are taken before the count moves, so one reading lies wholly on one side of
      // midnight.
      ClockReading now{DateNow(), TimeNow(), 0};
      ++calls;
      return now;
    }
    std::string DateText() override { return Stepped(DateNow()); }
    std::string TimeText() override { return Stepped(TimeNow()); }
    double SecondsSinceMidnight() override { return Past() ? 0 : 86399; }
    void Sleep(int) override {}
    std::string DateNow() const { return Past() ? "12-21-2026" : "12-20-2026"; }
    std::string TimeNow() const { return Past() ? "00:00:00" : "23:59:59"; }
    // The argument is worked out before the count goes up. Asking for the date and then the time
    // separately would therefore give December 20 with 12:00 am, which the checks below reject.
    std::string Stepped(std::string text) {
      ++calls;
      return text;
    }
  };
  MovingClock clock;
  HeadlessBackend keys;
  Console con(keys, clock);
  Context ctx(con);
  try {
    MainMenu(ctx);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(TextAt(con.screen, 1, 2, 11), "December 20");
  EXPECT_EQ(TextAt(con.screen, 1, 71, 10), " 11:59 pm ");
}

TEST(MainMenuTest, RightArrowMovesAndWrapsAndOtherKeysAreIgnored) {
  struct Case {
    std::vector<std::string> keys;
    const char* highlighted;
  };
  // Four Rights pass Help and come back to Worksheets. In the last case a working Left would undo
  // the Right, so staying on Files shows that it is ignored.
  const Case cases[] = {
      {{}, "Worksheets"},
      {{"Right"}, "Files"},
      {{"Right", "Right"}, "Utilitys"},
      {{"Right", "Right", "Right"}, "Help"},
      {{"Right", "Right", "Right", "Right"}, "Worksheets"},
      {{"Left", "Up", "F1", "F10", "PgDn", "Home", "Backspace", "Tab"}, "Worksheets"},
      {{"Right", "Left", "Up"}, "Files"},
  };
  for (const Case& c : cases) {
    Harness h;
    for (const std::string& key : c.keys) h.keys.Press(key);
    // W is the first letter of a title, yet it must not select or open anything; row 3, just below
    // the bar, has to stay blank.
    h.keys.Type("xW1 ");
    RunMenu(h);
    EXPECT_EQ(HighlightedTitle(h), c.highlighted) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(h.Row(3), std::string(80, ' '));
  }
}

TEST(MainMenuTest, FarewellShowsGoodByeForOneSecondThenClears) {
  Harness h;
  h.keys.Press("Right").Press("Esc");
  int status = -1;
  ASSERT_TRUE(h.Run([&](Context& ctx) { status = MainMenu(ctx); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.clock.slept_seconds(), 1);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 1, 80, kLightGrey, kBlack)) << row;
  }
}

// Keeps a copy of the screen as it stands when the program pauses.
class PauseWatch final : public Clock {
 public:
  std::string DateText() override { return "12-20-2026"; }
  std::string TimeText() override { return "10:00:00"; }
  double SecondsSinceMidnight() override { return 36000; }
  void Sleep(int seconds) override {
    slept += seconds;
    seen = *screen;
  }
  const Screen* screen = nullptr;
  int slept = 0;
  Screen seen;
};

TEST(MainMenuTest, FarewellScreenIsGoodByeOnCyan) {
  HeadlessBackend keys;
  keys.Press("Esc");
  PauseWatch watch;
  Console con(keys, watch);
  // The console needs the clock when it is built and the clock needs the console's screen, so the
  // pointer is set afterwards. It must be set before MainMenu runs, because Sleep dereferences it.
  watch.screen = &con.screen;
  Context ctx(con);
  EXPECT_EQ(MainMenu(ctx), 0);
  EXPECT_EQ(watch.slept, 1);
  EXPECT_EQ(TextAt(watch.seen, 11, 35, 8), "GOOD BYE");
  EXPECT_EQ(CellAt(watch.seen, 11, 35).fg, kBlue);
  for (int row : {1, 11, 25}) {
    for (int col : {1, 34, 80}) EXPECT_EQ(CellAt(watch.seen, row, col).bg, kCyan);
  }
  EXPECT_EQ(TextAt(watch.seen, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(TextAt(watch.seen, 11, 1, 34), std::string(34, ' '));
}

// Runs the bar until the program ends; its status, or -1 while it still waits.
int RunToProgramEnd(Harness& h) {
  int status = -1;
  // The result of Run can be ignored: status is assigned only if MainMenu returns, so an exhausted
  // script leaves it at -1.
  h.Run([&](Context& ctx) { status = MainMenu(ctx); });
  return status;
}

TEST(MainMenuTest, FaultInsideAScreenEndsThroughTheUnanticipatedBox) {
  struct Case {
    std::exception_ptr error;
    const char* shown;
  };
  // std::out_of_range derives from std::logic_error, so the codes 9 and 51 also show that the
  // narrower type is told apart from its base.
  const Case cases[] = {
      {std::make_exception_ptr(std::out_of_range("index")), "An unanticipated error: 9 "},
      {std::make_exception_ptr(std::bad_alloc()), "An unanticipated error: 7 "},
      {std::make_exception_ptr(std::logic_error("bug")), "An unanticipated error: 51 "},
  };
  for (const Case& c : cases) {
    // The Worksheets menu faults while it waits for a key; keys other than Esc
    // leave the box up.
    Harness at_box;
    // Enter opens the menu, the error is thrown at its next key wait, and the last two keys go to
    // the box.
    at_box.keys.Press("Enter").Raise(c.error).Type("x").Press("Enter");
    EXPECT_EQ(RunToProgramEnd(at_box), -1);
    EXPECT_EQ(at_box.Text(18, 10, static_cast<int>(std::strlen(c.shown))), c.shown);
    EXPECT_EQ(at_box.At(18, 10).bg, kRed);

    Harness ended;
    testing::TempDir dir;
    ended.con.files.drives.current_dir = dir.string();
    // A file is left open on channel 1, which is channels[0], so that the ending has something to
    // close.
    ASSERT_EQ(OpenFile(ended.con.files, 1, "OPEN.DAT", FileMode::kOutput), Condition::kNone);
    ended.keys.Press("Enter").Raise(c.error).Type("x").Press("Esc");
    EXPECT_EQ(RunToProgramEnd(ended), 1);
    EXPECT_EQ(ended.con.files.channels[0].fd, -1);  // closed on the way out
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(ended.Row(row), std::string(80, ' ')) << row;
      EXPECT_TRUE(RunHasColours(ended.screen(), row, 1, 80, kLightGrey, kBlack)) << row;
    }
  }
}

// Faults while the bar itself works, with no menu open, end the same way.
TEST(MainMenuTest, FaultOutsideAMenuEndsThroughTheUnanticipatedBox) {
  Harness at_bar;
  // With no Enter first, the error strikes the bar's own key wait; Esc then answers the box.
  at_bar.keys.Raise(std::make_exception_ptr(std::out_of_range("bar"))).Press("Esc");
  EXPECT_EQ(RunToProgramEnd(at_bar), 1);
  EXPECT_TRUE(at_bar.keys.given_back());

  struct BrokenClock final : Clock {
    // The date and time texts go through Read as well, so the fault arises whichever way the title
    // row asks for them.
    ClockReading Read() override { throw std::overflow_error("clock"); }
    std::string DateText() override { return Read().date_text; }
    std::string TimeText() override { return Read().time_text; }
    double SecondsSinceMidnight() override { return 0; }
    void Sleep(int) override {}
  };
  BrokenClock clock;
  HeadlessBackend keys;
  keys.Type("x").Press("Esc");
  Console con(keys, clock);
  Context ctx(con);
  int status = -1;
  try {
    status = MainMenu(ctx);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(status, 1);
  // Had x dismissed the box, Esc would still be in the queue.
  EXPECT_TRUE(keys.script_done());
}

// A signal noted by the terminal ends the key wait; the stack unwinds and the
// program ends as it would after Esc, with 128 + the signal as its status.
TEST(MainMenuTest, EndingSignalUnwindsAndEndsTheConsole) {
  struct Case {
    const char* name;
    int signal;
    bool in_menu;
  };
  const Case cases[] = {
      {"SIGTERM at the bar", 15, false},
      {"SIGHUP in a menu", 1, true},
      {"SIGINT at the bar", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    testing::TempDir dir;
    h.con.files.drives.current_dir = dir.string();
    h.con.printer = MakePrinter("pdf:" + dir.string(), "", h.clock);
    ASSERT_EQ(OpenFile(h.con.files, 1, "OPEN.DAT", FileMode::kOutput), Condition::kNone);
    // This leaves a print job open, which the ending must finish before the PDF can be found under
    // its name.
    ASSERT_EQ(PrinterWrite(h.con.printer, "PRINTED"), Condition::kNone);
    if (c.in_menu) h.keys.Press("Enter");
    h.keys.Raise(std::make_exception_ptr(EndSignal{c.signal}));
    // No Esc is queued, so stopping at a box would give -1. SIGTERM must yield 143, SIGHUP 129 and
    // SIGINT 130.
    EXPECT_EQ(RunToProgramEnd(h), 128 + c.signal);
    EXPECT_TRUE(h.keys.given_back());
    EXPECT_EQ(h.con.files.channels[0].fd, -1);
    EXPECT_FALSE(h.con.printer.in_job);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "TALLYPAD-2026-12-20-090500.pdf"));
  }
}

// The signal that ends the run stays noted while the console ends, yet a
// print command still gets its time to take and finish what was printed.
TEST(MainMenuTest, EndingSignalLeavesThePrintCommandItsTimeToFinish) {
  Harness h;
  testing::TempDir dir;
  const std::filesystem::path out = dir.path() / "printed.prn";
  // The command sleeps before it reads its input, so the text reaches the file only if the ending
  // waits for it.
  h.con.printer = MakePrinter("|sleep 0.2; cat > '" + out.string() + "'", "", h.clock);
  // The callback reports signal 15 at every call, so a wait that gave up on a noted signal would
  // abandon the command early.
  h.con.printer.wake = {-1, [] { return 15; }};
  ASSERT_EQ(PrinterWrite(h.con.printer, "PRINTED"), Condition::kNone);
  h.keys.Raise(std::make_exception_ptr(EndSignal{15}));
  EXPECT_EQ(RunToProgramEnd(h), 128 + 15);
  EXPECT_FALSE(h.con.printer.in_job);
  std::ifstream printed(out);
  std::string text;
  std::getline(printed, text);
  EXPECT_EQ(text, "PRINTED");
}

}  // namespace
}  // namespace tally
