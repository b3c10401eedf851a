// A FIFO that nobody writes to, standing where the program expects a file.
// A program that opens or reads it as a file would wait for a writer for good;
// so that such a fault fails its test rather than hanging the suite, after a
// grace time the FIFO is opened and closed again and again, which lets a
// blocked open go on and a blocked read see the end.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tally::testing {

class IdleFifo {
 public:
  explicit IdleFifo(std::filesystem::path path) : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
    releaser_ = std::thread([this] { Release(); });
  }
  ~IdleFifo() {
    done_ = true;
    releaser_.join();
  }
  IdleFifo(const IdleFifo&) = delete;
  IdleFifo& operator=(const IdleFifo&) = delete;

 private:
  void Release() const {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    while (!done_) {
      std::this_thread::sleep_for(10ms);
      if (std::chrono::steady_clock::now() - start < 2s) continue;
      // Read and write at once: never waits, and counts as both ends.
      const int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
    }
  }

  std::filesystem::path path_;
  std::atomic<bool> done_{false};
  std::thread releaser_;
};

}  // namespace tally::testing
