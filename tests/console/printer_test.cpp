#include "console/printer/printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "console/backend.hpp"
#include "console/clock.hpp"
#include "console/printer/paper.hpp"
#include "support/fake_lp.hpp"
#include "support/pdf_info.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;

// The failure numbers the error boxes take.

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::string AllBytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

// The field of a pdfinfo line such as "Pages:          2".
std::string PdfInfo(const fs::path& pdf, const std::string& field) {
  return testing::PdfInfoField(pdf, field).value_or("");
}

// A page's text as pdftotext -layout sees it, without trailing blanks and
// without the blank lines and form feed after the last text.
std::string PageText(const fs::path& pdf, int page) {
  std::string raw = Run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " " + Quoted(pdf) + " -");
  std::istringstream in(raw);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(" \f") + 1);
    text += line + "\n";
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

struct Box {
  double x_min, y_min, x_max, y_max;  // points, y from the top of the sheet
};

// Each word of a page with its box; the last one wins for a repeated word.
std::map<std::string, Box> WordBoxes(const fs::path& pdf, int page) {
  std::map<std::string, Box> boxes;
  for (const testing::PdfSheet& sheet : testing::PdfWords(pdf, page)) {
    for (const testing::PdfWord& w : sheet.words) {
      boxes[w.text] = {w.x_min, w.y_min, w.x_max, w.y_max};
    }
  }
  return boxes;
}

class PrinterTest : public ::testing::Test {
 protected:
  Printer PdfPrinter(std::string_view paper = "") {
    return MakePrinter("pdf:" + dir_.string(), paper, clock_);
  }
  // The name a job started at the fake clock's default 12-20-2026 09:05:00 gets.
  fs::path JobPdf(std::string_view suffix = "") const {
    return dir_ / ("TALLYPAD-2026-12-20-090500" + std::string(suffix) + ".pdf");
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_)) files.push_back(entry.path());
    return files;
  }

  FakeClock clock_;
  testing::TempDir temp_{"tally-printer"};
  fs::path dir_ = temp_.path();
};

TEST_F(PrinterTest, RawFileGetsEveryByteUnchangedAndAppendedAcrossJobs) {
  const fs::path out = dir_ / "printer.prn";
  WriteFile(out, "OLD\r\n");
  Printer printer = MakePrinter(out.string(), "", clock_);

  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, "AB"), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, "\x1b\x0f\x0c"), Condition::kNone);
  EXPECT_EQ(PrinterEndLine(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, AllBytes()), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, "Z"), Condition::kNone);
  EXPECT_EQ(PrinterEndLine(printer), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);

  EXPECT_EQ(ReadFile(out), "OLD\r\nAB\x1b\x0f\x0c\r\n" + AllBytes() + "Z\r\n");
}

TEST_F(PrinterTest, RawCommandHasTheJobOnItsInputWhenEndJobReturns) {
  const fs::path out = dir_ / "piped.prn";
  Printer printer = MakePrinter("|cat > " + Quoted(out), "", clock_);

  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, AllBytes()), Condition::kNone);
  EXPECT_EQ(PrinterEndLine(printer), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);

  EXPECT_EQ(ReadFile(out), AllBytes() + "\r\n");
}

TEST_F(PrinterTest, CommandThatFailsIsAPrinterFault) {
  struct Case {
    const char* name;
    const char* command;
    bool reads_its_input;  // then the job's text goes out before the failure shows
  };
  const Case cases[] = {
      {"exit status 3", "cat >/dev/null; exit 3", true},
      {"killed", "cat >/dev/null; kill -9 $$", true},
      {"output it cannot open", "cat > /no/such/dir/out", false},
      {"no such command", "no-such-command-tallypad", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer = MakePrinter(std::string("|") + c.command, "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    if (c.reads_its_input) {
      EXPECT_EQ(PrinterWrite(printer, "text\r\n"), Condition::kNone);
    }
    EXPECT_EQ(EndJob(printer), Condition::kPrinterFault);
  }
}

// A command that does not finish is ended after its time limit, and the job
// counts as failed; the wait is bounded however the command hangs.
TEST_F(PrinterTest, CommandThatHangsIsEndedAfterItsTimeLimit) {
  const fs::path out = dir_ / "hung.prn";
  for (const char* command : {"cat > '%s'; sleep 30", "cat > '%s'; trap '' TERM; sleep 30"}) {
    SCOPED_TRACE(command);
    char setting[512];
    std::snprintf(setting, sizeof setting, command, out.c_str());
    Printer printer = MakePrinter(std::string("|") + setting, "", clock_);
    printer.command_wait_ms = 200;
    ASSERT_EQ(PrinterWrite(printer, "SENT"), Condition::kNone);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(EndJob(printer), Condition::kPrinterFault);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(ReadFile(out), "SENT");
  }
}

TEST_F(PrinterTest, EndJobWithoutAJobSucceedsBeforeAnythingElse) {
  Printer printer = MakePrinter((dir_ / "none.prn").string(), "", clock_);
  printer.faults = {{.nth = 1, .condition = Condition::kPrinterFault}};
  EXPECT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(printer.faults[0].seen, 0);  // the fault waits for a real operation
  EXPECT_EQ(PrinterWrite(printer, "x"), Condition::kPrinterFault);
}

TEST_F(PrinterTest, CommandThatStopsReadingGivesAFaultAndNoSignal) {
  Printer printer = MakePrinter("|exit 0", "", clock_);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  // More than a pipe holds, so the write meets the closed end.
  EXPECT_EQ(PrinterWrite(printer, std::string(1 << 20, 'x')), Condition::kPrinterFault);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  EXPECT_EQ(EndJob(printer), Condition::kNone);  // the command itself ended well
}

// A command that exits without reading all of its job has failed, whatever
// its exit status, and the same every time, however early it exits.
TEST_F(PrinterTest, CommandThatLeavesPartOfItsJobUnreadHasFailed) {
  struct Case {
    const char* name;
    const char* command;  // %s is the file it writes what it took to
    Condition condition;
    size_t kept;
    const char* failure;
  };
  const Case cases[] = {
      {"reads nothing", "true", Condition::kPrinterFault, 0,
       "the print command took 0 of 12635 bytes"},
      {"reads the first 100 bytes", "head -c 100 > '%s'", Condition::kPrinterFault, 100,
       "the print command took 100 of 12635 bytes"},
      {"reads all but the last byte", "head -c 12634 > '%s'", Condition::kPrinterFault, 12634,
       "the print command took 12634 of 12635 bytes"},
      {"reads exactly the job", "head -c 12635 > '%s'; true", Condition::kNone, 12635, ""},
      {"reads to the end", "cat > '%s'", Condition::kNone, 12635, ""},
  };
  const std::string line = std::string(117, 'x') + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / "taken.prn";
    WriteFile(out, "");
    char setting[512];
    std::snprintf(setting, sizeof setting, c.command, out.c_str());
    Printer printer = MakePrinter(std::string("|") + setting, "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    size_t sent = 0;
    for (; sent + line.size() <= 12635; sent += line.size()) {
      ASSERT_EQ(PrinterWrite(printer, line), Condition::kNone);
    }
    ASSERT_EQ(PrinterWrite(printer, std::string(12635 - sent, 'y')), Condition::kNone);
    EXPECT_EQ(EndJob(printer), c.condition);
    EXPECT_EQ(ReadFile(out).size(), c.kept);
    EXPECT_EQ(CommandFailure(printer), c.failure);
  }
}

TEST_F(PrinterTest, CommandThatReadsNothingFailsEveryTime) {
  Printer printer = MakePrinter("|true", "", clock_);
  for (int run = 1; run <= 50; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    const Condition wrote = PrinterWrite(printer, "a line of the job\r\n");
    const Condition ended = EndJob(printer);
    EXPECT_EQ(wrote == Condition::kNone ? ended : wrote, Condition::kPrinterFault);
  }
}

// The time limit covers the writes too: a command that stops taking bytes
// while the job is larger than a pipe holds is ended, and the job fails.
TEST_F(PrinterTest, CommandThatTakesNoBytesIsEndedAfterItsTimeLimit) {
  for (const char* command : {"echo $$ > '%s'; exec sleep 100000",
                              "echo $$ > '%s'; head -c 1000 >/dev/null; exec sleep 100000"}) {
    SCOPED_TRACE(command);
    const fs::path pid_file = dir_ / "command.pid";
    char setting[512];
    std::snprintf(setting, sizeof setting, command, pid_file.c_str());
    Printer printer = MakePrinter(std::string("|") + setting, "", clock_);
    printer.command_wait_ms = 300;
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PrinterWrite(printer, std::string(1 << 20, 'x')), Condition::kPrinterFault);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(CommandFailure(printer), "the print command took no bytes for 300 ms");
    const pid_t pid = std::stoi(ReadFile(pid_file));
    EXPECT_NE(kill(pid, 0), 0) << "the command is still running";
    EXPECT_EQ(EndJob(printer), Condition::kNone);  // the failure was told by the write
  }
}

