/*
 * Plays a script of steps, one per wait for keys. The chained calls append text, clock changes or
 * exceptions to steps_, and WaitForKeys takes the front one each time. Text goes to the caller's
 * key queue, while a clock step adds no key.
 */
#include "console/headless.hpp"

#include <stdexcept>
#include <utility>

#include "console/keyboard/keys.hpp"

namespace tally {

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  // One step per character, so "abc" is handed over in three waits.
  for (char ch : text) steps_.emplace_back(std::string(1, ch));
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(std::string_view name) {
  if (const NamedKey* key = FindNamedKey(name)) {
    steps_.emplace_back(KeyText(key->key));
    return *this;
  }
  // Both characters stay in one step, so PollKey finds the scan code without a second wait.
  if (name.size() == 2 && name[0] == '\0') {
    steps_.emplace_back(std::string(name));
    return *this;
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

HeadlessBackend& HeadlessBackend::Press(Key key) {
  steps_.emplace_back(KeyText(key));
  return *this;
}

HeadlessBackend& HeadlessBackend::SetTime(std::string hh_mm_ss) {
  steps_.emplace_back(TimeStep{std::move(hh_mm_ss)});
  return *this;
}

HeadlessBackend& HeadlessBackend::SetDate(std::string mm_dd_yyyy) {
  steps_.emplace_back(DateStep{std::move(mm_dd_yyyy)});
  return *this;
}

HeadlessBackend& HeadlessBackend::Advance(double seconds) {
  steps_.emplace_back(AdvanceStep{seconds});
  return *this;
}

HeadlessBackend& HeadlessBackend::Raise(std::exception_ptr error) {
  steps_.emplace_back(std::move(error));
  return *this;
}

void HeadlessBackend::WaitForKeys(const Screen&, int wait_ms, std::deque<char>& keys) {
  // Counted before the script can end, so the wait that throws ScriptEnded is included.
  ++waits_;
  last_wait_ms_ = wait_ms;
  if (steps_.empty()) throw ScriptEnded{};
  // Removed before it acts, so a step that throws is not played again.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  if (auto* text = std::get_if<std::string>(&step)) {
    keys.insert(keys.end(), text->begin(), text->end());
    return;
  }
  if (auto* error = std::get_if<std::exception_ptr>(&step)) std::rethrow_exception(*error);
  // Only clock steps get this far; keys and exceptions need no clock.
  if (!clock_) throw std::logic_error("a clock step needs a FakeClock");
  if (auto* time = std::get_if<TimeStep>(&step)) clock_->SetTime(time->text);
  if (auto* date = std::get_if<DateStep>(&step)) clock_->SetDate(date->text);
  if (auto* advance = std::get_if<AdvanceStep>(&step)) clock_->Advance(advance->seconds);
}

void HeadlessBackend::Present(const Screen&, bool) { ++presents_; }

}  // namespace tally
