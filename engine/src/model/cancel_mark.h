#pragma once

#include <atomic>
#include <variant>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The mark a newer request raises on the evaluation it supersedes. The evaluation reads it on its
// own thread (through the scope below) where it counts steps and inside its long loops, and stops
// early once it is raised; its records are then dropped, never shown.
class CancelMark {
 public:
  void raise() noexcept { raised_.store(true, std::memory_order_relaxed); }
  bool raised() const noexcept { return raised_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> raised_{false};
};

// Makes `mark` the mark of the evaluation running on this thread for the life of the scope; the
// mark must outlive it. Scopes nest: the outer mark comes back when an inner scope ends.
class CancelMarkScope {
 public:
  explicit CancelMarkScope(const CancelMark* mark) noexcept;
  ~CancelMarkScope();
  CancelMarkScope(const CancelMarkScope&) = delete;
  CancelMarkScope& operator=(const CancelMarkScope&) = delete;

 private:
  const CancelMark* previous_;
};

// True once the evaluation running on this thread has been superseded; always false for an
// evaluation without a mark (a synchronous call, a test).
bool evaluation_cancelled() noexcept;

// The error that ends a superseded evaluation.
EvalError cancelled_error();

// The check of a long loop (matrix products, eliminations, integration, root finding, factoring):
// the cancelled error once the evaluation has been superseded, else nothing. Cheap enough for
// every round of an outer loop:
//   if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
Result<std::monostate> cancel_check();

// Thrown where deep routines without an error path of their own (symbolic algebra, long display
// texts) find the evaluation superseded; the built-in call and the statement that reach them turn
// it into the cancelled error. It is no std::exception, so no handler mistakes it for a fault.
struct EvaluationCancelled {};

// Throws EvaluationCancelled once the evaluation running on this thread has been superseded.
void throw_if_cancelled();

}  // namespace kiv