// A job given up is closed, not finished: a command has its input ended and
// its time to take the job, an ending signal noted or not; a PDF's text goes,
// and the next job starts clean.
TEST_F(PrinterTest, CloseJobEndsAJobWithoutFinishingIt) {
  const fs::path out = dir_ / "closed.prn";
  Printer command = MakePrinter("|sleep 0.2; cat > " + Quoted(out), "", clock_);
  command.wake = {-1, [] { return SIGTERM; }};
  ASSERT_EQ(PrinterWrite(command, "TAKEN"), Condition::kNone);
  CloseJob(command);
  EXPECT_FALSE(command.in_job);
  EXPECT_EQ(ReadFile(out), "TAKEN");

  Printer pdf = PdfPrinter();
  ASSERT_EQ(PrinterWrite(pdf, "DROPPED"), Condition::kNone);
  CloseJob(pdf);
  EXPECT_FALSE(pdf.in_job);
  EXPECT_FALSE(fs::exists(JobPdf()));
  ASSERT_EQ(PrinterWrite(pdf, "KEPT"), Condition::kNone);
  ASSERT_EQ(EndJob(pdf), Condition::kNone);
  EXPECT_EQ(PageText(JobPdf(), 1), "KEPT");
}

// Nothing that lets a printer go waits: a command still running when its
// printer goes is ended at once, long before its time limit.
TEST_F(PrinterTest, PrinterLetGoWithAJobOpenEndsItsCommandAtOnce) {
  const fs::path pid_file = dir_ / "running.pid";
  std::optional<Printer> printer =
      MakePrinter("|echo $$ > " + Quoted(pid_file) + "; exec sleep 100000", "", clock_);
  printer->command_wait_ms = 100000;
  ASSERT_EQ(PrinterWrite(*printer, "x"), Condition::kNone);
  for (int tries = 0; tries < 500 && ReadFile(pid_file).empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const pid_t pid = std::stoi(ReadFile(pid_file));

  std::atomic<bool> gone{false};
  std::thread letting_go([&] {
    printer.reset();
    gone = true;
  });
  for (int waited = 0; waited < 5000 && !gone; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool gone_at_once = gone;
  if (!gone_at_once) kill(pid, SIGKILL);  // so that a printer that waits lets go
  letting_go.join();
  EXPECT_TRUE(gone_at_once) << "the printer waited for its command";
  EXPECT_NE(kill(pid, 0), 0) << "the command is still running";
}

// What the test's timer reports through the printer's wake, as the terminal
// reports a SIGTERM it noted.
std::atomic<int> g_ending_signal{0};
int EndingSignalForTest() { return g_ending_signal.load(); }

// An ending signal cuts every wait for a command short: the command is ended
// and EndSignal unwinds the job, long before the time limit.
TEST_F(PrinterTest, EndingSignalEndsAWaitForACommandAtOnce) {
  struct Case {
    const char* name;
    size_t job;
    bool then_end_job;
    bool before_the_wait;
  };
  const Case cases[] = {
      {"a write that the command does not take", 1 << 20, false, false},
      {"the wait for the command to finish", 10, true, false},
      {"a signal that came before the write", 1 << 20, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int wake[2];
    ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
    g_ending_signal = 0;
    const fs::path pid_file = dir_ / "waiting.pid";
    fs::remove(pid_file);
    Printer printer =
        MakePrinter("|echo $$ > " + Quoted(pid_file) + "; exec sleep 100000", "", clock_);
    printer.command_wait_ms = 60000;
    printer.wake = {wake[0], EndingSignalForTest};
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    for (int tries = 0; tries < 500 && ReadFile(pid_file).empty(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t pid = std::stoi(ReadFile(pid_file));

    if (c.before_the_wait) g_ending_signal = SIGTERM;
    std::thread timer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      g_ending_signal = SIGTERM;
      [[maybe_unused]] ssize_t n = write(wake[1], "w", 1);
    });
    const auto start = std::chrono::steady_clock::now();
    int signal = 0;
    try {
      ASSERT_EQ(PrinterWrite(printer, std::string(c.job, 'x')), Condition::kNone);
      if (c.then_end_job) (void)EndJob(printer);
    } catch (const EndSignal& end) {
      signal = end.signal;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    timer.join();
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_NE(kill(pid, 0), 0) << "the command is still running";
    printer.wake = {};
    EXPECT_NE(EndJob(printer), Condition::kNone);  // ends the job; the command did not finish it
    close(wake[0]);
    close(wake[1]);
  }
}

// A device that takes nothing (a stalled printer; here a FIFO nobody reads)
// holds a write for good: an ending signal stops it, and one that came
// before a piece stops the job before it. The test's own signal stands for
// the handler's: it only interrupts the write, and the wake reports SIGTERM.
std::atomic<int> g_interrupted{0};
void OnInterrupt(int) { g_interrupted = SIGTERM; }
int InterruptedForTest() { return g_interrupted.load(); }

TEST_F(PrinterTest, EndingSignalStopsAWriteToADevice) {
  struct Case {
    const char* name;
    bool before_the_piece;
  };
  const Case cases[] = {{"a write that blocks", false}, {"a signal before the piece", true}};
  struct sigaction interrupt {
  }, before{};
  interrupt.sa_handler = OnInterrupt;  // no SA_RESTART, as the notes are installed
  sigemptyset(&interrupt.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &interrupt, &before), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path device = dir_ / "stalled";
    fs::remove(device);
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
    const int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    g_interrupted = c.before_the_piece ? SIGTERM : 0;
    Printer printer = MakePrinter(device.string(), "", clock_);
    printer.wake = {-1, InterruptedForTest};
    ASSERT_EQ(BeginJob(printer), Condition::kNone);

    // Should the write not stop, the device takes the job after 3 s: the test
    // fails, it does not hang.
    std::atomic<bool> stopped{false};
    const pthread_t writer = pthread_self();
    std::thread printer_side([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!c.before_the_piece) pthread_kill(writer, SIGUSR1);
      for (int waited = 0; waited < 3000 && !stopped; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      char sink[65536];
      while (!stopped && read(reader, sink, sizeof sink) != 0) {
      }
    });
    const auto start = std::chrono::steady_clock::now();
    int signal = 0;
    try {
      (void)PrinterWrite(printer, std::string(1 << 20, 'x'));
    } catch (const EndSignal& end) {
      signal = end.signal;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    stopped = true;
    printer_side.join();
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_LT(took, std::chrono::seconds(2));
    int waiting = 0;
    ioctl(reader, FIONREAD, &waiting);
    if (c.before_the_piece) {
      EXPECT_EQ(waiting, 0) << "the piece was sent";
    }
    printer.wake = {};
    EXPECT_EQ(EndJob(printer), Condition::kNone);
    close(reader);
  }
  sigaction(SIGUSR1, &before, nullptr);
}

TEST_F(PrinterTest, CommandMessageIsTheLastLineWithTextOfItsErrorOutput) {
  struct Case {
    const char* name;
    const char* setting;
    size_t job;
    std::string message;
  };
  const Case cases[] = {
      {"one line", "|cat >/dev/null; echo 'lp: The printer or class does not exist' >&2; exit 1",
       100, "lp: The printer or class does not exist"},
      {"the last line with text",
       "|cat >/dev/null; printf 'first\\nlast words \\n\\n  \\n' >&2; exit 1", 100, "last words"},
      {"control characters dropped", "|printf '\\033[31mred\\a\\tdone\\n' >&2; exit 1", 100,
       "[31mred done"},
      {"a line drawn over with a carriage return", "|printf '10%%\\r99%%\\rstopped' >&2; exit 1",
       100, "stopped"},
      {"more than a pipe holds before the command reads its job",
       "|head -c 200000 /dev/zero | tr '\\0' e >&2; echo >&2; echo 'at the end' >&2; "
       "cat >/dev/null; exit 1",
       1 << 20, "at the end"},
      {"a line longer than what is kept", "|head -c 200000 /dev/zero | tr '\\0' e >&2; exit 1", 100,
       std::string(kCommandErrorKeep, 'e')},
      {"nothing said", "|cat >/dev/null; exit 1", 100, ""},
      {"a PDF command", "pdf:|cat >/dev/null; echo 'no such queue' >&2; exit 2", 100,
       "no such queue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer = MakePrinter(c.setting, "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    const Condition wrote = PrinterWrite(printer, std::string(c.job, 'x'));
    const Condition ended = EndJob(printer);
    EXPECT_EQ(wrote == Condition::kNone ? ended : wrote, Condition::kPrinterFault);
    EXPECT_EQ(CommandMessage(printer), c.message);
  }
}

TEST_F(PrinterTest, CommandMessageAndFailureAreClearedWhenTheNextJobStarts) {
  const fs::path once = dir_ / "failed-once";
  Printer printer =
      MakePrinter("|if [ -e " + Quoted(once) + " ]; then cat >/dev/null; else touch " +
                      Quoted(once) + "; echo oops >&2; fi",
                  "", clock_);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "JOB"), Condition::kNone);
  EXPECT_EQ(EndJob(printer), Condition::kPrinterFault);
  EXPECT_EQ(CommandMessage(printer), "oops");
  EXPECT_EQ(CommandFailure(printer), "the print command took 0 of 3 bytes");
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(CommandMessage(printer), "");
  EXPECT_EQ(CommandFailure(printer), "");
  ASSERT_EQ(PrinterWrite(printer, "JOB"), Condition::kNone);
  EXPECT_EQ(EndJob(printer), Condition::kNone);
}

TEST_F(PrinterTest, MissingDeviceOrUnusableSettingIsDeviceUnavailable) {
  const std::string missing_in_dev = "/dev/tallypad-no-such-lp";
  for (const std::string& setting :
       {missing_in_dev, std::string("/dev/usb/no-such-lp9"),
        (dir_ / "missing" / "out.prn").string(), dir_.string(), std::string("|"), std::string("| "),
        "pdf:" + dir_.string() + "/missing", std::string("pdf:|")}) {
    SCOPED_TRACE(setting);
    Printer printer = MakePrinter(setting, "", clock_);
    EXPECT_EQ(BeginJob(printer), Condition::kDeviceUnavailable);
    EXPECT_EQ(PrinterWrite(printer, "x"), Condition::kDeviceUnavailable);
    EXPECT_EQ(PrinterEndLine(printer), Condition::kDeviceUnavailable);
    EXPECT_EQ(EndJob(printer), Condition::kNone);  // nothing was opened
  }
  EXPECT_FALSE(fs::exists(missing_in_dev));
  fs::remove(missing_in_dev);  // so that one failed run does not spoil the next
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrinterTest, FullDeviceIsOutOfPaper) {
  Printer printer = MakePrinter("/dev/full", "", clock_);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, "x"), Condition::kPrinterOutOfPaper);
  EXPECT_EQ(PrinterEndLine(printer), Condition::kPrinterOutOfPaper);
  EXPECT_EQ(PrinterTab(printer, 10), Condition::kPrinterOutOfPaper);
  EXPECT_EQ(PrinterColumn(printer), 1);
  EXPECT_EQ(EndJob(printer), Condition::kNone);
}

// A file size limit makes a device that takes part of a piece and then fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : old_handler_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(PrinterTest, PieceThatFailedHalfWayIsFinishedByItsRetry) {
  struct Case {
    std::string next_piece;
    std::string file;
  };
  for (const Case& c : {Case{"0123456789ABCDEF", "0123456789ABCDEF"},
                        Case{"xyz", "0123456789xyz"}}) {  // skipped, then something else
    SCOPED_TRACE(c.next_piece);
    const fs::path out = dir_ / ("partial-" + c.next_piece);
    Printer printer = MakePrinter(out.string(), "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    FileSizeLimit limit(10);
    EXPECT_EQ(PrinterWrite(printer, "0123456789ABCDEF"), Condition::kPrinterFault);
    limit.Lift();
    EXPECT_EQ(PrinterWrite(printer, c.next_piece), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(ReadFile(out), c.file);
  }
}

// The write calls this process has made, as the kernel counts them.
long WriteCalls() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);) {
    if (line.starts_with("syscw:")) return std::stol(line.substr(6));
  }
  return -1;
}

