#include "console/terminal/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "console/keys.hpp"

// Last, and without its function-like macros: clear(), erase() and friends
// would otherwise rewrite member calls in the standard headers and in ours.
// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
// clang-format on

namespace tally {
namespace {

using std::chrono::milliseconds;

// How long a wait for keys may sleep before it looks at resize and stop flags.
constexpr int kWakeMs = 100;
// A Present closer than this to the last flush is skipped unless forced.
constexpr milliseconds kPresentGap{30};
constexpr int kEscDelayMs = 25;
constexpr unsigned char kScanShiftTab = 15;
constexpr const char* kEnlargeNotice = "Please enlarge the terminal to 80 x 25";

// DOS colour number (0-7) to curses colour; 8-15 are the bright versions.
constexpr std::array<short, 8> kCursesColour{
    COLOR_BLACK,    // 0 black
    COLOR_BLUE,     // 1 blue
    COLOR_GREEN,    // 2 green
    COLOR_CYAN,     // 3 cyan
    COLOR_RED,      // 4 red
    COLOR_MAGENTA,  // 5 magenta
    COLOR_YELLOW,   // 6 brown
    COLOR_WHITE,    // 7 light grey
};

struct CursesKey {
  int code;
  std::string_view dos;
};

constexpr std::string_view Ext(const char (&two)[3]) { return std::string_view(two, 2); }

// Keys curses decodes from the terminfo entry. Everything else it reports, the
// shifted and ctrl function keys included, is dropped.
const std::array<CursesKey, 29> kCursesKeys{{
    {KEY_UP, Ext("\0H")},
    {KEY_DOWN, Ext("\0P")},
    {KEY_LEFT, Ext("\0K")},
    {KEY_RIGHT, Ext("\0M")},
    {KEY_HOME, Ext("\0G")},
    {KEY_END, Ext("\0O")},
    {KEY_PPAGE, Ext("\0I")},
    {KEY_NPAGE, Ext("\0Q")},
    {KEY_IC, Ext("\0R")},
    {KEY_DC, Ext("\0S")},
    {KEY_A1, Ext("\0G")},  // keypad corners: Home, PgUp, End, PgDn
    {KEY_A3, Ext("\0I")},
    {KEY_C1, Ext("\0O")},
    {KEY_C3, Ext("\0Q")},
    {KEY_FIND, Ext("\0G")},  // VT220 Find and Select sit where Home and End are
    {KEY_SELECT, Ext("\0O")},
    {KEY_BACKSPACE, "\b"},
    {KEY_ENTER, "\r"},
    {KEY_F(1), Ext("\0;")},
    {KEY_F(2), Ext("\0<")},
    {KEY_F(3), Ext("\0=")},
    {KEY_F(4), Ext("\0>")},
    {KEY_F(5), Ext("\0?")},
    {KEY_F(6), Ext("\0@")},
    {KEY_F(7), Ext("\0A")},
    {KEY_F(8), Ext("\0B")},
    {KEY_F(9), Ext("\0C")},
    {KEY_F(10), Ext("\0D")},
    // Desktop terminals keep F10 for their own menu bar, so F12 gives F10 too.
    {KEY_F(12), Ext("\0D")},
}};

std::string_view CursesKeyToDos(int code) {
  if (code == KEY_BTAB) {
    static const std::string shift_tab = ExtendedKey(kScanShiftTab);
    return shift_tab;
  }
  for (const CursesKey& key : kCursesKeys) {
    if (key.code == code) return key.dos;
  }
  return {};
}

// What the signal handlers may touch: set up before curses starts, read-only
// while it runs. The flag says whether curses holds the terminal right now;
// whoever clears it first does the restoring.
std::atomic<bool> g_taken{false};
static_assert(std::atomic<bool>::is_always_lock_free);
SCREEN* g_screen = nullptr;
FILE* g_tty_file = nullptr;  // /dev/tty when stdin or stdout is redirected
int g_in_fd = -1;
int g_out_fd = -1;
termios g_saved_modes{};
bool g_have_saved_modes = false;
// Undoes our terminal set-up without curses: cancel a half-sent sequence, then
// the terminfo strings for plain attributes, colours, cursor, keypad and screen.
char g_reset[512];
std::size_t g_reset_length = 0;

volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;

// A crash gives the terminal back too, then dies as it would have.
constexpr std::array<int, 9> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                            SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 2> kNotedSignals{SIGTSTP, SIGCONT};
struct SavedAction {
  int signal;
  struct sigaction action;
  bool replaced;
};
std::array<SavedAction, kEndingSignals.size() + kNotedSignals.size()> g_saved_actions{};

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Only async-signal-safe calls: write and tcsetattr.
void EmergencyRestore() {
  if (!g_taken.exchange(false)) return;
  WriteAll(g_out_fd, g_reset, g_reset_length);
  if (g_have_saved_modes) tcsetattr(g_out_fd, TCSANOW, &g_saved_modes);
}

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

extern "C" void OnEndingSignal(int sig) {
  int saved_errno = errno;
  EmergencyRestore();
  // Die of the same signal, so the parent sees the real cause: it stays
  // blocked until this handler returns, then takes its default action.
  SetDisposition(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

// Stopping and continuing need curses calls, so the handlers only take note;
// the key wait, which wakes at least every kWakeMs, acts on them.
extern "C" void OnNotedSignal(int sig) {
  if (sig == SIGTSTP) g_stop_requested = 1;
  if (sig == SIGCONT) g_continued = 1;
}

// Leaves alone a signal the parent set to be ignored (nohup, for one).
void InstallSignalHandlers() {
  std::size_t slot = 0;
  auto install = [&](int sig, void (*handler)(int)) {
    SavedAction& saved = g_saved_actions[slot++];
    saved.signal = sig;
    saved.replaced = false;
    if (sigaction(sig, nullptr, &saved.action) != 0) return;
    if (saved.action.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int blocked : kEndingSignals) sigaddset(&action.sa_mask, blocked);
    saved.replaced = sigaction(sig, &action, nullptr) == 0;
  };
  for (int sig : kEndingSignals) install(sig, OnEndingSignal);
  for (int sig : kNotedSignals) install(sig, OnNotedSignal);
}

void RestoreSignalHandlers() {
  for (SavedAction& saved : g_saved_actions) {
    if (saved.replaced) sigaction(saved.signal, &saved.action, nullptr);
    saved.replaced = false;
  }
}

void AppendReset(std::string& reset, const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) reset += value;
}

void BuildEmergencyReset() {
  std::string reset = "\x18";  // CAN ends any sequence cut off mid-way
  for (const char* capability : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    AppendReset(reset, capability);
  }
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
}

// Box drawing needs a UTF-8 character type; a bare "C" locale, common in
// containers, would turn every frame into question marks.
void SelectUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  auto is_utf8 = [] {
    std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
  };
  if (is_utf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && is_utf8()) return;
  }
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool TerminalTooSmall() { return LINES < kRows || COLS < kCols; }

// A hung-up terminal makes every read fail at once; without this check the
// key wait would spin.
bool InputLost() {
  pollfd fd{g_in_fd, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

[[noreturn]] void EndForLostInput() {
  RestoreTerminal();
  SetDisposition(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  std::exit(EXIT_FAILURE);
}

}  // namespace

bool IsTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void RestoreTerminal() {
  if (g_taken.exchange(false)) endwin();
}

TerminalBackend::TerminalBackend() {
  if (g_screen != nullptr) throw std::logic_error("the terminal backend is already running");
  SelectUtf8Locale();

  FILE* in = stdin;
  FILE* out = stdout;
  if (!IsTerminal()) {
    g_tty_file = std::fopen("/dev/tty", "r+");
    if (g_tty_file == nullptr) throw std::runtime_error("no terminal to run on");
    in = out = g_tty_file;
  }
  g_in_fd = fileno(in);
  g_out_fd = fileno(out);
  g_have_saved_modes = tcgetattr(g_out_fd, &g_saved_modes) == 0;

  // Before curses starts, so that it leaves these signals to us.
  InstallSignalHandlers();
  g_screen = newterm(nullptr, out, in);
  if (g_screen == nullptr) {
    RestoreSignalHandlers();
    if (g_tty_file != nullptr) std::fclose(g_tty_file);
    g_tty_file = nullptr;
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type ") +
                             (term != nullptr ? term : "(TERM not set)"));
  }
  // The curses default of a second makes Esc feel broken. ESCDELAY, when
  // set, is read by curses itself.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
  raw();  // Ctrl+C, Ctrl+Z and Ctrl+S arrive as keys, not as signals
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Without this curses may cut an update short when a key is waiting, and an
  // unchanged model would never send the rest.
  typeahead(-1);
  if (has_colors()) start_color();
  BuildEmergencyReset();
  g_taken = true;

  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit([] { RestoreTerminal(); });
    at_exit_registered = true;
  }
  int blank_pair = ColourPair(kLightGrey, kBlack);
  if (blank_pair > 0) wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(blank_pair)) | ' ');
  RedrawAll();
}

