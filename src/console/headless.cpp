#include "console/headless.hpp"

#include <array>
#include <stdexcept>
#include <utility>

#include "console/keys.hpp"

namespace tally {
namespace {

struct NamedKey {
  std::string_view name;
  std::string_view dos;
};

const std::array<NamedKey, 24> kNamedKeys{{
    {"Enter", "\r"},
    {"Esc", "\x1b"},
    {"Backspace", "\b"},
    {"Tab", "\t"},
    {"Up", std::string_view("\0H", 2)},
    {"Down", std::string_view("\0P", 2)},
    {"Left", std::string_view("\0K", 2)},
    {"Right", std::string_view("\0M", 2)},
    {"PgUp", std::string_view("\0I", 2)},
    {"PgDn", std::string_view("\0Q", 2)},
    {"Home", std::string_view("\0G", 2)},
    {"End", std::string_view("\0O", 2)},
    {"Ins", std::string_view("\0R", 2)},
    {"Del", std::string_view("\0S", 2)},
    {"F1", std::string_view("\0;", 2)},
    {"F2", std::string_view("\0<", 2)},
    {"F3", std::string_view("\0=", 2)},
    {"F4", std::string_view("\0>", 2)},
    {"F5", std::string_view("\0?", 2)},
    {"F6", std::string_view("\0@", 2)},
    {"F7", std::string_view("\0A", 2)},
    {"F8", std::string_view("\0B", 2)},
    {"F9", std::string_view("\0C", 2)},
    {"F10", std::string_view("\0D", 2)},
}};

}  // namespace

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char ch : text) steps_.emplace_back(std::string(1, ch));
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) {
      steps_.emplace_back(std::string(key.dos));
      return *this;
    }
  }
  if (name.size() == 2 && name[0] == '\0') {
    steps_.emplace_back(std::string(name));
    return *this;
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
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

void HeadlessBackend::WaitForKeys(const Screen&, int, std::deque<char>& keys) {
  ++waits_;
  if (steps_.empty()) throw ScriptEnded{};
  Step step = std::move(steps_.front());
  steps_.pop_front();
  if (auto* text = std::get_if<std::string>(&step)) {
    keys.insert(keys.end(), text->begin(), text->end());
    return;
  }
  if (auto* error = std::get_if<std::exception_ptr>(&step)) std::rethrow_exception(*error);
  if (!clock_) throw std::logic_error("a clock step needs a FakeClock");
  if (auto* time = std::get_if<TimeStep>(&step)) clock_->SetTime(time->text);
  if (auto* date = std::get_if<DateStep>(&step)) clock_->SetDate(date->text);
  if (auto* advance = std::get_if<AdvanceStep>(&step)) clock_->Advance(advance->seconds);
}

void HeadlessBackend::Present(const Screen&, bool) { ++presents_; }

}  // namespace tally