// A line of many pieces is one write, to a file and to a command alike.
TEST_F(PrinterTest, RawJobIsAtMostOneWriteALine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime makes write calls of its own";
#endif
  const fs::path out = dir_ / "lines.prn";
  for (const std::string& setting :
       std::vector<std::string>{out.string(), "|cat > " + Quoted(out)}) {
    SCOPED_TRACE(setting);
    WriteFile(out, "");
    Printer printer = MakePrinter(setting, "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    constexpr int kLines = 50;
    const long before = WriteCalls();
    ASSERT_GE(before, 0);
    // As a page starts: an empty line, which goes at once.
    ASSERT_EQ(PrinterEndLine(printer), Condition::kNone);
    std::string expected = "\r\n";
    for (int line = 0; line < kLines; ++line) {
      for (int piece = 0; piece < 8; ++piece) {
        ASSERT_EQ(PrinterTab(printer, 1 + 9 * piece), Condition::kNone);
        ASSERT_EQ(PrinterWrite(printer, "12.5"), Condition::kNone);
        expected += (piece == 0 ? "" : "     ") + std::string("12.5");
      }
      ASSERT_EQ(PrinterEndLine(printer), Condition::kNone);
      expected += "\r\n";
    }
    const long writes = WriteCalls() - before;
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_LE(writes, 1 + kLines);
    EXPECT_EQ(ReadFile(out), expected);
  }
}

// A job in bulk holds its lines until 64 KB wait: a write for each 64 KB at
// most. A write that fails is told by the piece that made it, and the retry
// of that piece sends exactly what was not taken, lines of earlier pieces too.
TEST_F(PrinterTest, BulkJobWritesInLargePiecesAndRetriesWhatWasNotTaken) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime makes write calls of its own";
#endif
  constexpr std::size_t kBulk = 64 * 1024;
  const fs::path out = dir_ / "bulk.prn";
  WriteFile(out, "");
  Printer printer = MakePrinter(out.string(), "", clock_);
  ASSERT_EQ(BeginJob(printer, "list", JobPace::kInBulk), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "AB"), Condition::kNone);  // the first piece goes at once
  std::string expected = "AB";
  FileSizeLimit limit(1000);
  const long before = WriteCalls();
  ASSERT_GE(before, 0);
  int failures = 0;
  for (int line = 0; line < 10000; ++line) {
    for (const std::string& piece : {"line " + std::to_string(line), std::string("\r\n")}) {
      const std::size_t waiting = expected.size() - 2;
      const Condition condition = PrinterWrite(printer, piece);
      expected += piece;
      if (condition == Condition::kNone) continue;
      // The piece that brought the waiting bytes to 64 KB.
      EXPECT_EQ(condition, Condition::kPrinterFault);
      EXPECT_LT(waiting, kBulk);
      EXPECT_GE(waiting + piece.size(), kBulk);
      EXPECT_EQ(ReadFile(out).size(), 1000U);
      limit.Lift();
      ++failures;
      ASSERT_EQ(PrinterWrite(printer, piece), Condition::kNone);
      EXPECT_EQ(ReadFile(out), expected);
    }
  }
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_LE(WriteCalls() - before, static_cast<long>(expected.size() / kBulk) + 3);
  EXPECT_EQ(ReadFile(out), expected);
}

