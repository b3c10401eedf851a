/*
 * Reads the machine's local time and turns it into date and time text, and moves the simulated
 * clock that stands still between calls. Both clocks build their time text with the same
 * zero-filling helper. The real clock's single-value readings each take a whole new reading and
 * keep one part of it, so two in a row can straddle midnight, while one Read cannot.
 */
#include "console/clock.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>
#include <thread>

namespace tally {
namespace {

struct LocalTime {
  std::tm tm{};
  double fraction = 0;  // of the second
};

LocalTime LocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalTime now;
  localtime_r(&ts.tv_sec, &now.tm);
  now.fraction = static_cast<double>(ts.tv_nsec) / 1e9;
  return now;
}

// Two digits, zero-filled; a, b and c joined by sep, the last with `last_width` digits.
std::string Joined(int a, int b, int c, char sep, int last_width) {
  char buf[16];
  char* p = buf;
  auto put = [&](int value, int width) {
    char digits[12] = {};
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    // Adds only the missing zeros, so 5 at width 2 gives 05, and a value with more digits than the
    // width is written whole.
    for (auto n = end - digits; n < width; ++n) *p++ = '0';
    for (char* d = digits; d < end; ++d) *p++ = *d;
  };
  put(a, 2);
  *p++ = sep;
  put(b, 2);
  *p++ = sep;
  put(c, last_width);
  return std::string(buf, p);
}

std::string DateOf(const std::tm& tm) {
  return Joined(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, '-', 4);
}

std::string TimeOf(int hours, int minutes, int seconds) {
  return Joined(hours, minutes, seconds, ':', 2);
}

}  // namespace

ClockReading SystemClock::Read() {
  LocalTime now = LocalNow();
  const std::tm& tm = now.tm;
  double seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + now.fraction;
  // Rounded down, so 23:59:59.999 gives 86399.99 and not 86400.
  return {DateOf(tm), TimeOf(tm.tm_hour, tm.tm_min, tm.tm_sec), std::floor(seconds * 100) / 100};
}

std::string SystemClock::DateText() { return Read().date_text; }

std::string SystemClock::TimeText() { return Read().time_text; }

double SystemClock::SecondsSinceMidnight() { return Read().seconds; }

void SystemClock::Sleep(int seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void FakeClock::SetTime(const std::string& hh_mm_ss) {
  int parts[3] = {0, 0, 0};
  std::string_view text = hh_mm_ss;
  for (int& part : parts) {
    // A part that does not parse keeps its 0, so "9:05" gives 9, 5 and 0, or 32700 seconds.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  }
  seconds_ = parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Wraps at midnight without moving the date: 86399 plus 2 gives 1.
void FakeClock::Advance(double seconds) { seconds_ = std::fmod(seconds_ + seconds, 86400.0); }

std::string FakeClock::TimeText() {
  int whole = static_cast<int>(seconds_);
  return TimeOf(whole / 3600, whole / 60 % 60, whole % 60);
}

void FakeClock::Sleep(int seconds) {
  slept_ += seconds;
  Advance(seconds);
}

}  // namespace tally
