/*
 * Scopes swap a thread-local mark pointer in and out, and the checks read it to report
 * cancellation as a bool, an error or an exception.
 */
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

thread_local const CancelMark* t_current_mark = nullptr;

}  // namespace

CancelMarkScope::CancelMarkScope(const CancelMark* mark) noexcept : previous_(t_current_mark) {
  t_current_mark = mark;
}

// Scopes must end in reverse order of creation, on the thread that made them, or a stale mark
// becomes current.
CancelMarkScope::~CancelMarkScope() {
  t_current_mark = previous_;
}

bool evaluation_cancelled() noexcept {
  const CancelMark* mark = t_current_mark;
  return mark && mark->raised();
}

EvalError cancelled_error() {
  return EvalError::message("Evaluation cancelled: a newer edit replaced it");
}

Result<std::monostate> cancel_check() {
  if (evaluation_cancelled()) return cancelled_error();
  return std::monostate{};
}

void throw_if_cancelled() {
  if (evaluation_cancelled()) throw EvaluationCancelled{};
}

}  // namespace kiv