// Bytes taken but not yet written when a line's write fails part way: a
// retry of the piece sends exactly the rest; another piece instead drops only
// what the failed piece had not written. EndJob that cannot write the rest
// keeps it for EndJob again.
TEST_F(PrinterTest, LineThatFailedPartWayKeepsTheBytesTakenBeforeIt) {
  struct Case {
    const char* name;
    std::string after;  // sent after the failed line end; empty: the line end again
    bool end_fails;     // the limit is reached by EndJob instead of a line end
    std::string file;
  };
  const Case cases[] = {
      {"the line end again", "", false, "ABCDEFGHIJ\r\nK"},
      {"something else", "xyz", false, "ABCDEFGHIJxyzK"},
      {"EndJob again", "", true, "ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / "part-way.prn";
    WriteFile(out, "");
    Printer printer = MakePrinter(out.string(), "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, "AB"), Condition::kNone);  // the first piece goes at once
    FileSizeLimit limit(6);
    ASSERT_EQ(PrinterWrite(printer, "CDEFGHIJ"), Condition::kNone);  // waits for its line end
    if (c.end_fails) {
      EXPECT_EQ(EndJob(printer), Condition::kPrinterFault);
      EXPECT_EQ(ReadFile(out), "ABCDEF");
      limit.Lift();
      EXPECT_EQ(EndJob(printer), Condition::kNone);
      EXPECT_EQ(ReadFile(out), c.file);
      continue;
    }
    EXPECT_EQ(PrinterEndLine(printer), Condition::kPrinterFault);
    EXPECT_EQ(ReadFile(out), "ABCDEF");
    EXPECT_EQ(PrinterColumn(printer), 11);  // the line end was not taken
    limit.Lift();
    EXPECT_EQ(c.after.empty() ? PrinterEndLine(printer) : PrinterWrite(printer, c.after),
              Condition::kNone);
    EXPECT_EQ(PrinterWrite(printer, "K"), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(ReadFile(out), c.file);
  }
}

// A FIFO whose reader goes away fails the job as a printer fault, and the
// SIGPIPE that raised is neither left waiting nor kept blocked.
TEST_F(PrinterTest, FifoWhoseReaderLeavesIsAFaultAndNoSignal) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Printer printer = MakePrinter(fifo.string(), "", clock_);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "first\r\n"), Condition::kNone);
  close(reader);
  EXPECT_EQ(PrinterWrite(printer, "second\r\n"), Condition::kPrinterFault);
  EXPECT_EQ(EndJob(printer), Condition::kNone);
  sigset_t pending, blocked;
  sigpending(&pending);
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  EXPECT_FALSE(sigismember(&blocked, SIGPIPE));
}