TerminalBackend::~TerminalBackend() {
  RestoreTerminal();
  RestoreSignalHandlers();
  delscreen(g_screen);
  g_screen = nullptr;
  if (g_tty_file != nullptr) std::fclose(g_tty_file);
  g_tty_file = nullptr;
}

void TerminalBackend::WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) {
  const bool forever = wait_ms < 0;
  const auto deadline = SteadyClock::now() + milliseconds(forever ? 0 : wait_ms);
  for (bool first = true;; first = false) {
    HandleSignalFlags();
    if (!g_taken) {  // given back for good: nothing more to read
      poll(nullptr, 0, forever ? kWakeMs : std::max(0, wait_ms));
      return;
    }
    // Also shows a resize or a return from a stop seen by the last read.
    Flush(screen);
    int slice = kWakeMs;
    if (!forever) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now()).count();
      slice = static_cast<int>(std::clamp<long long>(left, 0, kWakeMs));
      if (slice == 0 && !first) return;
    }
    if (ReadKeys(slice, keys)) return;
  }
}

void TerminalBackend::Present(const Screen& screen, bool force) {
  HandleSignalFlags();
  if (!force && SteadyClock::now() - last_flush_ < kPresentGap) return;
  Flush(screen);
}

bool TerminalBackend::ReadKeys(int timeout_ms, std::deque<char>& keys) {
  wtimeout(stdscr, timeout_ms);
  wint_t ch = 0;
  int result = wget_wch(stdscr, &ch);
  if (result == ERR) {
    if (InputLost()) EndForLostInput();
    return false;
  }
  // Everything already typed, so one call takes a whole burst of keys and an
  // escape sequence arrives whole (curses waited the Esc delay for it).
  std::deque<char> got;
  std::string bytes;
  wtimeout(stdscr, 0);
  do {
    if (result == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        RedrawAll();
      } else {
        decoder_.FeedKey(CursesKeyToDos(static_cast<int>(ch)), got);
      }
    } else {
      bytes.clear();
      AppendUtf8(static_cast<char32_t>(ch), bytes);
      decoder_.Feed(bytes, got);
    }
    result = wget_wch(stdscr, &ch);
  } while (result != ERR);
  if (decoder_.Pending()) decoder_.Expire(got);
  // Keys typed while the screen cannot be seen are not trusted.
  if (TerminalTooSmall() || got.empty()) return false;
  keys.insert(keys.end(), got.begin(), got.end());
  return true;
}

