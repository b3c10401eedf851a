#include "console/terminal/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
#include <vector>

#include "console/terminal/curses_keys.hpp"
#include "console/terminal/restore.hpp"
#include "console/terminal/terminal_type.hpp"
#include "console/text/cp437.hpp"

// Last, and without its function-like macros: clear(), erase() and friends
// would otherwise rewrite member calls in the standard headers and in ours.
// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
// clang-format on

namespace tally {
namespace {

using std::chrono::milliseconds;

// A Present closer than this to the last flush is skipped unless forced.
constexpr milliseconds kPresentGap{30};
// A wait for the rest of nothing: a backend given back draws and reads no more.
constexpr int kGivenBackWaitMs = 1000;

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

SCREEN* g_screen = nullptr;
FILE* g_tty_file = nullptr;  // /dev/tty when stdin or stdout is redirected
int g_in_fd = -1;

KeyTime Now() {
  return std::chrono::duration_cast<KeyTime>(std::chrono::steady_clock::now().time_since_epoch());
}

void AppendReset(std::string& reset, const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) reset += value;
}

std::string EmergencyReset() {
  std::string reset = "\x18";  // CAN ends any sequence cut off mid-way
  for (const char* capability : {"sgr0", "rmacs", "op", "cnorm", "rmkx", "rmcup"}) {
    AppendReset(reset, capability);
  }
  return reset;
}

// The user's character type decides how CP437 is drawn: its own glyphs in
// UTF-8, otherwise the terminal's line drawing and the nearest ASCII, which
// any terminal shows. A non-UTF-8 terminal is not sent UTF-8.
bool SelectLocale() {
  std::setlocale(LC_CTYPE, "");
  return IsUtf8Codeset(nl_langinfo(CODESET));
}

// The VT100 letter of each line piece, as curses' alternate character set
// knows it; a terminal without line drawing gets curses' ASCII stand-ins.
constexpr std::array<char, 12> kAcsLetter{
    ' ',  // kNone
    'x',  // kVertical
    'q',  // kHorizontal
    'l',  // kTopLeft
    'k',  // kTopRight
    'm',  // kBottomLeft
    'j',  // kBottomRight
    't',  // kLeftTee
    'u',  // kRightTee
    'v',  // kBottomTee
    'w',  // kTopTee
    'n',  // kCross
};

static_assert(kAcsLetter.size() == static_cast<std::size_t>(LinePiece::kCross) + 1);

chtype NarrowCharacter(const NarrowGlyph& glyph) {
  if (glyph.line == LinePiece::kNone) return static_cast<unsigned char>(glyph.ascii);
  return NCURSES_ACS(kAcsLetter[static_cast<std::size_t>(glyph.line)]);
}

// Raw mode, but with the tty driver's signal keys: Ctrl+C ends the program
// and Ctrl+Z suspends it, as in any terminal program, even while the screen
// is too small to take keys.
void KeepSignalKeys() {
  termios modes{};
  if (tcgetattr(g_in_fd, &modes) != 0) return;
  modes.c_lflag |= ISIG;
  tcsetattr(g_in_fd, TCSANOW, &modes);
  def_prog_mode();
}

bool TerminalTooSmall() { return LINES < kRows || COLS < kCols; }

// The words wrapped to the width, a word wider than it cut.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    std::string word(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > limit) {
      lines.push_back(line.substr(0, limit));
      line.erase(0, limit);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool IsTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

TerminalBackend::TerminalBackend(int esc_delay_ms) : esc_delay_ms_(esc_delay_ms) {
  if (g_screen != nullptr) throw std::logic_error("the terminal backend is already running");
  utf8_ = SelectLocale();

  FILE* in = stdin;
  FILE* out = stdout;
  if (!IsTerminal()) {
    g_tty_file = std::fopen("/dev/tty", "r+");
    if (g_tty_file == nullptr) throw std::runtime_error("no terminal to run on");
    in = out = g_tty_file;
  }
  auto close_tty = [] {
    if (g_tty_file != nullptr) std::fclose(g_tty_file);
    g_tty_file = nullptr;
  };
  g_in_fd = fileno(in);
  try {
    CheckTerminalType(fileno(out));
  } catch (...) {
    close_tty();
    throw;
  }
  PrepareRestore(g_in_fd, fileno(out));

  // Before curses starts, so that it leaves these signals to us.
  InstallSignalHandlers();
  g_screen = newterm(nullptr, out, in);
  if (g_screen == nullptr) {
    RestoreSignalHandlers();
    close_tty();
    throw std::runtime_error(std::string("cannot use the terminal type ") + std::getenv("TERM"));
  }
  ChainResizeHandler();
  // The decoder alone waits for the rest of a sequence after an Esc, so that
  // there is one delay and it is ours; curses decodes only what came whole.
  set_escdelay(0);
  raw();  // Ctrl+S and Ctrl+Q arrive as keys, not as flow control
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Without this curses may cut an update short when a key is waiting, and an
  // unchanged model would never send the rest.
  typeahead(-1);
  if (has_colors()) start_color();
  KeepSignalKeys();
  SetEmergencyReset(EmergencyReset());
  MarkTerminalTaken();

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

void TerminalBackend::GiveBack() { RestoreTerminal(); }

void TerminalBackend::WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) {
  const bool forever = wait_ms < 0;
  const auto deadline = SteadyClock::now() + milliseconds(forever ? 0 : wait_ms);
  for (;;) {
    DrainWake();
    HandleSignals();
    if (!TerminalTaken()) {  // given back for good: nothing more to read
      poll(nullptr, 0, forever ? kGivenBackWaitMs : std::max(0, wait_ms));
      return;
    }
    // Also shows a return from a stop.
    Flush(screen);
    if (ReadKeys(keys)) return;
    // Curses learns of a resize only in the read: show the new size now, not
    // at the next key or clock minute. A resize is no key, so the wait goes on.
    Flush(screen);
    int timeout = kWaitForever;
    if (!forever) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now()).count();
      if (left <= 0) return;
      timeout = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
    }
    WaitForInput(timeout, true);
  }
}