TEST_F(PrinterTest, InjectedFaultFailsTheNthOperationWithoutSendingIt) {
  const fs::path out = dir_ / "faults.prn";
  Printer printer = MakePrinter(out.string(), "", clock_);
  printer.faults = {{.nth = 2, .condition = Condition::kPrinterOutOfPaper, .times = 2},
                    {.nth = 7, .condition = Condition::kDeviceUnavailable}};

  EXPECT_EQ(BeginJob(printer), Condition::kNone);                         // 1
  EXPECT_EQ(PrinterWrite(printer, "AB"), Condition::kPrinterOutOfPaper);  // 2
  EXPECT_EQ(PrinterColumn(printer), 1);
  EXPECT_EQ(PrinterWrite(printer, "AB"), Condition::kPrinterOutOfPaper);  // 3
  EXPECT_EQ(PrinterWrite(printer, "AB"), Condition::kNone);               // 4
  EXPECT_EQ(PrinterEndLine(printer), Condition::kNone);                   // 5
  EXPECT_EQ(PrinterWrite(printer, "C"), Condition::kNone);                // 6
  EXPECT_EQ(PrinterTab(printer, 5), Condition::kDeviceUnavailable);       // 7
  EXPECT_EQ(PrinterColumn(printer), 2);
  EXPECT_EQ(PrinterTab(printer, 5), Condition::kNone);  // 8
  EXPECT_EQ(PrinterWrite(printer, "D"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);

  EXPECT_EQ(ReadFile(out), "AB\r\nC   D");

  // A fault added later counts from then on.
  printer.faults.push_back({.nth = 2, .condition = Condition::kPrinterFault});
  EXPECT_EQ(BeginJob(printer), Condition::kNone);
  EXPECT_EQ(PrinterWrite(printer, "E"), Condition::kPrinterFault);
  EXPECT_EQ(PrinterWrite(printer, "E"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(ReadFile(out), "AB\r\nC   DE");
}

TEST_F(PrinterTest, TabFillsToTheColumnOrEndsTheLineFirst) {
  struct Case {
    std::string before;
    int tab;
    std::string sent;
    int column;
  };
  const Case cases[] = {
      {"ABC", 10, "      ", 10},
      {"ABC", 4, "", 4},
      {"ABCDEF", 3, "\r\n  ", 3},
      {"ABC", 1, "\r\n", 1},
      {"\x1b\x0f"
       "AB",
       5, "  ", 5},  // printer codes take no column
      {"ABCDEFG\r\nAB", 2, "\r\n ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before) + " tab " + std::to_string(c.tab));
    const fs::path out = dir_ / "tab.prn";
    fs::remove(out);
    Printer printer = MakePrinter(out.string(), "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, c.before), Condition::kNone);
    ASSERT_EQ(PrinterTab(printer, c.tab), Condition::kNone);
    EXPECT_EQ(PrinterColumn(printer), c.column);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(ReadFile(out), c.before + c.sent);
  }
}

std::string Numbered(int line) {
  char text[16];
  std::snprintf(text, sizeof text, "LINE%02d", line);
  return text;
}

TEST_F(PrinterTest, PdfHas66LinesOfEightyColumnsAtElevenPointOnEachPage) {
  struct Case {
    std::string paper;
    std::string size;
    double height;
  };
  for (const Case& c :
       {Case{"", "612 x 792 pts (letter)", 792}, Case{"a4", "595 x 842 pts (A4)", 842}}) {
    SCOPED_TRACE(c.size);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Printer printer = PdfPrinter(c.paper);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    for (int line = 1; line <= 67; ++line) {
      ASSERT_EQ(PrinterWrite(printer, Numbered(line)), Condition::kNone);
      if (line == 1) {
        ASSERT_EQ(PrinterTab(printer, 11), Condition::kNone);
        ASSERT_EQ(PrinterWrite(printer, "TABBED"), Condition::kNone);
      }
      ASSERT_EQ(PrinterEndLine(printer), Condition::kNone);
    }
    ASSERT_EQ(EndJob(printer), Condition::kNone);

    const fs::path pdf = JobPdf();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), c.size);
    EXPECT_EQ(PageText(pdf, 2), "LINE67");

    std::map<std::string, Box> words = WordBoxes(pdf, 1);
    ASSERT_TRUE(words.contains("LINE01") && words.contains("LINE66") && words.contains("TABBED"));
    EXPECT_FALSE(words.contains("LINE67"));
    const Box first = words["LINE01"];
    const Box last = words["LINE66"];
    EXPECT_GE(first.y_min, 0);
    EXPECT_LE(last.y_max, c.height);
    EXPECT_NEAR(last.y_min - first.y_min, 65 * 11.0, 0.01);
    EXPECT_NEAR(words["TABBED"].x_min - first.x_min, 10 * 6.6, 0.01);  // column 11
    EXPECT_NEAR(first.x_max - first.x_min, 6 * 6.6, 0.01);
  }
}

// Every glyph of a full page, on the sheets of both papers.
std::vector<Box> AllWordBoxes(const fs::path& pdf) {
  std::vector<Box> boxes;
  for (const testing::PdfSheet& sheet : testing::PdfWords(pdf)) {
    for (const testing::PdfWord& w : sheet.words) {
      boxes.push_back({w.x_min, w.y_min, w.x_max, w.y_max});
    }
  }
  return boxes;
}

TEST_F(PrinterTest, FullPageStaysTenMillimetresInsideEverySheetEdge) {
  struct Case {
    std::string paper;
    double width, height;
  };
  constexpr double kMargin = 10 / 25.4 * 72;
  // 80 characters on each of the 66 lines, tall, wide and low glyphs among them.
  std::string page;
  const std::string glyphs = "W@M_gjpqy|[]{}()#$%&QO0123456789";
  for (int line = 0; line < 66; ++line) {
    for (int col = 0; col < 80; ++col)
      page += glyphs[static_cast<size_t>(line + col) % glyphs.size()];
    page += "\r\n";
  }
  for (const Case& c : {Case{"", 612, 792}, Case{"a4", 595, 842}}) {
    SCOPED_TRACE(c.paper.empty() ? "letter" : c.paper);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Printer printer = PdfPrinter(c.paper);
    ASSERT_EQ(PrinterWrite(printer, page), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    ASSERT_EQ(PdfInfo(JobPdf(), "Pages"), "1");
    const std::vector<Box> boxes = AllWordBoxes(JobPdf());
    ASSERT_EQ(boxes.size(), 66u);  // one word of 80 glyphs a line
    Box all = boxes.front();
    for (const Box& b : boxes) {
      all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min),
             std::max(all.x_max, b.x_max), std::max(all.y_max, b.y_max)};
    }
    EXPECT_GE(all.x_min, kMargin);
    EXPECT_GE(all.y_min, kMargin);
    EXPECT_LE(all.x_max, c.width - kMargin);
    EXPECT_LE(all.y_max, c.height - kMargin);
    // Centred across, and about 11 pt Courier.
    EXPECT_NEAR(all.x_min, c.width - all.x_max, 0.5);
    EXPECT_NEAR(all.x_max - all.x_min, 80 * 6.6, 0.5);
  }
}

TEST_F(PrinterTest, FormFeedStartsTheNextPageAtItsFirstLineAndColumn) {
  Printer printer = PdfPrinter();
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "ONE"), Condition::kNone);
  ASSERT_EQ(PrinterEndLine(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "     TWO\x0cTHREE"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);

  const fs::path pdf = JobPdf();
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PageText(pdf, 2), "THREE");
  Box one = WordBoxes(pdf, 1)["ONE"];
  Box three = WordBoxes(pdf, 2)["THREE"];
  EXPECT_NEAR(three.x_min, one.x_min, 0.01);
  EXPECT_NEAR(three.y_min, one.y_min, 0.01);
}

