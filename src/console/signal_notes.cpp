#include "console/signal_notes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tally {
namespace {

int g_wake_read = -1;
int g_wake_write = -1;

volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;

struct SavedAction {
  struct sigaction action;
  bool replaced = false;
};
std::array<SavedAction, kEndingSignals.size()> g_before_notes{};

}  // namespace

void PrepareSignalWake() {
  if (g_wake_read >= 0) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_wake_read = fds[0];
    g_wake_write = fds[1];
  }
}

void WakeAfterSignal() {
  if (g_wake_write < 0) return;
  char byte = 1;
  // A full pipe already wakes the wait.
  [[maybe_unused]] ssize_t n = write(g_wake_write, &byte, 1);
}

void NoteSignal(int sig) {
  int saved_errno = errno;
  if (sig == SIGTSTP) {
    g_stop_requested = 1;
  } else if (sig == SIGCONT) {
    g_continued = 1;
  } else if (g_ending_signal == 0) {
    g_ending_signal = sig;
  }
  WakeAfterSignal();
  errno = saved_errno;
}

int WakeFd() { return g_wake_read; }

void DrainWake() {
  char buffer[64];
  while (g_wake_read >= 0 && read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

int PendingEndingSignal() { return g_ending_signal; }

bool TakeStopRequest() {
  if (!g_stop_requested) return false;
  g_stop_requested = 0;
  return true;
}

bool TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

void NoteEndingSignals() {
  PrepareSignalWake();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    SavedAction& saved = g_before_notes[i];
    saved.replaced = false;
    if (sigaction(kEndingSignals[i], nullptr, &saved.action) != 0) continue;
    if (saved.action.sa_handler == SIG_IGN) continue;
    // Without SA_RESTART: a write blocked on a device returns, and sees the note.
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    saved.replaced = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void StopNotingEndingSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    SavedAction& saved = g_before_notes[i];
    if (saved.replaced) sigaction(kEndingSignals[i], &saved.action, nullptr);
    saved.replaced = false;
  }
}

}  // namespace tally