void TerminalBackend::Flush(const Screen& screen) {
  if (!g_taken) return;
  last_flush_ = SteadyClock::now();
  if (TerminalTooSmall()) {
    if (!notice_shown_) ShowEnlargeNotice();
    return;
  }
  if (notice_shown_) RedrawAll();
  if (shown_valid_ && screen.version == shown_version_) return;
  DrawCells(screen);
  PlaceCursor(screen);
  shown_version_ = screen.version;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::DrawCells(const Screen& screen) {
  const bool colour = has_colors();
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      auto index = static_cast<std::size_t>(row * kCols + col);
      const Cell& cell = screen.cells[index];
      if (shown_valid_ && shown_[index] == cell) continue;
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colour) {
        pair = static_cast<short>(ColourPair(cell.fg, cell.bg));
        if (cell.fg >= 8 && COLORS < 16) attrs |= A_BOLD;
      } else {
        // Light backgrounds (cyan windows, the grey desktop) in reverse video.
        int bg = cell.bg & 7;
        if (bg == 2 || bg == 3 || bg == 6 || bg == 7) attrs |= A_REVERSE;
        if (cell.fg >= 8) attrs |= A_BOLD;
      }
      wchar_t wide[2] = {static_cast<wchar_t>(Cp437ToCodePoint(cell.ch)), L'\0'};
      cchar_t glyph;
      setcchar(&glyph, wide, attrs, pair, nullptr);
      // At the bottom-right cell this reports that the cursor cannot move on;
      // the cell is stored all the same, and curses writes it without scrolling.
      mvwadd_wch(stdscr, row, col, &glyph);
      shown_[index] = cell;
    }
  }
  shown_valid_ = true;
}