// The paper setting names the paper; empty, the system's paper does
// (libpaper reads PAPERSIZE, then the file PAPERCONF names, which stands in
// for /etc/papersize here); when neither names one, Letter.
TEST_F(PrinterTest, PaperIsOursThenTheSystemsThenLetter) {
  using Setting = std::optional<std::string>;
  struct Case {
    const char* name;
    Setting tallypad_paper;
    Setting papersize;
    Setting paper_file;  // what the system's paper file holds; none: no such file
    const char* size;    // as pdfinfo gives it
  };
  const Case cases[] = {
      {"ours, over the system's", "legal", "a4", "a4\n", "612 x 1008 pts"},
      {"ours in any letter case", "A4", std::nullopt, std::nullopt, "595 x 842 pts (A4)"},
      {"ours Letter while the system has A4", "LeTTer", "a4", "a4\n", "612 x 792 pts (letter)"},
      {"a large paper", "a3", std::nullopt, std::nullopt, "842 x 1191 pts (A3)"},
      {"ours empty: PAPERSIZE", "", "legal", "a4\n", "612 x 1008 pts"},
      {"ours unset: PAPERSIZE", std::nullopt, "a4", std::nullopt, "595 x 842 pts (A4)"},
      {"no PAPERSIZE: the paper file", std::nullopt, std::nullopt, "legal\n", "612 x 1008 pts"},
      {"nothing names one: Letter", std::nullopt, std::nullopt, std::nullopt,
       "612 x 792 pts (letter)"},
  };
  testing::TempDir conf_dir{"tally-paper"};
  const fs::path paper_file = conf_dir.path() / "papersize";
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(paper_file);
    if (c.paper_file) WriteFile(paper_file, *c.paper_file);
    testing::ScopedEnv env;
    env.Set("PAPERSIZE", c.papersize).Set("PAPERCONF", paper_file.string());
    clock_.SetTime("11:00:0" + std::to_string(job++));
    Printer printer =
        MakePrinter("pdf:" + dir_.string(), PaperName(c.tallypad_paper.value_or("")), clock_);
    ASSERT_EQ(PrinterWrite(printer, "X"), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    const fs::path pdf = dir_ / ("TALLYPAD-2026-12-20-11000" + std::to_string(job - 1) + ".pdf");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), c.size);
  }
}

// Every paper the grid fits on with 10 mm to spare on each side, in whole
// points as PDF readers give them; none smaller, whatever libpaper knows.
TEST(PaperTest, AcceptedPapersAreThoseTheGridFitsOn) {
  struct Case {
    const char* name;
    std::optional<std::pair<double, double>> size;
  };
  const Case cases[] = {
      {"letter", std::pair{612.0, 792.0}},
      {"A4", std::pair{595.0, 842.0}},
      {"Legal", std::pair{612.0, 1008.0}},
      {"ledger", std::pair{1224.0, 792.0}},
      {"a5", std::nullopt},
      {"executive", std::nullopt},  // too narrow
      {"quarto", std::nullopt},     // 780 pt: 4 pt short of the margins
      {"tabloidish", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PaperSize> paper = AcceptedPaper(c.name);
    ASSERT_EQ(paper.has_value(), c.size.has_value()) << c.name;
    if (!paper) continue;
    EXPECT_EQ(paper->width, c.size->first) << c.name;
    EXPECT_EQ(paper->height, c.size->second) << c.name;
  }
  const std::vector<std::string> names = AcceptedPaperNames();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"letter", "a4", "legal"}));
  for (const std::string& name : names) {
    const std::optional<PaperSize> paper = AcceptedPaper(name);
    ASSERT_TRUE(paper.has_value()) << name;
    EXPECT_TRUE(GridFits(paper->width, paper->height)) << name;
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }
}

// A paper that is unknown or too small for the grid: a PDF printer prints
// nothing and says why; a raw printer, which has no paper of its own, prints.
TEST_F(PrinterTest, RefusedPaperMakesNoPdfAndNamesThePapersAccepted) {
  std::string all_names;
  for (const std::string& name : AcceptedPaperNames()) {
    all_names += (all_names.empty() ? "" : ", ") + name;
  }
  for (const char* paper : {"tabloidish", "a5", "quarto"}) {
    SCOPED_TRACE(paper);
    for (const std::string& setting :
         {"pdf:" + dir_.string(), std::string("pdf:|cat >/dev/null")}) {
      Printer printer = MakePrinter(setting, paper, clock_);
      EXPECT_EQ(PaperRefusal(printer),
                "paper '" + std::string(paper) + "' not accepted: use " + all_names);
      EXPECT_EQ(BeginJob(printer), Condition::kDeviceUnavailable);
      EXPECT_EQ(PrinterWrite(printer, "X"), Condition::kDeviceUnavailable);
      EXPECT_EQ(EndJob(printer), Condition::kNone);
    }
    const fs::path raw = dir_ / "raw.prn";
    Printer printer = MakePrinter(raw.string(), paper, clock_);
    EXPECT_EQ(PaperRefusal(printer), std::nullopt);
    EXPECT_EQ(PrinterWrite(printer, "X"), Condition::kNone);
    EXPECT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(ReadFile(raw), "X");
    fs::remove(raw);
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(PaperRefusal(PdfPrinter("a4")), std::nullopt);
}

TEST_F(PrinterTest, RefusalCutToFitNamesTheFirstPapersAndAsMuchOfTheValue) {
  struct Case {
    const char* paper;
    std::size_t length;
    const char* text;
  };
  const Case cases[] = {
      {"a5", 40, "paper 'a5' not accepted: use letter, ..."},
      {"a5", 50, "paper 'a5' not accepted: use letter, a4, ..."},
      {"a5", 51, "paper 'a5' not accepted: use letter, a4, legal, ..."},
      {"tabloid-ish-wide", 52, "paper 'tabloid-i...' not accepted: use letter, ..."},
      {"a\x0c"
       "5",
       41, "paper 'a?5' not accepted: use letter, ..."},
      {"a\x0c"
       "5",
       40, "paper 'a?5' not accepted: use ..."},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text =
        PaperRefusal(MakePrinter("pdf:" + dir_.string(), c.paper, clock_), c.length);
    EXPECT_EQ(text, c.text) << c.paper << " in " << c.length;
    if (text) {
      EXPECT_LE(text->size(), c.length) << c.paper;
    }
  }
}

// A sheet with nothing on it costs no page: the pages, the PDF and the
// memory that makes it follow the text, not the paper a stream would feed.
TEST_F(PrinterTest, BlankSheetsMakeNoPages) {
  const std::string form_feeds(200000, '\f');
  std::string line_feeds;
  for (int line = 0; line < 66 * 3; ++line) line_feeds += "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"form feeds before the text", form_feeds + "ONLY", {"ONLY"}},
      {"form feeds between texts", "FIRST" + form_feeds + "SECOND", {"FIRST", "SECOND"}},
      {"sheets of line feeds between", "FIRST" + line_feeds + "SECOND", {"FIRST", "SECOND"}},
      {"form feeds after the text", "ONLY" + form_feeds, {"ONLY"}},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock_.SetTime("12:00:0" + std::to_string(job++));
    Printer printer = PdfPrinter();
    ASSERT_EQ(PrinterWrite(printer, c.bytes), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    const fs::path pdf = dir_ / ("TALLYPAD-2026-12-20-12000" + std::to_string(job - 1) + ".pdf");
    ASSERT_EQ(PdfInfo(pdf, "Pages"), std::to_string(c.pages.size()));
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      EXPECT_EQ(PageText(pdf, static_cast<int>(page) + 1), c.pages[page]) << page;
    }
    EXPECT_LT(fs::file_size(pdf), 10000u);
  }
}

