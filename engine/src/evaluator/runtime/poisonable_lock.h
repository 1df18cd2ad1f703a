#pragma once

#include <exception>
#include <mutex>

namespace kiv {

// A mutex that remembers when a holder left it by an exception: the state it guards may then be
// half-changed, so its users skip it from then on instead of repairing it.
struct PoisonableMutex {
  std::mutex mutex;
  bool poisoned = false;
};

// Holds the lock for its lifetime and poisons it when unwinding through an exception.
class PoisonGuard {
 public:
  explicit PoisonGuard(PoisonableMutex& m) : m_(m), lock_(m.mutex), exceptions_(std::uncaught_exceptions()) {}
  ~PoisonGuard() {
    if (std::uncaught_exceptions() > exceptions_) m_.poisoned = true;
  }
  PoisonGuard(const PoisonGuard&) = delete;
  PoisonGuard& operator=(const PoisonGuard&) = delete;

  bool poisoned() const { return m_.poisoned; }

 private:
  PoisonableMutex& m_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_;
};

}  // namespace kiv
