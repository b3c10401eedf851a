#include "console/clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace tally {
namespace {

std::tm LocalNow(double* fraction = nullptr) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  if (fraction) *fraction = static_cast<double>(ts.tv_nsec) / 1e9;
  return tm;
}

std::string TwoDigits(int a, int b, int c, char sep, bool four_digit_last) {
  char buf[16];
  if (four_digit_last) {
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%04d", a, sep, b, sep, c);
  } else {
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a, sep, b, sep, c);
  }
  return buf;
}

}  // namespace

std::string SystemClock::DateText() {
  std::tm tm = LocalNow();
  return TwoDigits(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, '-', true);
}

std::string SystemClock::TimeText() {
  std::tm tm = LocalNow();
  return TwoDigits(tm.tm_hour, tm.tm_min, tm.tm_sec, ':', false);
}

double SystemClock::SecondsSinceMidnight() {
  double fraction = 0;
  std::tm tm = LocalNow(&fraction);
  double seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + fraction;
  return std::floor(seconds * 100) / 100;
}

void SystemClock::Sleep(int seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void FakeClock::SetTime(const std::string& hh_mm_ss) {
  int h = 0, m = 0, s = 0;
  std::sscanf(hh_mm_ss.c_str(), "%d:%d:%d", &h, &m, &s);
  seconds_ = h * 3600 + m * 60 + s;
}

void FakeClock::Advance(double seconds) { seconds_ = std::fmod(seconds_ + seconds, 86400.0); }

std::string FakeClock::TimeText() {
  int whole = static_cast<int>(seconds_);
  return TwoDigits(whole / 3600, whole / 60 % 60, whole % 60, ':', false);
}

void FakeClock::Sleep(int seconds) {
  slept_ += seconds;
  Advance(seconds);
}

}  // namespace tally