TEST_F(PrinterTest, PdfShowsWhatThePrinterWouldPutOnPaper) {
  std::string control_codes;
  for (int c = 0; c < 32; ++c) {
    if (c != '\r' && c != '\n' && c != '\f') control_codes += static_cast<char>(c);
  }
  control_codes += '\x7f';
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"X" + control_codes + "Y", "XY"},
      {"\x82t\x82 \x9a \xda\xc4\xc4\xbf \xb3 \xcd \xb0", "\xC3\xA9t\xC3\xA9 \xC3\x9C +--+ | = #"},
      {std::string(80, 'a') + "bb", std::string(80, 'a') + "\nbb"},  // the line goes on below
      {"ABCD\rxy", "xyCD"},
      {"A\nB", "A\nB"},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    clock_.SetTime("10:00:0" + std::to_string(job++));
    Printer printer = PdfPrinter();
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, c.bytes), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    const fs::path pdf = dir_ / ("TALLYPAD-2026-12-20-10000" + std::to_string(job - 1) + ".pdf");
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
    EXPECT_EQ(PageText(pdf, 1), c.text);
  }
}

TEST_F(PrinterTest, PdfNeverReplacesAFileOfTheSameName) {
  WriteFile(JobPdf(), "keep");
  for (const char* text : {"FIRST", "SECOND"}) {
    Printer printer = PdfPrinter();
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, text), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
  }
  EXPECT_EQ(ReadFile(JobPdf()), "keep");
  EXPECT_EQ(PageText(JobPdf("-2"), 1), "FIRST");
  EXPECT_EQ(PageText(JobPdf("-3"), 1), "SECOND");
}

TEST_F(PrinterTest, DefaultPdfGoesToTheCurrentDirectoryNamedFromTheJobStart) {
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir_);
  clock_.SetDate("01-02-2027");
  clock_.SetTime("23:59:58");
  Printer printer = MakePrinter("", "", clock_);
  Condition begin = BeginJob(printer);
  clock_.SetTime("00:00:07");
  Condition write = PrinterWrite(printer, "HERE");
  Condition end = EndJob(printer);
  fs::current_path(old_dir);

  EXPECT_EQ(begin, Condition::kNone);
  EXPECT_EQ(write, Condition::kNone);
  EXPECT_EQ(end, Condition::kNone);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(PageText(dir_ / "TALLYPAD-2027-01-02-235958.pdf", 1), "HERE");
}

TEST_F(PrinterTest, PdfJobWithNothingVisibleMakesNoFile) {
  Printer printer = PdfPrinter();
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "\x1b\x0f   \x0c"), Condition::kNone);
  ASSERT_EQ(PrinterEndLine(printer), Condition::kNone);
  ASSERT_EQ(PrinterTab(printer, 40), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrinterTest, WriteOutsideAJobStartsOneThatOnlyEndJobDelivers) {
  Printer printer = PdfPrinter();
  ASSERT_EQ(PrinterWrite(printer, "HELLO"), Condition::kNone);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);  // joins the job the write opened
  ASSERT_EQ(PrinterWrite(printer, " WORLD"), Condition::kNone);
  EXPECT_TRUE(Files().empty());
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(PageText(JobPdf(), 1), "HELLO WORLD");
}

// A PDF that could not be saved is kept for EndJob to try again; a new job
// started instead drops it.
TEST_F(PrinterTest, PdfThatCouldNotBeSavedIsKeptForTheRetryOnly) {
  struct Case {
    const char* name;
    bool new_job;
    const char* page;
  };
  for (const Case& c :
       {Case{"EndJob again saves it", false, "KEPT"}, Case{"a new job drops it", true, "NEW"}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / "out";
    fs::create_directory(folder);
    Printer printer = MakePrinter("pdf:" + folder.string(), "", clock_);
    ASSERT_EQ(BeginJob(printer), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, "KEPT"), Condition::kNone);
    fs::remove(folder);
    EXPECT_EQ(EndJob(printer), Condition::kDeviceUnavailable);
    fs::create_directory(folder);
    if (c.new_job) {
      ASSERT_EQ(BeginJob(printer), Condition::kNone);
      ASSERT_EQ(PrinterWrite(printer, "NEW"), Condition::kNone);
    }
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(PageText(folder / JobPdf().filename(), 1), c.page);
    fs::remove_all(folder);
  }
}

