#pragma once

// A named pipe that a test puts where a data file belongs. Opening a pipe to read waits until a
// writer comes, so code that opens it blindly would hold the test for ever: after a while the pipe
// is opened for writing once, which lets such a reader go on, and released() tells the test that it
// had to. Header only, on the C++ and POSIX libraries alone, so the engine's and the application's
// tests share it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace kiv::test {

class PipeInPlace {
 public:
  explicit PipeInPlace(std::filesystem::path path,
                       std::chrono::milliseconds patience = std::chrono::milliseconds(3000))
      : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) return;
    watchdog_ = std::thread([this, patience] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (done_.wait_for(lock, patience, [this] { return finished_; })) return;
      // A reader that opened the pipe is waiting for a writer: one comes and goes at once.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
    });
  }
  ~PipeInPlace() {
    if (!made_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    watchdog_.join();
  }
  PipeInPlace(const PipeInPlace&) = delete;
  PipeInPlace& operator=(const PipeInPlace&) = delete;

  bool made() const { return made_; }
  // Whether some reader waited on the pipe until the test let it go.
  bool released() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  std::filesystem::path path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool released_ = false;
  std::thread watchdog_;
};

}  // namespace kiv::test
