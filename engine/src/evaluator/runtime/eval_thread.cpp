#include "kiv/engine/evaluator/runtime/eval_thread.h"

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/core/threads/big_stack_worker.h"

namespace kiv {

bool run_on_eval_thread(const std::function<void()>& work) {
  // One evaluation thread serves the requests one after the other; a request that finds it busy
  // (another sheet evaluating at the same time) gets a thread of its own, so evaluations still
  // run side by side and never wait for each other.
  static BigStackWorker worker(kEvalThreadStackBytes, kEvalThreadName);
  if (worker.try_run(work)) return true;
  return run_with_stack(kEvalThreadStackBytes, work, kEvalThreadName);
}

}  // namespace kiv