TEST_F(PrinterTest, PdfCommandGetsTheDocumentOnItsInput) {
  const fs::path out = dir_ / "piped.pdf";
  Printer printer = MakePrinter("pdf:|cat > " + Quoted(out), "", clock_);
  ASSERT_EQ(BeginJob(printer), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "PIPED"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(PageText(out, 1), "PIPED");

  Printer failing = MakePrinter("pdf:|exit 3", "", clock_);
  ASSERT_EQ(BeginJob(failing), Condition::kNone);
  ASSERT_EQ(PrinterWrite(failing, "PIPED"), Condition::kNone);
  EXPECT_EQ(EndJob(failing), Condition::kPrinterFault);
}

// A PDF names its job, the program that made it and the moment the job
// began, with the machine's offset from UTC then; a title shows its letters
// and never a control byte.
TEST_F(PrinterTest, PdfInfoNamesTheJobTheProgramAndWhenTheJobBegan) {
  struct Case {
    const char* name;
    std::string title;
    std::optional<std::string> shown;  // nothing: no Title at all
    const char* zone;                  // TZ
    const char* date;
  };
  const Case cases[] = {
      {"untitled", "", std::nullopt, "UTC0", "2026-12-20T09:05:00Z"},
      {"a title", "Weekly sums", "Weekly sums", "UTC0", "2026-12-20T09:05:00Z"},
      {"letters of code page 437, brackets and a frame", "\x90t\x82 (1) \\ \xC9",
       "\u00C9t\u00E9 (1) \\ ?", "IST-5:30", "2026-12-20T09:05:00+05:30"},
      {"control bytes", "a\fb\x1b[2J\x7f", "a?b?[2J?", "<-03>3", "2026-12-20T09:05:00-03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path pdf;
    {
      testing::ScopedEnv env;
      env.Set("TZ", c.zone);
      Printer printer = PdfPrinter();
      ASSERT_EQ(BeginJob(printer, c.title), Condition::kNone);
      ASSERT_EQ(PrinterWrite(printer, "TEXT"), Condition::kNone);
      clock_.Advance(75);  // the dates are the job's start, not its end
      ASSERT_EQ(EndJob(printer), Condition::kNone);
      clock_.Advance(-75);
      pdf = MadeFile(printer);
    }
    tzset();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(testing::PdfInfoField(pdf, "Title"), c.shown);
    EXPECT_EQ(PdfInfo(pdf, "Creator"), "TALLY-PAD 3 v1.0");
    EXPECT_EQ(PdfInfo(pdf, "CreationDate"), c.date);
    EXPECT_EQ(PdfInfo(pdf, "ModDate"), c.date);
    fs::remove(pdf);
  }
}

// The title goes with its job: kept for EndJob to try again, gone once the
// job is over, and none for a job that a write opened.
TEST_F(PrinterTest, TitleLastsAsLongAsItsJob) {
  const fs::path folder = dir_ / "out";
  fs::create_directory(folder);
  Printer printer = MakePrinter("pdf:" + folder.string(), "", clock_);
  ASSERT_EQ(BeginJob(printer, "First"), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "ONE"), Condition::kNone);
  fs::remove(folder);
  EXPECT_EQ(EndJob(printer), Condition::kDeviceUnavailable);
  fs::create_directory(folder);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(testing::PdfInfoField(MadeFile(printer), "Title"), "First");

  clock_.Advance(1);
  ASSERT_EQ(PrinterWrite(printer, "TWO"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_EQ(testing::PdfInfoField(MadeFile(printer), "Title"), std::nullopt);
}

// A job's title reaches lp as the value of -t, one argument whatever it
// holds, for an lp that names none itself; every other command is run as
// written.
TEST_F(PrinterTest, LpIsGivenTheJobsTitleUnlessItNamesOne) {
  testing::FakeLp lp(dir_);
  const fs::path touched = dir_ / "touched";
  // Whatever a faulty quoting ran of it, it could only make the file touched.
  const std::string t = touched.string();
  const std::string hostile = "$HOME \\ It's \"$(touch " + t + ")\" `touch " + t + "` ; touch " + t;
  using Words = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string setting;
    std::string title;
    std::optional<Words> arguments;  // nothing: lp does not run
  };
  const Case cases[] = {
      {"lp alone", "|lp", "Weekly sums", Words{"-t", "Weekly sums"}},
      {"lp by its path, with options", "| " + lp.Program().string() + "  -d office -o media=a4",
       "Weekly sums", Words{"-t", "Weekly sums", "-d", "office", "-o", "media=a4"}},
      {"a PDF to lp", "pdf:|lp -d office", "Weekly sums",
       Words{"-t", "Weekly sums", "-d", "office"}},
      {"a title made of shell syntax", "|lp", hostile, Words{"-t", hostile}},
      {"control bytes and code page 437", "|lp", "\x82t\x82\x07\n", Words{"-t", "\u00E9t\u00E9??"}},
      {"an untitled job", "|lp -d office", "", Words{"-d", "office"}},
      {"lp with a title of its own", "|lp -t Mine", "Weekly sums", Words{"-t", "Mine"}},
      {"a title in a run of letters", "|lp -stMine", "Weekly sums", Words{"-stMine"}},
      {"shell syntax in the command", "|lp -d office && true", "Weekly sums",
       Words{"-d", "office"}},
      {"quotes in the command", "|lp -d 'office'", "Weekly sums", Words{"-d", "office"}},
      {"lp run by another program", "|sh " + lp.Program().string(), "Weekly sums", Words{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lp.Forget();
    fs::remove(touched);
    Printer printer = MakePrinter(c.setting, "", clock_);
    ASSERT_EQ(BeginJob(printer, c.title), Condition::kNone);
    ASSERT_EQ(PrinterWrite(printer, "TEXT"), Condition::kNone);
    EXPECT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(lp.Arguments(), c.arguments);
    EXPECT_FALSE(fs::exists(touched)) << "the title ran as a command";
  }
}

// Any print command finds its job's title in the environment; a job without
// one leaves the variable unset, whatever the program itself was given.
TEST_F(PrinterTest, CommandFindsItsJobsTitleInTheEnvironment) {
  testing::ScopedEnv env;
  env.Set(kJobTitleVariable, "an old title");
  const fs::path out = dir_ / "title";
  struct Case {
    std::string title;
    std::string seen;
  };
  const Case cases[] = {{"Weekly sums", "[Weekly sums]"}, {"Bell\x07", "[Bell?]"}, {"", "[unset]"}};
  for (const auto& [title, seen] : cases) {
    SCOPED_TRACE(title);
    Printer printer = MakePrinter(std::string("|cat >/dev/null; printf '[%s]' \"${") +
                                      kJobTitleVariable + "-unset}\" > " + Quoted(out),
                                  "", clock_);
    ASSERT_EQ(BeginJob(printer, title), Condition::kNone);
    ASSERT_EQ(EndJob(printer), Condition::kNone);
    EXPECT_EQ(ReadFile(out), seen);
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// A line label stands left of its own line; a set of heads stands over the
// sheet it was given on and later ones until the next set; neither moves the
// grid's text.
TEST_F(PrinterTest, MarginLabelsStandBesideTheirLineAndHeadsOverLaterSheets) {
  Printer printer = PdfPrinter();
  ASSERT_EQ(PrinterWrite(printer, "\r\n\r\n"), Condition::kNone);
  ASSERT_EQ(PrinterLineLabel(printer, "7"), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "         LINE3\r\n"), Condition::kNone);
  ASSERT_EQ(PrinterColumnHead(printer, 12.0, "A"), Condition::kNone);
  ASSERT_EQ(PrinterColumnHead(printer, 30.5, "Q"), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "\fSECOND\f"), Condition::kNone);
  ASSERT_EQ(PrinterColumnHead(printer, 12.0, "B"), Condition::kNone);
  ASSERT_EQ(PrinterWrite(printer, "THIRD"), Condition::kNone);
  ASSERT_EQ(EndJob(printer), Condition::kNone);
  const fs::path pdf = JobPdf();
  ASSERT_EQ(PdfInfo(pdf, "Pages"), "3");
  const double left = (612 - 528) / 2.0;
  const double top = (792 - 726) / 2.0;
  const std::map<std::string, Box> first = WordBoxes(pdf, 1);
  ASSERT_TRUE(first.contains("7") && first.contains("LINE3") && first.contains("A"));
  const Box seven = first.at("7");
  const Box line = first.at("LINE3");
  EXPECT_LT(seven.x_max, left);
  EXPECT_GT(seven.y_max, line.y_min);  // on the same line
  EXPECT_LT(seven.y_min, line.y_max);
  EXPECT_DOUBLE_EQ(line.x_min, left + 9 * 6.6);  // where it is without labels
  const Box a = first.at("A");
  EXPECT_NEAR((a.x_min + a.x_max) / 2, left + 11.5 * 6.6, 0.01);
  EXPECT_LT(a.y_max, top);
  EXPECT_TRUE(first.contains("Q"));
  const std::map<std::string, Box> second = WordBoxes(pdf, 2);
  EXPECT_TRUE(second.contains("A") && second.contains("Q") && !second.contains("7"));
  const std::map<std::string, Box> third = WordBoxes(pdf, 3);
  EXPECT_TRUE(third.contains("B") && !third.contains("A") && !third.contains("Q"));
}

TEST_F(PrinterTest, RawPrinterHasNoMarginForLabels) {
  const fs::path out = dir_ / "printer.prn";
  Printer printer = MakePrinter(out.string(), "", clock_);
  EXPECT_EQ(PrinterLineLabel(printer, "1"), Condition::kDeviceUnavailable);
  EXPECT_EQ(PrinterColumnHead(printer, 3, "A"), Condition::kDeviceUnavailable);
  EXPECT_EQ(EndJob(printer), Condition::kNone);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tally
