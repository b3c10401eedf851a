// The system date and time in the text forms the screens show.
#pragma once

#include <string>

namespace tally {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() = 0;         // mm-dd-yyyy
  virtual std::string TimeText() = 0;         // hh:mm:ss, 24-hour
  virtual double SecondsSinceMidnight() = 0;  // with hundredths
  virtual void Sleep(int seconds) = 0;
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  std::string DateText() override;
  std::string TimeText() override;
  double SecondsSinceMidnight() override;
  void Sleep(int seconds) override;
};

// A clock that moves only when told to, or by the pauses it is asked for.
class FakeClock final : public Clock {
 public:
  FakeClock(std::string date = "12-20-2026", double seconds = 9 * 3600 + 5 * 60)
      : date_(std::move(date)), seconds_(seconds) {}
  void SetDate(std::string date) { date_ = std::move(date); }
  // "hh:mm:ss".
  void SetTime(const std::string& hh_mm_ss);
  void Advance(double seconds);
  int slept_seconds() const { return slept_; }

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
