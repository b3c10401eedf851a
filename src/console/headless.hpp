// The console without a terminal: keys come from a script, the clock is a
// FakeClock, and the screen is read back from the model. Tests drive whole
// screens through it; when the script is used up while the program waits for
// a key, ScriptEnded unwinds the run so the screen can be looked at as it stands.
#pragma once

#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <variant>

#include "console/backend.hpp"
#include "console/clock.hpp"
#include "console/keyboard/keys.hpp"

namespace tally {

struct ScriptEnded {};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(FakeClock* clock = nullptr) : clock_(clock) {}

  // Characters as typed, one key each ("abc", "\r").
  HeadlessBackend& Type(std::string_view text);
  // A key by its name in kNamedKeys (Enter, Esc, Up, PgDn, F10 ...), or a DOS
  // key text: 0 and a scan code.
  HeadlessBackend& Press(std::string_view name);
  HeadlessBackend& Press(Key key);
  // Clock steps, taken when the program next asks for keys: that ask sees no key.
  HeadlessBackend& SetTime(std::string hh_mm_ss);
  HeadlessBackend& SetDate(std::string mm_dd_yyyy);
  HeadlessBackend& Advance(double seconds);
  // Throws the exception when the program next asks for keys, as a fault deep
  // inside a screen would.
  HeadlessBackend& Raise(std::exception_ptr error);

  void WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) override;
  void Present(const Screen& screen, bool force) override;
  void GiveBack() override { given_back_ = true; }

  bool script_done() const { return steps_.empty(); }
  int waits() const { return waits_; }
  // What the last wait for keys was allowed to take (kWaitForever: no limit).
  int last_wait_ms() const { return last_wait_ms_; }
  int presents() const { return presents_; }
  bool given_back() const { return given_back_; }

 private:
  struct TimeStep {
    std::string text;
  };
  struct DateStep {
    std::string text;
  };
  struct AdvanceStep {
    double seconds;
  };
  using Step = std::variant<std::string, TimeStep, DateStep, AdvanceStep, std::exception_ptr>;

  FakeClock* clock_;
  std::deque<Step> steps_;
  int waits_ = 0;
  int last_wait_ms_ = 0;
  int presents_ = 0;
  bool given_back_ = false;
};

}  // namespace tally
