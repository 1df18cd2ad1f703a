/*
 * Hands work to run_with_stack with the evaluation thread's stack size and name.
 */
#include "parser/evaluator/eval_thread.h"

#include "core/big_stack_thread.h"

namespace kiv {

bool run_on_eval_thread(const std::function<void()>& work) {
  return run_with_stack(kEvalThreadStackBytes, work, kEvalThreadName);
}

}  // namespace kiv