void TerminalBackend::Present(const Screen& screen, bool force) {
  DrainWake();
  HandleSignals();
  if (!force && SteadyClock::now() - last_flush_ < kPresentGap) return;
  Flush(screen);
}

bool TerminalBackend::WaitForInput(int timeout_ms, bool wake_on_signal) {
  pollfd fds[2] = {{g_in_fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  const nfds_t count = wake_on_signal && WakeFd() >= 0 ? 2 : 1;
  int ready = poll(fds, count, timeout_ms);
  if (ready < 0) return false;  // a signal: the caller looks at the flags
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // A hung-up terminal: every read would fail at once.
    throw EndSignal{SIGHUP};
  }
  return (fds[0].revents & POLLIN) != 0;
}

void TerminalBackend::ReadReady(std::deque<char>& got) {
  wtimeout(stdscr, 0);
  for (;;) {
    int ch = wgetch(stdscr);
    if (ch == ERR) return;
    if (ch == KEY_RESIZE) {
      RedrawAll();
    } else if (ch >= KEY_MIN) {
      decoder_.FeedKey(CursesKeyToDos(ch), Now(), got);
    } else {
      // Bytes as the terminal sent them; the decoder reads UTF-8 itself.
      char byte = static_cast<char>(ch);
      decoder_.Feed(std::string_view(&byte, 1), Now(), got);
    }
  }
}

bool TerminalBackend::ReadKeys(std::deque<char>& keys) {
  std::deque<char> got;
  ReadReady(got);
  // The rest of a sequence begun may still be on its way.
  while (decoder_.Pending()) {
    if (!WaitForInput(esc_delay_ms_, false)) {
      decoder_.Expire(Now(), got);
      break;
    }
    ReadReady(got);
  }
  // Keys typed while the screen cannot be seen are not trusted.
  if (TerminalTooSmall() || got.empty()) return false;
  keys.insert(keys.end(), got.begin(), got.end());
  return true;
}

void TerminalBackend::Flush(const Screen& screen) {
  if (!TerminalTaken()) return;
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
      // At the bottom-right cell the writes report that the cursor cannot
      // move on; the cell is stored all the same, and written without scrolling.
      if (utf8_) {
        wchar_t wide[2] = {static_cast<wchar_t>(Cp437ToCodePoint(cell.ch)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, wide, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, col, &glyph);
      } else {
        const NarrowGlyph glyph = Cp437ToNarrow(cell.ch);
        if (glyph.inverse) attrs ^= A_REVERSE;
        mvwaddch(stdscr, row, col, NarrowCharacter(glyph) | attrs | COLOR_PAIR(pair));
      }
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
    // Normal visibility first: on some types (screen, tmux) "very visible"
    // changes only the shape and leaves a hidden cursor hidden.
    if (mode == 2) curs_set(1);
    if (mode != 1) curs_set(mode);
    cursor_mode_ = mode;
  }
  int row = std::clamp(screen.row, 1, kRows);
  int col = std::clamp(screen.col, 1, kCols);
  wmove(stdscr, row - 1, col - 1);
}

void TerminalBackend::ShowEnlargeNotice() {
  werase(stdscr);
  // The size first, so that it shows in the smallest window too.
  const std::string text = "The terminal is " + std::to_string(COLS) + " x " +
                           std::to_string(LINES) + "; please enlarge it to " +
                           std::to_string(kCols) + " x " + std::to_string(kRows) +
                           ". Ctrl+C quits.";
  const std::vector<std::string> lines = WrapWords(text, COLS);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  }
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

void TerminalBackend::HandleSignals() {
  if (int sig = PendingEndingSignal()) throw EndSignal{sig};
  if (TakeStopRequest()) SuspendForStop();
  if (TakeContinued()) {
    // Whoever had the terminal while we were stopped may have changed its modes.
    if (TerminalTaken()) reset_prog_mode();
    RedrawAll();
  }
}

void TerminalBackend::SuspendForStop() {
  bool had_terminal = LendTerminal();
  StopForSignal();
  if (had_terminal) MarkTerminalTaken();  // the next refresh takes the terminal back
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