void TerminalBackend::PlaceCursor(const Screen& screen) {
  // A shape of at least half the cell is a block; curses knows only
  // invisible (0), normal (1, an underline) and very visible (2, a block).
  int mode = 0;
  if (screen.cursor_visible) mode = screen.cursor_end - screen.cursor_start >= 4 ? 2 : 1;
  if (mode != cursor_mode_) {
    if (curs_set(mode) == ERR && mode == 2) curs_set(1);
    cursor_mode_ = mode;
  }
  int row = std::clamp(screen.row, 1, kRows);
  int col = std::clamp(screen.col, 1, kCols);
  wmove(stdscr, row - 1, col - 1);
}

void TerminalBackend::ShowEnlargeNotice() {
  werase(stdscr);
  std::string text = std::string(kEnlargeNotice) + " (now " + std::to_string(COLS) + " x " +
                     std::to_string(LINES) + ")";
  mvwaddnstr(stdscr, 0, 0, text.c_str(), COLS);
  if (curs_set(0) != ERR) cursor_mode_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
  notice_shown_ = true;
  shown_valid_ = false;
}

void TerminalBackend::RedrawAll() {
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid_ = false;
  notice_shown_ = false;
}

void TerminalBackend::HandleSignalFlags() {
  if (g_stop_requested) {
    g_stop_requested = 0;
    SuspendForStop();
  }
  if (g_continued) {
    g_continued = 0;
    // Whoever had the terminal while we were stopped may have changed its modes.
    if (g_taken) reset_prog_mode();
    RedrawAll();
  }
}

void TerminalBackend::SuspendForStop() {
  bool had_terminal = g_taken.exchange(false);
  if (had_terminal) endwin();
  SetDisposition(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until continued
  struct sigaction action {};
  action.sa_handler = OnNotedSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  if (had_terminal) g_taken = true;  // the next refresh takes the terminal back
  RedrawAll();
}

int TerminalBackend::ColourPair(int fg, int bg) {
  if (!has_colors() || COLOR_PAIRS < 2) return 0;
  short curses_fg = kCursesColour[static_cast<std::size_t>(fg & 7)];
  if (fg >= 8 && COLORS >= 16) curses_fg = static_cast<short>(curses_fg + 8);
  short curses_bg = kCursesColour[static_cast<std::size_t>(bg & 7)];
  auto key = std::make_pair(int{curses_fg}, int{curses_bg});
  if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  if (next_pair_ >= COLOR_PAIRS || next_pair_ > std::numeric_limits<short>::max()) {
    // Out of pairs (only on terminals with very few): keep the background right.
    for (const auto& [colours, pair] : pairs_) {
      if (colours.second == curses_bg) return pair;
    }
    return 1;
  }
  int pair = next_pair_++;
  init_pair(static_cast<short>(pair), curses_fg, curses_bg);
  pairs_.emplace(key, pair);
  return pair;
}

}  // namespace tally
