// The system date and time in the text forms the screens show.
#pragma once

#include <string>
#include <utility>

namespace tally {

// The date and the time of one moment, so that a display never pairs the
// date before midnight with the time after it.
struct ClockReading {
  std::string date_text;  // mm-dd-yyyy
  std::string time_text;  // hh:mm:ss, 24-hour
  double seconds = 0;     // since midnight, with hundredths
};

class Clock {
 public:
  virtual ~Clock() = default;
  // One reading of the date and the time. A clock made of the three readings
  // below may keep this default; the system clock reads once.
  virtual ClockReading Read() { return {DateText(), TimeText(), SecondsSinceMidnight()}; }
  virtual std::string DateText() = 0;         // mm-dd-yyyy
  virtual std::string TimeText() = 0;         // hh:mm:ss, 24-hour
  virtual double SecondsSinceMidnight() = 0;  // with hundredths
  virtual void Sleep(int seconds) = 0;
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  ClockReading Read() override;
  std::string DateText() override;
  std::string TimeText() override;
  double SecondsSinceMidnight() override;
  void Sleep(int seconds) override;
};

// A clock that moves only when told to, or by the pauses it is asked for.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::string date = "12-20-2026", double seconds = 9 * 3600 + 5 * 60)
      : date_(std::move(date)), seconds_(seconds) {}
  void SetDate(std::string date) { date_ = std::move(date); }
  // "hh:mm:ss".
  void SetTime(const std::string& hh_mm_ss);
  void Advance(double seconds);
  int slept_seconds() const { return slept_; }

  ClockReading Read() override { return {date_, TimeText(), seconds_}; }
  std::string DateText() override { return date_; }
  std::string TimeText() override;
  double SecondsSinceMidnight() override { return seconds_; }
  void Sleep(int seconds) override;

 private:
  std::string date_;
  double seconds_;
  int slept_ = 0;
};

}  // namespace tally
